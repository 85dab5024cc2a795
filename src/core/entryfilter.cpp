#include "core/entryfilter.h"

#include "core/entryrecord.h"
#include "core/overdue.h"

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

}  // namespace

EntryFilter::EntryFilter(QStringView query, QDate today) : m_today(today)
{
    QString spaced = query.toString();
    spaced.replace(QChar(0x3000), u' ');
    spaced.replace(u'\t', u' ');
    m_words = spaced.split(u' ', Qt::SkipEmptyParts);
    // Words without letters of two cases are looked for as they are, which is quicker.
    for (const QString &word : std::as_const(m_words))
        m_cases << (word.toLower() == word.toUpper() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool EntryFilter::matches(QStringView line) const
{
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        const QString &word = m_words[i];
        // Words hold no TAB, so a word found in the line lies within one field.
        bool found = line.contains(word, m_cases[i]);
        if (!found) {
            if (const auto named = resultNamed(word))
                found = ParseResultCode(ResultField(line)) == named;
            else if (word == overdueWord())
                found = IsOverdue(line, m_today);
        }
        if (!found)
            return false;
    }
    return true;
}
