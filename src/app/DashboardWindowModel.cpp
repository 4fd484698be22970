#include "app/DashboardWindowModel.h"

#include "plan/PlanViewModel.h"

#include "app/DashboardEnvironment.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"

namespace corvel {

DashboardWindowModel::DashboardWindowModel(DashboardEnvironment& environment, UserDefaults& defaults, QObject* parent)
    : QAbstractListModel(parent)
    , m_environment(environment)
    , m_defaults(defaults)
{
    connect(&m_environment, &DashboardEnvironment::requestedRouteChanged, this,
            &DashboardWindowModel::consumeRequestedRoute);
    PlanViewModel& plan = m_environment.planModel();
    setPlanBadge(plan.activeTodoCount());
    connect(&plan, &PlanViewModel::todosChanged, this, [this, &plan] { setPlanBadge(plan.activeTodoCount()); });
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == storedRouteKey) Q_EMIT routeChanged();
    });
    auto& center = NotificationCenter::instance();
    center.observe(Notifications::openRecord, this, [this](const QVariant&) { store(QStringLiteral("record")); });
    center.observe(Notifications::openSettings, this, [this](const QVariant&) { store(QStringLiteral("settings")); });
}

int DashboardWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(DashboardRoutes::all().size());
}

QVariant DashboardWindowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto route = DashboardRoutes::all().at(index.row());
    switch (role) {
    case RouteRole: return DashboardRoutes::rawValue(route);
    case Qt::DisplayRole:
    case TitleRole: return DashboardRoutes::title(route);
    case SymbolRole: return DashboardRoutes::systemImage(route);
    case SectionRole: return DashboardRoutes::sidebarSection(route);
    case BadgeRole: return route == DashboardRoute::Plan ? m_planBadge : 0;
    default: return {};
    }
}

QHash<int, QByteArray> DashboardWindowModel::roleNames() const
{
    return { { RouteRole, "route" }, { TitleRole, "title" }, { SymbolRole, "symbol" },
             { SectionRole, "section" }, { BadgeRole, "badge" } };
}

QString DashboardWindowModel::storedRoute() const
{
    return m_defaults.text(storedRouteKey).value_or(defaultStoredRoute);
}

DashboardRoute DashboardWindowModel::route() const
{
    return DashboardRoutes::fromStoredText(storedRoute());
}

int DashboardWindowModel::currentIndex() const
{
    return int(DashboardRoutes::all().indexOf(route()));
}

void DashboardWindowModel::select(const QString& rawValue)
{
    // An empty selection leaves the route as it is.
    if (const auto route = DashboardRoutes::fromRawValue(rawValue)) choose(DashboardRoutes::rawValue(*route));
}

void DashboardWindowModel::consumeRequestedRoute()
{
    if (const auto route = m_environment.takeRequestedRoute()) choose(DashboardRoutes::rawValue(*route));
}

void DashboardWindowModel::choose(const QString& rawValue)
{
    store(rawValue);
    Q_EMIT routeChosen(rawValue);
}

void DashboardWindowModel::setPlanBadge(int count)
{
    if (count == m_planBadge) return;
    m_planBadge = count;
    const auto row = DashboardRoutes::all().indexOf(DashboardRoute::Plan);
    Q_EMIT dataChanged(index(int(row)), index(int(row)), { BadgeRole });
}

void DashboardWindowModel::store(const QString& rawValue)
{
    if (m_defaults.text(storedRouteKey) == rawValue) return;
    m_defaults.setText(storedRouteKey, rawValue);
    // UserDefaults::changed announces it; the stored value may also change from elsewhere.
}

} // namespace corvel
