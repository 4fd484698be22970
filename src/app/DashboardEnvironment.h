#pragma once

#include "ai/ServerFunctionClient.h"
#include "app/DashboardRoute.h"
#include "platform/LoginItemBackend.h"

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("ai/LocalAIRunner.h")
Q_MOC_INCLUDE("backend/SupabaseSync.h")
Q_MOC_INCLUDE("calendar/GoogleCalendarService.h")
Q_MOC_INCLUDE("collect/CollectorService.h")
Q_MOC_INCLUDE("hanil/HanilScheduler.h")
Q_MOC_INCLUDE("settings/LoginItemService.h")
Q_MOC_INCLUDE("menubar/MenuBarFocusViewModel.h")
Q_MOC_INCLUDE("menubar/MenuBarPlanViewModel.h")
Q_MOC_INCLUDE("plan/PlanViewModel.h")
Q_MOC_INCLUDE("menubar/QuickAddPanel.h")
Q_MOC_INCLUDE("menubar/WidgetModeController.h")

namespace corvel {

class AccessibilitySettings;
class BriefingRepository;
class CollectorService;
class CompanionEventLogger;
class DayPlanRepository;
class FocusAnalyzeClient;
class GoalsRepository;
class GoogleCalendarService;
class HanilRepository;
class HanilScheduler;
class LoginItemService;
class FocusReportsRepository;
class ReportArrivalNotifier;
class LocalAIRunner;
class MenuBarFocusViewModel;
class MenuBarPlanViewModel;
class PlanViewModel;
class TodoChangeFeed;
class QuickAddPanel;
class WidgetModeController;
class SupabaseSync;
class TodoCategoriesRepository;
class TodoCategorySuggestionClient;
class TodoListRepository;
class UserDefaults;
class WidgetBridge;

// The composition root: builds once, in a fixed order, every long-lived model and service that
// the dashboard window and the tray share, hands each the one backend client and keeps them for
// the whole run. Pages and panels reach them through this object (QML: the window's
// `environment`). Main thread only.
//
// Adding a member (a later subsystem): declare it below under "Members", construct it in the
// constructor at its place in the order (the numbered comments), expose it to QML with a
// CONSTANT Q_PROPERTY when a view needs it, and give CorvelFocusApp's start-up its start call
// when it has one. Objects with a presence of their own (widget bridge, quick-add panel,
// widget-mode window) are made on first use by a getter here.
class DashboardEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built once by the application")

    // The page the dashboard window should show next, as a route's raw value; empty for none.
    Q_PROPERTY(QString requestedRoute READ requestedRouteText NOTIFY requestedRouteChanged)
    // Why this run cannot work (the activity store did not open); empty when it can. The window
    // shows it in place of every page.
    Q_PROPERTY(QString startupError READ startupError NOTIFY startupErrorChanged)
    Q_PROPERTY(corvel::CollectorService* collector READ collectorObject CONSTANT)
    Q_PROPERTY(corvel::LocalAIRunner* localAI READ localAIObject CONSTANT)
    Q_PROPERTY(corvel::SupabaseSync* sync READ syncObject CONSTANT)
    Q_PROPERTY(corvel::HanilScheduler* hanilScheduler READ hanilSchedulerObject CONSTANT)
    Q_PROPERTY(corvel::LoginItemService* loginItem READ loginItemObject CONSTANT)
    Q_PROPERTY(corvel::MenuBarFocusViewModel* menuBarFocus READ menuBarFocusObject CONSTANT)
    Q_PROPERTY(corvel::MenuBarPlanViewModel* menuBarPlan READ menuBarPlanObject CONSTANT)
    Q_PROPERTY(corvel::PlanViewModel* planModel READ planModelObject CONSTANT)
    Q_PROPERTY(corvel::GoogleCalendarService* calendar READ calendarObject CONSTANT)
    // Made on first read.
    Q_PROPERTY(corvel::QuickAddPanel* quickAddPanel READ quickAddPanelObject CONSTANT)
    Q_PROPERTY(corvel::WidgetModeController* widgetMode READ widgetModeObject CONSTANT)

public:
    // `loginItemBackend` none: a record in memory (a run that must not touch the session).
    DashboardEnvironment(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults,
                         QObject* parent = nullptr, std::unique_ptr<LoginItemBackend> loginItemBackend = nullptr);
    ~DashboardEnvironment() override;

    SupabaseSync& sync() const { return m_sync; }
    CollectorService& collector() const { return m_collector; }
    UserDefaults& defaults() const { return m_defaults; }
    LocalAIRunner& localAI() const { return *m_localAI; }
    HanilScheduler& hanilScheduler() const { return *m_hanilScheduler; }
    LoginItemService& loginItem() const { return *m_loginItem; }
    PlanViewModel& planModel() const { return *m_planModel; }
    TodoListRepository& todoRepository() const { return *m_todoRepository; }
    TodoCategoriesRepository& todoCategoriesRepository() const { return *m_todoCategoriesRepository; }
    ReportArrivalNotifier& reportNotifier() const { return *m_reportNotifier; }
    HanilRepository& hanilRepository() const { return *m_hanilRepository; }
    // The one focus list of the tray panel, quick add and widget mode.
    MenuBarFocusViewModel& menuBarFocus() const { return *m_menuBarFocus; }
    MenuBarPlanViewModel& menuBarPlan() const { return *m_menuBarPlan; }
    // The desktop widgets' bridge, made on first use over the shared folder (absent: it idles).
    WidgetBridge& widgetBridge();
    // The one Google Calendar connection.
    GoogleCalendarService& calendar() const { return *m_calendar; }
    // The quick-add panel and the widget-mode window, each made on first use.
    QuickAddPanel& quickAddPanel();
    WidgetModeController& widgetMode();
    // The engine that builds the windows of those two (the app's); without one they get an
    // engine of their own on first use.
    void setViewEngine(QQmlEngine* engine) { m_viewEngine = engine; }
    // At the end of the run, before that engine goes: the two controllers and their windows.
    void endViews();

    std::optional<DashboardRoute> requestedRoute() const { return m_requestedRoute; }
    void setRequestedRoute(std::optional<DashboardRoute> route);

    // The quick-add key's global grab was refused (another program holds it); the settings'
    // startup tab says so while this holds. Set by whoever grabs the key.
    bool quickAddKeyTaken() const { return m_quickAddKeyTaken; }
    QString startupError() const { return m_startupError; }
    void setStartupError(const QString& error);
    void setQuickAddKeyTaken(bool taken);
    // The app's own sign-in (the demo's, or the account it made on this computer) has been sent
    // and not yet answered; the window waits for it instead of asking for a sign-in.
    bool ownSignInUnderWay() const { return m_ownSignInUnderWay; }
    void setOwnSignInUnderWay(bool underWay);
    // Reads the request and clears it.
    std::optional<DashboardRoute> takeRequestedRoute();
    QString requestedRouteText() const;

    // The signed-in user's access token (refreshed when expired); fails without a session.
    AccessTokenProvider accessTokenProvider() const;
    // A client of the backend's server functions with the user's token.
    ServerFunctionClient serverFunctions() const;

    // The observer body of "focusGoogleAuthCallback".
    void handleGoogleCallback(const QVariant& object);

Q_SIGNALS:
    void requestedRouteChanged();
    void startupErrorChanged();
    void quickAddKeyTakenChanged();
    void ownSignInUnderWayChanged();

private:
    CollectorService* collectorObject() const { return &m_collector; }
    LocalAIRunner* localAIObject() const { return m_localAI.get(); }
    SupabaseSync* syncObject() const { return &m_sync; }
    HanilScheduler* hanilSchedulerObject() const { return m_hanilScheduler.get(); }
    LoginItemService* loginItemObject() const { return m_loginItem.get(); }
    MenuBarFocusViewModel* menuBarFocusObject() const { return m_menuBarFocus.get(); }
    MenuBarPlanViewModel* menuBarPlanObject() const { return m_menuBarPlan.get(); }
    PlanViewModel* planModelObject() const { return m_planModel.get(); }
    GoogleCalendarService* calendarObject() const { return m_calendar.get(); }
    QuickAddPanel* quickAddPanelObject() { return &quickAddPanel(); }
    WidgetModeController* widgetModeObject() { return &widgetMode(); }
    QQmlEngine& viewEngine();

    SupabaseSync& m_sync;
    CollectorService& m_collector;
    UserDefaults& m_defaults;

    // Members, in construction order.
    std::unique_ptr<LocalAIRunner> m_localAI;
    std::unique_ptr<LoginItemBackend> m_loginItemBackend;
    std::unique_ptr<LoginItemService> m_loginItem;
    std::unique_ptr<TodoListRepository> m_todoRepository;
    std::unique_ptr<TodoCategoriesRepository> m_todoCategoriesRepository;
    std::unique_ptr<BriefingRepository> m_briefingRepository;
    std::unique_ptr<FocusAnalyzeClient> m_analyzeClient;
    std::unique_ptr<CompanionEventLogger> m_eventLogger;
    std::unique_ptr<TodoCategorySuggestionClient> m_categoryClient;
    std::unique_ptr<GoalsRepository> m_goalsRepository;
    std::unique_ptr<AccessibilitySettings> m_accessibility;
    std::unique_ptr<DayPlanRepository> m_dayPlanRepository;
    std::unique_ptr<TodoChangeFeed> m_todoChanges;
    std::unique_ptr<PlanViewModel> m_planModel;
    std::unique_ptr<FocusReportsRepository> m_reportsRepository;
    std::unique_ptr<ReportArrivalNotifier> m_reportNotifier;
    std::unique_ptr<MenuBarPlanViewModel> m_menuBarPlan;
    std::unique_ptr<MenuBarFocusViewModel> m_menuBarFocus;
    std::unique_ptr<HanilRepository> m_hanilRepository;
    std::unique_ptr<HanilScheduler> m_hanilScheduler;
    std::unique_ptr<WidgetBridge> m_widgetBridge;
    std::unique_ptr<GoogleCalendarService> m_calendar;
    std::unique_ptr<QQmlEngine> m_ownViewEngine;
    QQmlEngine* m_viewEngine = nullptr;
    std::unique_ptr<QuickAddPanel> m_quickAddPanel;
    std::unique_ptr<WidgetModeController> m_widgetMode;

    std::optional<DashboardRoute> m_requestedRoute;
    bool m_quickAddKeyTaken = false;
    bool m_ownSignInUnderWay = false;
    QString m_startupError;
};

} // namespace corvel
