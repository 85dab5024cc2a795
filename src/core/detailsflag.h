#pragma once

#include <QStringView>

// The value of a hot-corner flag line: the number at its start, blanks and
// tabs ignored wherever they stand, taken up to the first character that
// cannot continue it (a sign, digits, one decimal point, an exponent), then
// rounded to the nearest integer with halves to even. A line without a
// number reads as 0; values beyond the int range are clamped.
int ReadFlagNumber(QStringView line);

// The check-box state a flag number stands for: 0, 1 and 2 as they are,
// anything else as clear, so a stray value never enables a corner.
int FlagState(int number);
