/*
 * Keeps a running total of overdue log lines: inserted rows add to it, and a model reset or a
 * changed day counts the whole log again.
 */
#include "entrylog/overduetally.h"

#include "entrylog/entrylogmodel.h"
#include "entrylog/overdue.h"

OverdueTally::OverdueTally(const EntryLogModel &log, QObject *parent) : QObject(parent), m_log(log)
{
    connect(&log, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { count(first, last, +1); });
    // Counted before the removal, while the rows going away can still be read from the log.
    connect(&log, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { count(first, last, -1); });
    connect(&log, &QAbstractItemModel::modelReset, this, &OverdueTally::recount);
}

void OverdueTally::setToday(QDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    recount();
}

void OverdueTally::count(int first, int last, int sign)
{
    if (!m_today.isValid())
        return;
    for (int row = first; row <= last; ++row)
        if (IsOverdue(m_log.log().at(row), m_today))
            m_count += sign;
}

void OverdueTally::recount()
{
    m_count = 0;
    // An empty log gives last = -1, so the loop never runs.
    count(0, int(m_log.log().size()) - 1, +1);
}
