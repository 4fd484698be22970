#include "app/DashboardRoute.h"

namespace corvel::DashboardRoutes {

QList<DashboardRoute> all()
{
    return { DashboardRoute::DayPlan, DashboardRoute::Plan, DashboardRoute::Projects,
             DashboardRoute::Goals, DashboardRoute::Record, DashboardRoute::Settings };
}

QString rawValue(DashboardRoute route)
{
    switch (route) {
    case DashboardRoute::DayPlan: return QStringLiteral("dayPlan");
    case DashboardRoute::Plan: return QStringLiteral("plan");
    case DashboardRoute::Projects: return QStringLiteral("projects");
    case DashboardRoute::Goals: return QStringLiteral("goals");
    case DashboardRoute::Record: return QStringLiteral("record");
    case DashboardRoute::Settings: return QStringLiteral("settings");
    }
    return {};
}

QString title(DashboardRoute route)
{
    switch (route) {
    case DashboardRoute::DayPlan: return QStringLiteral("하루 계획");
    case DashboardRoute::Plan: return QStringLiteral("할일");
    case DashboardRoute::Projects: return QStringLiteral("프로젝트");
    case DashboardRoute::Goals: return QStringLiteral("목표");
    case DashboardRoute::Record: return QStringLiteral("기록");
    case DashboardRoute::Settings: return QStringLiteral("설정");
    }
    return {};
}

QString systemImage(DashboardRoute route)
{
    switch (route) {
    case DashboardRoute::DayPlan: return QStringLiteral("calendar.day.timeline.left");
    case DashboardRoute::Plan: return QStringLiteral("checklist");
    case DashboardRoute::Projects: return QStringLiteral("square.grid.2x2");
    case DashboardRoute::Goals: return QStringLiteral("target");
    case DashboardRoute::Record: return QStringLiteral("doc.text");
    case DashboardRoute::Settings: return QStringLiteral("gearshape");
    }
    return {};
}

int sidebarSection(DashboardRoute route)
{
    switch (route) {
    case DashboardRoute::DayPlan: return 0;
    case DashboardRoute::Plan:
    case DashboardRoute::Projects:
    case DashboardRoute::Goals: return 1;
    case DashboardRoute::Record: return 2;
    case DashboardRoute::Settings: return 3;
    }
    return 1;
}

std::optional<DashboardRoute> fromRawValue(QStringView text)
{
    for (const auto route : all()) {
        if (text == rawValue(route)) return route;
    }
    return std::nullopt;
}

DashboardRoute fromStoredText(QStringView text)
{
    if (const auto route = fromRawValue(text)) return *route;
    if (text == u"today") return DashboardRoute::DayPlan;
    if (text == u"hanil") return DashboardRoute::Projects;
    if (text == u"reports") return DashboardRoute::Record;
    return DashboardRoute::Plan;
}

} // namespace corvel::DashboardRoutes
