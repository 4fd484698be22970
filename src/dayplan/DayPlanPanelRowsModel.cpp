#include "dayplan/DayPlanPanelRowsModel.h"

namespace corvel {

DayPlanPanelRowsModel::DayPlanPanelRowsModel(QObject* parent) : KeyedRowsModel(parent) {}

int DayPlanPanelRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DayPlanPanelRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case KindRole: return row.kind;
    case KeyRole: return row.key;
    case ItemIdRole: return row.itemId;
    case TitleRole: return row.title;
    case CountRole: return row.count;
    case TimeTextRole: return row.timeText;
    case DurationTextRole: return row.durationText;
    case IsDoneRole: return row.isDone;
    case IsPastRole: return row.isPast;
    case IsFocusRole: return row.isFocus;
    case BadgeTextRole: return row.badgeText;
    case BadgeColorRole: return row.badgeColor;
    default: return {};
    }
}

QHash<int, QByteArray> DayPlanPanelRowsModel::roleNames() const
{
    return { { KindRole, "kind" },
             { KeyRole, "key" },
             { ItemIdRole, "itemId" },
             { TitleRole, "title" },
             { CountRole, "count" },
             { TimeTextRole, "timeText" },
             { DurationTextRole, "durationText" },
             { IsDoneRole, "isDone" },
             { IsPastRole, "isPast" },
             { IsFocusRole, "isFocus" },
             { BadgeTextRole, "badgeText" },
             { BadgeColorRole, "badgeColor" } };
}

void DayPlanPanelRowsModel::setRows(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& row) { return row.key; });
}

} // namespace corvel
