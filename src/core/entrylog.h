#pragma once

#include "core/entrytotals.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The in-memory entry log: its lines kept in ascending order of the whole
// line, compared by UTF-16 code units. That order is total (equal lines are
// identical) and puts "yy/mm/dd" dates of one century in date order. The
// totals and the overdue count are kept as lines come and go, so reading
// them costs nothing.
class EntryLog {
public:
    EntryLog() = default;
    EntryLog(const EntryLog &) = delete;
    EntryLog &operator=(const EntryLog &) = delete;

    // Lines in the log's order with their totals and the overdue entries as
    // of today: the slow part of taking in a whole file, which may be done
    // on another thread. Lines already in order (as saved) are not sorted.
    struct Prepared {
        QStringList lines;
        EntryTotals totals;
        QDate today;
        qsizetype overdue = 0;
    };
    static Prepared prepare(QStringList lines, QDate today = {});

    // Replaces every line; they are sorted here.
    void assign(QStringList lines);
    void assign(Prepared prepared);

    const QStringList &lines() const { return m_lines; }
    qsizetype size() const { return m_lines.size(); }
    const QString &at(qsizetype position) const { return m_lines.at(position); }
    const EntryTotals &totals() const { return m_totals; }

    // The overdue entries as of today (none without a day), kept as lines
    // come and go; a new day counts again.
    void setToday(QDate today);
    QDate today() const { return m_today; }
    qsizetype overdue() const { return m_overdue; }

    // The position of a line equal to line, or -1.
    qsizetype indexOf(const QString &line) const;
    // Where line goes: after every line that is not greater.
    qsizetype insertPosition(const QString &line) const;
    // Inserts at position, which must be insertPosition(line).
    void insertAt(qsizetype position, const QString &line);
    void removeAt(qsizetype position);

    // Many lines gone and come at once: the log they leave and where each
    // line went, made in one pass over the lines, without changing them, so
    // that it may be made on another thread from a snapshot. Each line of
    // removed takes one equal line out, if there is one left; added lines go
    // after the lines equal to them, as insertPosition puts them.
    struct Rearranged {
        Prepared log;
        std::vector<qsizetype> from;  // by position after: the position before, or -1 for a line added
        std::vector<qsizetype> to;    // by position before: the position after, or -1 for a line removed
    };
    Prepared snapshot() const { return {m_lines, m_totals, m_today, m_overdue}; }
    static Rearranged rearrange(const Prepared &before, QStringList removed, QStringList added);
    Rearranged rearranged(const QStringList &removed, const QStringList &added) const
    {
        return rearrange(snapshot(), removed, added);
    }
    void take(Rearranged rearranged) { assign(std::move(rearranged.log)); }

private:
    QStringList m_lines;
    EntryTotals m_totals;
    QDate m_today;
    qsizetype m_overdue = 0;
};
