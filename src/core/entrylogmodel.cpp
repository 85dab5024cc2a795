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
    const qsizetype row = m_log.insertPosition(line);
    beginInsertRows({}, int(row), int(row));
    m_log.insertAt(row, line);
    endInsertRows();
    return row;
}

void EntryLogModel::insertLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const qsizetype from = m_log.size();
    beginInsertRows({}, int(from), int(from + lines.size() - 1));
    m_log.append(lines);
    endInsertRows();
    Q_EMIT layoutAboutToBeChanged();
    const std::vector<qsizetype> moved = m_log.mergeAppended(from);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(int(moved[std::size_t(index.row())]));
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
