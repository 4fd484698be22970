#pragma once

#include "app/DashboardRoute.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>

namespace corvel {

class DashboardEnvironment;
class UserDefaults;

// The dashboard proper: which route shows (kept under "dashboard.lastRoute", so it survives
// closing the window and quitting), the sidebar rows, and routes requested from elsewhere.
// Lives as long as the window's content.
class DashboardWindowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built with the dashboard window")

    // The current route's raw value and title.
    Q_PROPERTY(QString route READ routeText NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY routeChanged)

public:
    static inline const QString storedRouteKey = QStringLiteral("dashboard.lastRoute");
    static inline const QString defaultStoredRoute = QStringLiteral("dayPlan");

    enum Role { RouteRole = Qt::UserRole + 1, TitleRole, SymbolRole, SectionRole, BadgeRole };
    Q_ENUM(Role)

    DashboardWindowModel(DashboardEnvironment& environment, UserDefaults& defaults, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString storedRoute() const;
    DashboardRoute route() const;
    QString routeText() const { return DashboardRoutes::rawValue(route()); }
    QString title() const { return DashboardRoutes::title(route()); }
    int currentIndex() const;

    // A sidebar click (or the AI card's settings action): stores the route's raw value.
    Q_INVOKABLE void select(const QString& rawValue);
    // Moves a pending request of the environment into the stored route.
    Q_INVOKABLE void consumeRequestedRoute();

    // The plan row's badge: to-dos still open. Set by the plan model once it exists.
    void setPlanBadge(int count);

Q_SIGNALS:
    void routeChanged();
    // A route chosen by the user or a link, whether or not it was shown already.
    void routeChosen(const QString& route);

private:
    void store(const QString& rawValue);
    void choose(const QString& rawValue);

    DashboardEnvironment& m_environment;
    UserDefaults& m_defaults;
    int m_planBadge = 0;
};

} // namespace corvel
