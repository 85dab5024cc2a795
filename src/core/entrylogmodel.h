#pragma once

#include "core/entrylog.h"

#include <QAbstractListModel>

// The entry log as an item model for the log window's list, one row a line.
// Every change goes through here so that views follow it.
class EntryLogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const EntryLog &log() const { return m_log; }
    EntryLog &log() { return m_log; }

    void assign(QStringList lines);
    void assign(EntryLog::Prepared prepared);
    // Adds line where the order puts it; returns its row.
    qsizetype insertLine(const QString &line);
    void removeLine(qsizetype row);
    // Takes many lines out and puts many in at once (EntryLog::rearrange),
    // told to views as one change of layout, however many: a row at a time
    // would cost time in the square of their number.
    void rearrange(const QStringList &removed, const QStringList &added) { take(m_log.rearranged(removed, added)); }
    // The same, made already (on another thread, from a snapshot of this log).
    void take(EntryLog::Rearranged rearranged);
    // The day the overdue entries are counted against.
    void setToday(QDate today) { m_log.setToday(today); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Inside the change of layout, right before the lines are rearranged:
    // what is kept by line can follow them here, without looking at every
    // line again.
    void linesRearranging(const EntryLog::Rearranged &rearranged);

private:
    EntryLog m_log;
};
