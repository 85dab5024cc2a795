#pragma once

#include "core/entrylogdocument.h"

#include <QList>
#include <QString>

// The changes made to a log, last first, to be undone and redone: each step
// one addition, update, deletion or import.
class EntryLogHistory {
public:
    enum class Kind { Addition, Update, Deletion, Import };

    struct Step {
        Kind kind = Kind::Addition;
        EntryLogChange change;
    };

    // A change made: it can be undone, and what was undone before it can no
    // longer be redone.
    void record(Kind kind, const EntryLogChange &change);

    bool canUndo() const { return !m_done.isEmpty(); }
    bool canRedo() const { return !m_undone.isEmpty(); }
    // The step the next undo or redo takes.
    const Step &nextUndo() const { return m_done.last(); }
    const Step &nextRedo() const { return m_undone.last(); }

    // Takes the last change back: returns the change that does so.
    EntryLogChange undo();
    // Makes the last change undone again: returns it.
    EntryLogChange redo();

    void clear();

    // The step's name as the menu shows it: 追加, 更新, 削除, 読み込み.
    static QString name(Kind kind);

private:
    QList<Step> m_done;
    QList<Step> m_undone;
};
