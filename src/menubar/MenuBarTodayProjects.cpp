#include "menubar/MenuBarTodayProjects.h"

#include "backend/DateHelpers.h"
#include "core/Color.h"

#include <QColor>

namespace corvel {

void MenuBarTodayProjects::setProjects(const QList<TodaySummary::ProjectTime>& projects)
{
    const int before = count();
    syncRows(m_rows, projects, [](const TodaySummary::ProjectTime& row) { return row.name; });
    if (count() != before) Q_EMIT countChanged();
}

int MenuBarTodayProjects::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MenuBarTodayProjects::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const auto& row = m_rows[index.row()];
    switch (role) {
    case NameRole:
        return row.name;
    case DurationRole:
        return formatDurationText(row.minutes);
    case ColorRole: {
        const auto rgb = parseHexRGB(row.colorHex).value_or(*parseHexRGB(defaultProjectColorHex));
        return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuBarTodayProjects::roleNames() const
{
    return {{NameRole, "name"}, {DurationRole, "duration"}, {ColorRole, "dotColor"}};
}

} // namespace corvel
