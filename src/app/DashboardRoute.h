#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// The pages of the dashboard, in sidebar and menu order.
enum class DashboardRoute { DayPlan, Plan, Projects, Goals, Record, Settings };

namespace DashboardRoutes {

QList<DashboardRoute> all();
QString rawValue(DashboardRoute route);
QString title(DashboardRoute route);
// The platform symbol name of the sidebar icon (see ui/symbols.txt).
QString systemImage(DashboardRoute route);
// Which header-less group of the sidebar holds the route: 0 day plan; 1 plan, projects, goals;
// 2 record; 3 settings.
int sidebarSection(DashboardRoute route);

// Exactly one of the six raw values, case-sensitive.
std::optional<DashboardRoute> fromRawValue(QStringView text);
// Total: a raw value, or the older names "today", "hanil", "reports"; anything else is the plan.
DashboardRoute fromStoredText(QStringView text);

} // namespace DashboardRoutes

} // namespace corvel
