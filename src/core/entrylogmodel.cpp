/*
 * Wraps each change of the log in the notices Qt's views need, so that their rows, selection and
 * persistent indexes stay in step with the lines. Single lines go through row inserts and
 * removals, a whole new list through a reset, and many lines at once through a layout change.
 */
#include "core/entrylogmodel.h"

void EntryLogModel::assign(QStringList lines)
{
    assign(EntryLog::prepare(std::move(lines), m_log.today()));
}

void EntryLogModel::assign(EntryLog::Prepared prepared)
{
    beginResetModel();
    m_log.assign(std::move(prepared));
    endResetModel();
}

qsizetype EntryLogModel::insertLine(const QString &line)
{
    // Asked before the insert begins, because beginInsertRows() must be told the row the line will
    // have.
    const qsizetype row = m_log.insertPosition(line);
    beginInsertRows({}, int(row), int(row));
    m_log.insertAt(row, line);
    endInsertRows();
    return row;
}

void EntryLogModel::take(EntryLog::Rearranged rearranged)
{
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT linesRearranging(rearranged);
    // Moved out only after linesRearranging has shown it whole, and before the log consumes the
    // rest. It gives each old row's new row, negative for a line taken out: with {0, -1, 1}, an
    // index on row 2 moves to row 1 and one on row 1 becomes invalid.
    const std::vector<qsizetype> to = std::move(rearranged.to);
    m_log.take(std::move(rearranged));
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const qsizetype row = to[std::size_t(index.row())];
        after << (row < 0 ? QModelIndex() : this->index(int(row)));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void EntryLogModel::removeLine(qsizetype row)
{
    beginRemoveRows({}, int(row), int(row));
    m_log.removeAt(row);
    endRemoveRows();
}

int EntryLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_log.size());
}

QVariant EntryLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_log.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_log.at(index.row());
    return {};
}
