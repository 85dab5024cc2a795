#pragma once

#include "core/entryfilter.h"
#include "core/foldedlines.h"
#include "core/entrytotals.h"

#include <QStringList>

#include <functional>
#include <vector>

// The log window's search over every line, which may run on another thread:
// it reads its own copies of the lines and of their folded forms (shared
// with the log's, not copied) and gives the lines shown and their totals.
namespace LogSearch {

struct Result {
    std::vector<char> shown;  // by line: whether the filter lets it through
    EntryTotals totals;       // of the lines shown
    FoldedLines folded;       // every line's folded form, as given or made here
    bool cancelled = false;   // given up half-way: the rest is not set
};

// Each line as EntryFilter::fold gives it.
QStringList FoldAll(const QStringList &lines);

// The lines filter lets through. folded: the lines' folded forms, made here
// when empty, compacted here when wasteful. within: when not empty, the lines shown by a search that
// filter narrows (EntryFilter::narrows); only those are looked at.
// cancelled is asked now and then, and a true answer ends the search.
Result Run(const QStringList &lines, FoldedLines folded, const EntryFilter &filter,
           const std::vector<char> &within = {}, const std::function<bool()> &cancelled = {});

}  // namespace LogSearch
