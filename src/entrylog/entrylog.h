#pragma once

#include "entrylog/entrytotals.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The in-memory entry log: its lines kept in ascending order of the whole
// line, compared by UTF-16 code units. That order is total (equal lines are
// identical) and puts "yy/mm/dd" dates of one century in date order. The
// totals are kept as lines come and go, so reading them costs nothing.
class EntryLog {
    struct AnchorState {
        const EntryLog *log = nullptr;
        qsizetype position = -1;
    };

public:
    // Follows one line while other lines are added or removed; it is lost
    // when that line is removed or the log ends. An editor holds one, so that
    // it replaces the line it opened and no other.
    class Anchor {
    public:
        Anchor() = default;
        bool isValid() const { return m_state && m_state->position >= 0; }

    private:
        friend class EntryLog;
        explicit Anchor(std::shared_ptr<AnchorState> state) : m_state(std::move(state)) {}
        std::shared_ptr<AnchorState> m_state;
    };

    EntryLog() = default;
    ~EntryLog();
    EntryLog(const EntryLog &) = delete;
    EntryLog &operator=(const EntryLog &) = delete;

    // Replaces every line; they are sorted here. Anchors are lost.
    void assign(QStringList lines);

    const QStringList &lines() const { return m_lines; }
    qsizetype size() const { return m_lines.size(); }
    const QString &at(qsizetype position) const { return m_lines.at(position); }
    const EntryTotals &totals() const { return m_totals; }

    // Where line goes: after every line that is not greater.
    qsizetype insertPosition(const QString &line) const;
    // Inserts at position, which must be insertPosition(line).
    void insertAt(qsizetype position, const QString &line);
    qsizetype insert(const QString &line);
    void removeAt(qsizetype position);

    Anchor anchorAt(qsizetype position);
    // The anchored line's position in this log, or -1.
    qsizetype positionOf(const Anchor &anchor) const;

private:
    void shiftAnchors(qsizetype from, qsizetype by, qsizetype removed);
    void dropAnchors();

    QStringList m_lines;
    EntryTotals m_totals;
    std::vector<std::weak_ptr<AnchorState>> m_anchors;
};
