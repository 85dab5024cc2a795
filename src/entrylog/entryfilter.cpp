/*
 * Tests a log line against the words of a query, all of which must be met, each by text in a field
 * or, failing that, by the line's result or overdue state.
 */
#include "entrylog/entryfilter.h"

#include "entrylog/entryrecord.h"
#include "entrylog/overdue.h"

#include <optional>

namespace {

std::optional<ResultCode> resultNamed(QStringView word)
{
    if (word == u"勝")
        return ResultCode::Won;
    if (word == u"負")
        return ResultCode::Lost;
    if (word == u"まだ")
        return ResultCode::Pending;
    return std::nullopt;
}

} // namespace

EntryFilter::EntryFilter(QStringView query, QDate today) : m_today(today)
{
    QString spaced = query.toString();
    spaced.replace(QChar(0x3000), u' ');
    m_words = spaced.split(u' ', Qt::SkipEmptyParts);
}

bool EntryFilter::matches(QStringView line) const
{
    const auto fields = RecordFields(line);
    for (const QString &word : m_words) {
        bool found = false;
        for (QStringView field : fields)
            if (field.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        // The special words are tried only after the plain search, so a line with 勝 in one of its
        // fields matches that word whatever its result code is.
        if (!found) {
            if (const auto named = resultNamed(word))
                found = ParseResultCode(fields[2]) == named;
            else if (word == overdueWord())
                found = IsOverdue(line, m_today);
        }
        if (!found)
            return false;
    }
    // With no words in the query the loop never runs and every line matches.
    return true;
}
