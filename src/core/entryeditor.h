#pragma once

#include "core/entryrecord.h"

#include <QDate>
#include <QString>

// The entry editor's logic, apart from its window.
namespace EntryEditor {

// Option1's indexes.
constexpr int WonOption = 0;
constexpr int LostOption = 1;
constexpr int PendingOption = 2;
constexpr int NoOption = -1;

struct Boxes {
    QString entryDate;  // Text1
    QString drawDate;   // Text2
    QString content;    // Text3
    int option = NoOption;
    friend bool operator==(const Boxes &, const Boxes &) = default;
};

// Today's date as a new entry proposes it: "yy/mm/dd".
QString ProposedDate(QDate today);

// Set's fills: empty dates become "--/--/--", an empty content "--".
Boxes FillEmpty(Boxes boxes);

// Won, lost, or not yet drawn (also when no option is selected).
ResultCode ResultOf(int option);

// The option a stored result field selects; NoOption for anything else.
int OptionOf(QStringView resultField);

// The line Set stores for the (filled) boxes.
QString LineOf(const Boxes &boxes);

}  // namespace EntryEditor
