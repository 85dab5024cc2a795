/*
 * Keeps two stacks, each with its newest step last; undo and redo move a step from one to the
 * other and return the change for the caller to apply, since the log itself is not touched here.
 */
#include "core/entryloghistory.h"

void EntryLogHistory::record(Kind kind, const EntryLogChange &change)
{
    if (change.isEmpty())
        return;
    m_done.append({kind, change});
    m_undone.clear();
}

EntryLogChange EntryLogHistory::undo()
{
    // Needs canUndo() to hold first: takeLast() must not be called on an empty list.
    const Step step = m_done.takeLast();
    m_undone.append(step);
    return step.change.inverted();
}

EntryLogChange EntryLogHistory::redo()
{
    const Step step = m_undone.takeLast();
    m_done.append(step);
    return step.change;
}

void EntryLogHistory::clear()
{
    m_done.clear();
    m_undone.clear();
}

QString EntryLogHistory::name(Kind kind)
{
    switch (kind) {
    case Kind::Addition: return QStringLiteral("追加");
    case Kind::Update: return QStringLiteral("更新");
    case Kind::Deletion: return QStringLiteral("削除");
    case Kind::Import: return QStringLiteral("読み込み");
    }
    return {};
}
