#pragma once

#include <Qt>

// Check box states: 0 clear, 1 ticked, 2 greyed; only 1 counts as ticked.
namespace CheckState {
constexpr int Clear = 0;
constexpr int Ticked = 1;
constexpr int Greyed = 2;

inline Qt::CheckState toQt(int state)
{
    return state == Ticked ? Qt::Checked : state == Greyed ? Qt::PartiallyChecked : Qt::Unchecked;
}

inline int fromQt(Qt::CheckState state)
{
    return state == Qt::Checked ? Ticked : state == Qt::PartiallyChecked ? Greyed : Clear;
}
}  // namespace CheckState
