#include "app/DashboardEnvironment.h"

#include "app/AppDelegate.h"
#include "menubar/QuickAddPanel.h"
#include "menubar/WidgetModeController.h"
#include "platform/GlobalShortcut.h"
#include "platform/SessionSensors.h"
#include "ui/QmlModule.h"

#include "ai/FocusAnalyzeClient.h"
#include "ai/LocalAIRunner.h"
#include "ai/TodoCategorySuggestionClient.h"
#include "backend/BackendClient.h"
#include "backend/BackendConfig.h"
#include "backend/CompanionEventLogger.h"
#include "backend/SupabaseSync.h"
#include "calendar/GoogleCalendarService.h"
#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "dayplan/data/SupabaseDayPlanRepository.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "hanil/HanilScheduler.h"
#include "hanil/SupabaseHanilRepository.h"
#include "platform/LoginItemBackend.h"
#include "platform/portal/PortalAccessibilitySettings.h"
#include "settings/LoginItemService.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"
#include "plan/PlanViewModel.h"
#include "todos/TodoChangeFeed.h"
#include "record/data/Briefing.h"
#include "todos/SupabaseTodoCategoriesRepository.h"
#include "todos/SupabaseTodoListRepository.h"
#include "platform/SystemNotifier.h"
#include "app/DockPresence.h"
#include "widget/bridge/WidgetBridge.h"
#include "widget/exchange/SystemWidgetCenter.h"
#include "widget/extension/WidgetPlacement.h"
#include "platform/UrlOpener.h"
#include "record/ReportArrivalNotifier.h"
#include "record/SupabaseFocusReportsRepository.h"

#include <QPointer>
#include <QUrl>

namespace corvel {

DashboardEnvironment::DashboardEnvironment(SupabaseSync& sync, CollectorService& collector, UserDefaults& defaults,
                                           QObject* parent, std::unique_ptr<LoginItemBackend> loginItemBackend)
    : QObject(parent)
    , m_sync(sync)
    , m_collector(collector)
    , m_defaults(defaults)
{
    // 1. The local AI runner on the backend client.
    m_localAI = std::make_unique<LocalAIRunner>(m_sync, m_defaults);
    // 2. Launch at login (the app hands in the XDG autostart record).
    m_loginItemBackend = loginItemBackend ? std::move(loginItemBackend) : std::make_unique<MemoryLoginItemBackend>();
    m_loginItem = std::make_unique<LoginItemService>(*m_loginItemBackend, m_defaults);
    // 3. The report-arrival notifier, idle until onboarding is complete (start-up or its finish).
    m_reportsRepository = std::make_unique<SupabaseFocusReportsRepository>(m_sync);
    m_reportNotifier = std::make_unique<ReportArrivalNotifier>(*m_reportsRepository, m_defaults,
                                                               &SystemNotifier::system(), Clock::system());
    // 4. The plan model with its repositories and clients, each on the one backend client.
    m_todoRepository = std::make_unique<SupabaseTodoListRepository>(m_sync);
    m_todoCategoriesRepository = std::make_unique<SupabaseTodoCategoriesRepository>(m_sync);
    m_briefingRepository = std::make_unique<SupabaseBriefingRepository>(m_sync);
    m_analyzeClient = std::make_unique<LiveFocusAnalyzeClient>(serverFunctions());
    m_eventLogger = std::make_unique<SupabaseCompanionEventLogger>(m_sync, m_defaults);
    m_categoryClient = std::make_unique<LiveTodoCategorySuggestionClient>(serverFunctions());
    m_goalsRepository = std::make_unique<SupabaseGoalsRepository>(m_sync);
    m_accessibility = std::make_unique<PortalAccessibilitySettings>();
    // One feed of stored to-dos, so every page that shows them hears of each write.
    m_todoChanges = std::make_unique<TodoChangeFeed>();
    PlanViewModel::Dependencies plan{*m_todoRepository, *m_todoCategoriesRepository, *m_briefingRepository,
                                     *m_analyzeClient,  *m_eventLogger,             m_sync,
                                     m_defaults,        Clock::system()};
    plan.categoryClient = m_categoryClient.get();
    plan.goalsRepository = m_goalsRepository.get();
    plan.accessibility = m_accessibility.get();
    plan.changes = m_todoChanges.get();
    m_dayPlanRepository = std::make_unique<SupabaseDayPlanRepository>(m_sync);
    plan.dayPlanRepository = m_dayPlanRepository.get();
    m_planModel = std::make_unique<PlanViewModel>(std::move(plan));
    // A phone reaches only a hosted backend; one on this computer has none beside it.
    m_planModel->setHasPhone(!isOnThisMachine(m_sync.client().baseUrl()));
    // 5. Menu-bar plan and focus models, each over its own source on the one backend client.
    m_menuBarPlan = std::make_unique<MenuBarPlanViewModel>(std::make_unique<SupabaseMenuBarPlanSource>(m_sync), m_sync);
    m_menuBarFocus = std::make_unique<MenuBarFocusViewModel>(std::make_unique<SupabaseMenuBarFocusSource>(m_sync),
                                                             m_sync, Clock::system());
    m_menuBarFocus->setChangeFeed(m_todoChanges.get());
    m_menuBarFocus->setBackendOnThisComputer(isOnThisMachine(m_sync.client().baseUrl()));
    m_menuBarPlan->setChangeFeed(m_todoChanges.get(), Clock::system());
    // 6. The hanil scheduler over its own repository, started here in every mode.
    m_hanilRepository = std::make_unique<SupabaseHanilRepository>(m_sync);
    m_hanilScheduler = std::make_unique<HanilScheduler>(*m_hanilRepository, m_defaults, Clock::system());
    m_hanilScheduler->start();
    // 7. The Google Calendar connection, for the whole run.
    m_calendar = std::make_unique<GoogleCalendarService>(m_sync, GoogleOAuthClient(serverFunctions()),
                                                         UrlOpener::system());

    // Last: the calendar sign-in callback. Never removed; it lives as long as the environment.
    NotificationCenter::instance().observe(Notifications::googleAuthCallback, this,
                                           [this](const QVariant& object) { handleGoogleCallback(object); });
}

DashboardEnvironment::~DashboardEnvironment() = default;

WidgetBridge& DashboardEnvironment::widgetBridge()
{
    if (!m_widgetBridge) {
        std::optional<WidgetFiles> files = WidgetFiles::locate();
        WidgetBridge::Dependencies d{files,
                                     m_collector,
                                     m_sync,
                                     *m_menuBarFocus,
                                     *m_planModel,
                                     std::make_shared<SupabaseMenuBarFocusSource>(m_sync),
                                     std::make_unique<SystemWidgetCenter>(files),
                                     m_defaults,
                                     Clock::system(),
                                     {},
                                     [] { return !DockPresence::visibleMainWindows().isEmpty(); },
                                     {}};
        m_widgetBridge = std::make_unique<WidgetBridge>(std::move(d));
    }
    return *m_widgetBridge;
}

void DashboardEnvironment::setQuickAddKeyTaken(bool taken)
{
    if (taken == m_quickAddKeyTaken) return;
    m_quickAddKeyTaken = taken;
    Q_EMIT quickAddKeyTakenChanged();
}

void DashboardEnvironment::setOwnSignInUnderWay(bool underWay)
{
    if (underWay == m_ownSignInUnderWay) return;
    m_ownSignInUnderWay = underWay;
    Q_EMIT ownSignInUnderWayChanged();
}

void DashboardEnvironment::setStartupError(const QString& error)
{
    if (error == m_startupError) return;
    m_startupError = error;
    Q_EMIT startupErrorChanged();
}

void DashboardEnvironment::setRequestedRoute(std::optional<DashboardRoute> route)
{
    // Every request counts, even the same page again: the window consumes it each time.
    m_requestedRoute = route;
    Q_EMIT requestedRouteChanged();
}

std::optional<DashboardRoute> DashboardEnvironment::takeRequestedRoute()
{
    const auto route = m_requestedRoute;
    if (route) {
        m_requestedRoute.reset();
        Q_EMIT requestedRouteChanged();
    }
    return route;
}

QString DashboardEnvironment::requestedRouteText() const
{
    return m_requestedRoute ? DashboardRoutes::rawValue(*m_requestedRoute) : QString();
}

AccessTokenProvider DashboardEnvironment::accessTokenProvider() const
{
    return [sync = &m_sync]() -> QCoro::Task<QString> { co_return co_await sync->client().accessToken(); };
}

ServerFunctionClient DashboardEnvironment::serverFunctions() const
{
    // The backend client's own address: the hosted backend, or nothing reachable under the
    // test harness.
    return ServerFunctionClient(m_sync.client().baseUrl(), accessTokenProvider(), &networkAccessManager());
}

void DashboardEnvironment::handleGoogleCallback(const QVariant& object)
{
    if (!object.canConvert<QUrl>() || object.metaType() != QMetaType::fromType<QUrl>()) return;
    spawn([](QPointer<DashboardEnvironment> self, QUrl url) -> QCoro::Task<void> {
        co_await self->calendar().handleCallback(url);
        if (!self) co_return;
        self->setRequestedRoute(DashboardRoute::Settings);
        NotificationCenter::instance().post(Notifications::openDashboard);
    }(QPointer<DashboardEnvironment>(this), object.toUrl()));
}

QQmlEngine& DashboardEnvironment::viewEngine()
{
    if (m_viewEngine) return *m_viewEngine;
    if (!m_ownViewEngine) {
        m_ownViewEngine = std::make_unique<QQmlEngine>();
        prepareQmlEngine(*m_ownViewEngine);
    }
    return *m_ownViewEngine;
}

void DashboardEnvironment::endViews()
{
    m_widgetMode.reset();
    m_quickAddPanel.reset();
    m_viewEngine = nullptr;
}

QuickAddPanel& DashboardEnvironment::quickAddPanel()
{
    if (!m_quickAddPanel) {
        m_quickAddPanel = std::make_unique<QuickAddPanel>(
            *m_menuBarFocus, m_sync, AppDelegate::pendingQuickAdd, [this]() -> QQmlEngine& { return viewEngine(); },
            SessionSensors::current().quickAddShortcut());
        connect(m_quickAddPanel.get(), &QuickAddPanel::shortcutTakenChanged, this,
                [this] { setQuickAddKeyTaken(m_quickAddPanel->shortcutTaken()); });
    }
    return *m_quickAddPanel;
}

WidgetModeController& DashboardEnvironment::widgetMode()
{
    if (!m_widgetMode) {
        m_widgetMode = std::make_unique<WidgetModeController>(m_collector, *m_menuBarFocus, Clock::system(),
                                                              [this]() -> QQmlEngine& { return viewEngine(); });
        m_widgetMode->setPlacedWidgets(&WidgetPlacement::placedFrames);
    }
    return *m_widgetMode;
}

} // namespace corvel
