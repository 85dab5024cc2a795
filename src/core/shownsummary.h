#pragma once

#include "core/entrytotals.h"

#include <QString>

// The find bar's texts: the totals of the lines the search shows, and how
// many entries are overdue.
namespace ShownSummary {

QString shown(const EntryTotals &shown);
QString overdue(qsizetype overdue);

}  // namespace ShownSummary
