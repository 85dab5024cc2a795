#pragma once

#include <QList>
#include <QStringList>

// Every log line's folded form (EntryFilter::fold), by line, kept in step
// with the log's lines as they come and go. The copies made together lie in
// the lines' order; a line added or taken out moves only a table of numbers
// that says which copy is each line's, so that no copy is moved, and copies
// shared with a search under way on another thread are left as they are.
// Compacted, the copies lie in the lines' order again, with no table.
class FoldedLines {
public:
    FoldedLines() = default;
    explicit FoldedLines(QStringList inOrder) : m_made(std::move(inOrder)) {}

    qsizetype size() const { return m_tabled ? m_copyOf.size() : m_made.size(); }
    bool isEmpty() const { return size() == 0; }
    const QString &at(qsizetype line) const;

    void insert(qsizetype line, const QString &folded);
    void remove(qsizetype first, qsizetype count);
    void clear() { *this = {}; }

    // Many copies are no line's any more, or many were added one by one:
    // worth compacting.
    bool isWasteful() const;
    FoldedLines compacted() const;

private:
    void makeTable();

    QStringList m_made;   // made together, never changed once shared
    QStringList m_added;  // made one by one since
    // When m_tabled: by line, its copy: in m_made from 0, in m_added from -1 down.
    QList<int> m_copyOf;
    bool m_tabled = false;
};
