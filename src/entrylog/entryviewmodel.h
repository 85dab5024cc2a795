#pragma once

#include "core/entryfilter.h"
#include "core/entrysortkey.h"
#include "core/entrytotals.h"

#include <QDate>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

class EntryLogModel;

// The log as the list shows it: the lines the search lets through, in the
// order of the column the user sorts by, or in the log's own order. Views
// work in its rows; mapToSource gives the log's position of a row, which is
// what the editor and the delete act on.
class EntryViewModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit EntryViewModel(EntryLogModel &log, QObject *parent = nullptr);

    void setSearch(const QString &query);
    bool isFiltered() const { return !m_filter.isEmpty(); }

    // Overdue lines are marked, and the overdue search word found, as of today.
    void setToday(QDate today);

    // No column: the log's own order.
    void sortOn(std::optional<EntryColumn> column, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<EntryColumn> sortColumn() const { return m_column; }

    // The totals of the lines shown, counted when asked after a change.
    const EntryTotals &shownTotals() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const QString &lineAt(int sourceRow) const;
    void refilter();
    void computeKeys();
    qint64 keyOf(const QString &line) const;

    EntryLogModel &m_log;
    QString m_query;
    QDate m_today;
    EntryFilter m_filter;
    std::optional<EntryColumn> m_column;
    std::vector<qint64> m_keys;  // of each log line, by m_column: see keyOf
    mutable EntryTotals m_shown;
    mutable bool m_shownStale = true;
    bool m_counting = false;
};
