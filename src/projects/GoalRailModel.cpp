#include "projects/GoalRailModel.h"

namespace corvel {

int GoalRailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GoalRailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case GoalIdRole: return row.goalId;
    case TitleRole: return row.title;
    case DotColorRole: return row.color;
    case CountTextRole: return row.countText;
    case DurationTextRole: return row.durationText;
    case AccessibleTextRole: return row.accessibleText;
    }
    return {};
}

QHash<int, QByteArray> GoalRailModel::roleNames() const
{
    return {{GoalIdRole, "goalId"},         {TitleRole, "title"},
            {DotColorRole, "dotColor"},     {CountTextRole, "countText"},
            {DurationTextRole, "durationText"}, {AccessibleTextRole, "accessibleText"}};
}

void GoalRailModel::update(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& row) { return row.goalId; });
}

} // namespace corvel
