#include "widget/extension/WidgetRowModels.h"

#include "ui/ColorText.h"

namespace corvel {


int WidgetFocusRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WidgetFocusRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FocusRowState& row = m_rows[index.row()];
    switch (role) {
    case IdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case PositionTextRole:
        return row.positionText;
    case TitleRole:
        return row.title;
    case IsPendingRole:
        return row.isPending;
    case HasNowTextRole:
        return row.nowText.has_value();
    case NowTextRole:
        return row.nowText.value_or(QString());
    case UrgencyRole:
        return row.urgency;
    case ShowUpRole:
        return row.showUp;
    case ShowDownRole:
        return row.showDown;
    case CompleteNameRole:
        return row.completeName();
    }
    return {};
}

QHash<int, QByteArray> WidgetFocusRowModel::roleNames() const
{
    return {{IdRole, "todoId"},           {PositionTextRole, "positionText"}, {TitleRole, "title"},
            {IsPendingRole, "isPending"}, {HasNowTextRole, "hasNowText"},     {NowTextRole, "nowText"},
            {UrgencyRole, "urgency"},     {ShowUpRole, "showUp"},             {ShowDownRole, "showDown"},
            {CompleteNameRole, "completeName"}};
}

void WidgetFocusRowModel::setRows(const QList<FocusRowState>& rows)
{
    updateRows(m_rows, rows);
}

int WidgetProjectModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WidgetProjectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ProjectRowState& row = m_rows[index.row()];
    switch (role) {
    case NameRole:
        return row.name;
    case MinutesTextRole:
        return row.minutesText;
    case ColorRole:
        return colorFromHex(row.colorHex);
    case ShareRole:
        return row.share;
    }
    return {};
}

QHash<int, QByteArray> WidgetProjectModel::roleNames() const
{
    return {{NameRole, "name"}, {MinutesTextRole, "minutesText"}, {ColorRole, "projectColor"}, {ShareRole, "share"}};
}

void WidgetProjectModel::setRows(const QList<ProjectRowState>& rows)
{
    updateRows(m_rows, rows);
}

} // namespace corvel
