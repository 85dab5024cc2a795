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
    // The same, given the line's folded copy (fold), made once, so that no
    // search folds letters again.
    bool matchesFolded(QStringView line, QStringView folded) const;
    // Every line this filter matches, previous matches too: a search for
    // this one need look only among previous's matches.
    bool narrows(const EntryFilter &previous) const;

    // line with letters of either case alike; line itself where that
    // changes nothing, as in most Japanese text, so the copy costs nothing.
    static QString fold(const QString &line);

    static QString overdueWord() { return QStringLiteral("期限切れ"); }

    friend bool operator==(const EntryFilter &, const EntryFilter &) = default;

private:
    bool matchesSpecial(const QString &word, QStringView line) const;

    QStringList m_words;
    QStringList m_folded;  // the words folded
    QList<Qt::CaseSensitivity> m_cases;
    QDate m_today;
};
