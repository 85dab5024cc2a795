/*
 * Tests each line together with its folded form against the filter, flagging and totalling the
 * matches in one pass.
 */
#include "core/logsearch.h"

namespace LogSearch {

QStringList FoldAll(const QStringList &lines)
{
    QStringList folded;
    folded.reserve(lines.size());
    for (const QString &line : lines)
        folded << EntryFilter::fold(line);
    return folded;
}

Result Run(const QStringList &lines, FoldedLines folded, const EntryFilter &filter, const std::vector<char> &within,
           const std::function<bool()> &cancelled)
{
    constexpr qsizetype AskEvery = 8192;  // lines between two questions whether to go on
    Result result;
    // Folded forms are matched to lines by index, so a list of another length, not just an empty
    // one, is made anew.
    if (folded.size() != lines.size())
        folded = FoldedLines(FoldAll(lines));
    else if (folded.isWasteful())
        folded = folded.compacted();
    // A within of any other length is ignored, and every line is looked at.
    const bool narrowing = within.size() == std::size_t(lines.size());
    result.shown.assign(std::size_t(lines.size()), 0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Index 0 asks too, so a search already given up ends before its first line.
        if (cancelled && i % AskEvery == 0 && cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (narrowing && !within[std::size_t(i)])
            continue;
        if (filter.matchesFolded(lines.at(i), folded.at(i))) {
            result.shown[std::size_t(i)] = 1;
            result.totals.count(lines.at(i));
        }
    }
    result.folded = std::move(folded);
    return result;
}

}  // namespace LogSearch
