#pragma once

#include <QDate>
#include <QStringView>

// An entry still not drawn (まだ) whose draw date lies before today: its
// result is due and the user should look it up. A draw date that names no
// day (see EntryDates) is never overdue.
bool IsOverdue(QStringView line, QDate today);
