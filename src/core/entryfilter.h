#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The log window's search: the words typed, separated by spaces (half- or
// full-width), each of which a line must match to be shown. A word matches
// when it is part of the entry date, the draw date, the result or the
// content, letters of either case alike; a word that is a result's name
// ("勝", "負", "まだ") also matches the lines with that result, and
// "期限切れ" the overdue ones. No words: every line matches.
class EntryFilter {
public:
    EntryFilter() = default;
    EntryFilter(QStringView query, QDate today);

    bool isEmpty() const { return m_words.isEmpty(); }
    bool matches(QStringView line) const;

    static QString overdueWord() { return QStringLiteral("期限切れ"); }

private:
    QStringList m_words;
    QList<Qt::CaseSensitivity> m_cases;
    QDate m_today;
};
