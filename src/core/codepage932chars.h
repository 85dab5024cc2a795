#pragma once

#include <QStringView>

// Which characters code page 932 holds exactly, looked up in a table of one
// bit a UTF-16 code unit rather than by encoding: the check of a whole file
// costs a pass over its text. The table is drawn once, from the codec itself.
namespace CodePage932 {

// Index of the first character of text that code page 932 cannot hold
// exactly, or -1 when all of it can: the same answer as firstUnmappable.
qsizetype firstUnheld(QStringView text);

}  // namespace CodePage932
