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
    for (const QString &word : std::as_const(m_words)) {
        m_cases << (word.toLower() == word.toUpper() ? Qt::CaseSensitive : Qt::CaseInsensitive);
        m_folded << word.toCaseFolded();
    }
}

QString EntryFilter::fold(const QString &line)
{
    QString folded = line.toCaseFolded();
    return folded == line ? line : folded;
}

bool EntryFilter::matchesSpecial(const QString &word, QStringView line) const
{
    if (const auto named = resultNamed(word))
        return ParseResultCode(ResultField(line)) == named;
    return word == overdueWord() && IsOverdue(line, m_today);
}

bool EntryFilter::matchesFolded(QStringView line, QStringView folded) const
{
    for (qsizetype i = 0; i < m_words.size(); ++i)
        if (!folded.contains(m_folded[i]) && !matchesSpecial(m_words[i], line))
            return false;
    return true;
}

// A word that holds an earlier word is found only where that one is, unless
// it is found by its meaning: まだ finds lines without ま.
bool EntryFilter::narrows(const EntryFilter &previous) const
{
    if (previous.m_today != m_today)
        return false;
    for (qsizetype old = 0; old < previous.m_words.size(); ++old) {
        bool held = false;
        for (qsizetype i = 0; i < m_words.size() && !held; ++i)
            held = m_words[i] == previous.m_words[old]
                || (m_folded[i].contains(previous.m_folded[old]) && !resultNamed(m_words[i])
                    && m_words[i] != overdueWord());
        if (!held)
            return false;
    }
    return true;
}

bool EntryFilter::matches(QStringView line) const
{
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        const QString &word = m_words[i];
        // Words hold no TAB, so a word found in the line lies within one field.
        if (!line.contains(word, m_cases[i]) && !matchesSpecial(word, line))
            return false;
    }
    return true;
}
