#include "dayplan/DayPlanTimelineRows.h"

namespace corvel {

int DayPlanTimelineRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DayPlanTimelineRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case KeyRole: return row.key;
    case XRole: return row.x;
    case YRole: return row.y;
    case WidthRole: return row.width;
    case HeightRole: return row.height;
    case TextRole: return row.text;
    case DetailRole: return row.detail;
    case ToolTipRole: return row.toolTip;
    case ColorHexRole: return row.colorHex;
    case TitleLinesRole: return row.titleLines;
    case ShowsDetailRole: return row.showsDetail;
    case HasTodoRole: return row.hasTodo;
    case IsDoneRole: return row.isDone;
    case IsActiveRole: return row.isActive;
    case IsHotRole: return row.isHot;
    case IsMarkedRole: return row.isMarked;
    case IsEditingRole: return row.isEditing;
    }
    return {};
}

QHash<int, QByteArray> DayPlanTimelineRows::roleNames() const
{
    return { { KeyRole, "key" },           { XRole, "rowX" },
             { YRole, "rowY" },            { WidthRole, "rowWidth" },
             { HeightRole, "rowHeight" },  { TextRole, "text" },
             { DetailRole, "detail" },     { ToolTipRole, "toolTip" },
             { ColorHexRole, "colorHex" }, { TitleLinesRole, "titleLines" },
             { ShowsDetailRole, "showsDetail" }, { HasTodoRole, "hasTodo" },
             { IsDoneRole, "isDone" },     { IsActiveRole, "isActive" },
             { IsHotRole, "isHot" },       { IsMarkedRole, "isMarked" },
             { IsEditingRole, "isEditing" } };
}

void DayPlanTimelineRows::update(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& row) { return row.key; });
}

} // namespace corvel
