#pragma once

#include <QStringView>

// The columns a user can sort the log window's list by.
enum class EntryColumn { EntryDate, DrawDate, Result, Content };

// Orders two log lines by one column. Dates go by the day they name (see
// EntryDates), the ones that name no day after all the others, in text
// order; results go won, lost, not yet drawn, then anything else; contents
// go by their text. Lines equal on the column keep the log's own order, the
// whole line's text, so the order is total. Negative, zero or positive.
int CompareOnColumn(QStringView a, QStringView b, EntryColumn column);

// A number that orders lines on the column as far as it can: where two
// lines' keys differ, CompareOnColumn orders them the same way; where they
// are equal, only CompareOnColumn tells. Worked out once a line, it spares
// a sort of a long log most of the comparing.
qint64 PrimarySortKey(QStringView line, EntryColumn column);
