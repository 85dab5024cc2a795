#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

// The entries of one calendar month, by their entry date.
struct MonthCount {
    QDate month;  // its first day
    qsizetype entries = 0;
    qsizetype won = 0;
    qsizetype lost = 0;
    friend bool operator==(const MonthCount &, const MonthCount &) = default;
};

// One count for every month from first's month to last's, in order, zero
// where nothing was entered. Lines whose entry date names no day (see
// EntryDates), or falls outside those months, are not counted.
QList<MonthCount> CountByMonth(const QStringList &lines, QDate first, QDate last);
