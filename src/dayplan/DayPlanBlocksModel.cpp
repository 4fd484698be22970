#include "dayplan/DayPlanBlocksModel.h"

#include "core/UuidText.h"

namespace corvel {

DayPlanBlocksModel::DayPlanBlocksModel(QObject* parent) : KeyedRowsModel(parent) {}

int DayPlanBlocksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DayPlanBlocksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case BlockIdRole: return canonicalUuidText(row.block.id);
    case StartMinuteRole: return row.block.startMinute;
    case EndMinuteRole: return row.block.endMinute;
    case TodoIdRole: return row.block.todoId ? canonicalUuidText(*row.block.todoId) : QString();
    case TitleRole: return row.title;
    case IsDoneRole: return row.isDone;
    default: return {};
    }
}

QHash<int, QByteArray> DayPlanBlocksModel::roleNames() const
{
    return { { BlockIdRole, "blockId" }, { StartMinuteRole, "startMinute" }, { EndMinuteRole, "endMinute" },
             { TodoIdRole, "todoId" },   { TitleRole, "title" },             { IsDoneRole, "isDone" } };
}

void DayPlanBlocksModel::setRows(const QList<Row>& rows)
{
    const int before = int(m_rows.size());
    syncRows(m_rows, rows, [](const Row& row) { return row.block.id; });
    if (before != m_rows.size()) Q_EMIT countChanged();
}

} // namespace corvel
