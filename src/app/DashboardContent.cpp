#include "app/DashboardContent.h"

#include "ai/AIAccountClient.h"
#include "ai/AIConnectionsModel.h"
#include "ai/AISetupGateModel.h"
#include "ai/AISidebarModel.h"
#include "app/AppUpdateChecker.h"
#include "app/CorvelCommands.h"
#include "app/DashboardEnvironment.h"
#include "app/DashboardGateModel.h"
#include "app/DashboardWindowModel.h"
#include "calendar/GoogleCalendarSectionModel.h"
#include "backend/BackendConfig.h"
#include "backend/SupabaseSync.h"
#include "calendar/GoogleOAuthClient.h"
#include "calendar/SupabaseSyncedEventsRepository.h"
#include "backend/DateHelpers.h"
#include "collect/CollectorService.h"
#include "collect/LocalStore.h"
#include "collect/TimelineBlockSource.h"
#include "dayplan/DayPlanPageModel.h"
#include "dayplan/data/SupabaseDayPlanRepository.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "goals/GoalsPageModel.h"
#include "goals/data/GoalsRepository.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "hanil/SupabaseHanilRepository.h"
#include "platform/AppRelauncher.h"
#include "platform/DesktopSettingsOpener.h"
#include "platform/PermissionProbing.h"
#include "platform/PermissionRequesting.h"
#include "platform/SessionSensors.h"
#include "platform/TrayHostSwitch.h"
#include "platform/UrlOpener.h"
#include "plan/PlanPageModel.h"
#include "projects/ProjectsPageModel.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "projects/SupabaseProjectBoardRepository.h"
#include "record/RecordViewModel.h"
#include "record/ReportArrivalNotifier.h"
#include "record/SupabaseFocusReportsRepository.h"
#include "settings/LoginItemService.h"
#include "settings/OnboardingAuthenticating.h"
#include "settings/OnboardingViewModel.h"
#include "collect/PermissionMonitor.h"
#include "settings/PermissionsViewModel.h"
#include "settings/SessionKeepingNotice.h"
#include "settings/SettingsViewModel.h"
#include "ai/LocalAIRunner.h"
#include "backend/DeviceIdentity.h"
#include "hanil/HanilScheduler.h"
#include "platform/BrowserLinkProbe.h"
#include "platform/BrowserURLReader.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/InstalledAppsSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <QQmlEngine>

namespace corvel {

DashboardContent::DashboardContent(DashboardEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
{
    auto& env = m_environment;
    const auto server = env.serverFunctions();
    m_gate = new DashboardGateModel(env.sync(), env.collector(), env.defaults(),
                                    [server]() { return AISetupGateModel::hasReadyConnection(server); },
                                    { .registerLoginItemIfUnrecorded = [&env] { env.loginItem().registerIfUnrecorded(); },
                                      .startReportNotifier = [&env] { env.reportNotifier().start(); } },
                                    this);
    m_gate->setOwnSignInUnderWay(env.ownSignInUnderWay());
    connect(&env, &DashboardEnvironment::ownSignInUnderWayChanged, m_gate,
            [gate = m_gate, &env] { gate->setOwnSignInUnderWay(env.ownSignInUnderWay()); });
    m_window = new DashboardWindowModel(env, env.defaults(), this);
    m_updateChecker = new AppUpdateChecker(appShortVersion(), this);
    m_commands = new CorvelCommands(env, this);
    m_aiConnections = new AIConnectionsModel(env.localAI(), AIAccountClient(server, AIAccountCall::connectionsView()),
                                             env.defaults(), this);
    m_aiSetup = new AISetupGateModel(server, m_aiConnections, [sync = &env.sync()]() { return sync->signOut(); }, this);
    connect(m_aiSetup, &AISetupGateModel::continued, m_gate, &DashboardGateModel::continueFromAISetup);
    m_aiSidebar = new AISidebarModel(env.localAI(), AIAccountClient(server, AIAccountCall::sidebar()), Clock::system(), this);
    connect(m_aiSidebar, &AISidebarModel::settingsRequested, m_window,
            [window = m_window] { window->select(QStringLiteral("settings")); });
    m_permissionBanner = new PermissionBannerModel(env.collector().permissions(), DesktopSettingsOpener::system(),
                                                   PermissionRequesting::system(), sessionDesktop(), this);
    m_sessionKeeping = new SessionKeepingNotice(env.sync().client(), this);
}

OnboardingViewModel* DashboardContent::makeOnboarding()
{
    auto& env = m_environment;
    const auto server = env.serverFunctions();
    OnboardingViewModel::Services services;
    services.auth = std::make_shared<SupabaseOnboardingAuth>(env.sync());
    services.probe = &PermissionProbing::system();
    services.requester = &PermissionRequesting::system();
    services.projectsRepository = std::make_shared<SupabaseFocusProjectsRepository>(env.sync());
    services.aiReady = [server]() { return AISetupGateModel::hasReadyConnection(server); };
    services.onFinished = [gate = QPointer<DashboardGateModel>(m_gate)](bool openDayPlan) {
        if (gate) gate->finishOnboarding(openDayPlan);
    };
    services.urlOpener = &UrlOpener::system();
    services.settingsOpener = &DesktopSettingsOpener::system();
    services.relaunch = [] { AppRelauncher::relaunch(); };
    services.desktop = sessionDesktop();
    services.trayHost = &TrayHostSwitch::system();
    services.backendBaseURL = backendBaseURL();
    // A shared database's accounts are made by its owner, not by scripts/run on this computer.
    if (const auto& local = backendChoice().local; local && local->database.isEmpty()) {
        services.localBackendAwaitsAccount = [data = local->dataFile] { return !QFileInfo::exists(data); };
        if (local->makesAccount) services.ownLocalAccount = LocalBackendSetup::accountEmail;
        // The backend this computer runs serves no AI.
        services.aiService = false;
    }
    auto* model = new OnboardingViewModel(std::move(services));
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

DashboardContent::~DashboardContent() = default;

DayPlanPageModel* DashboardContent::makeDayPlanPage(QObject* owner) const
{
    auto& env = m_environment;
    SupabaseSync& sync = env.sync();
    DayPlanPageModel::Services services;
    services.plan = &env.planModel();
    services.calendar = &env.calendar();
    services.repository = std::make_shared<SupabaseDayPlanRepository>(sync);
    services.eventsRepository = std::make_shared<SupabaseSyncedEventsRepository>(sync, GoogleOAuthClient(env.serverFunctions()));
    services.session = &sync;
    services.defaults = &env.defaults();
    services.blockSource = std::make_shared<CollectorBlockSource>(env.collector());
    services.projectsRepository = std::make_shared<SupabaseFocusProjectsRepository>(sync);
    services.collector = &env.collector();
    services.clock = &Clock::system();
    auto* page = new DayPlanPageModel(std::move(services), owner);
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

ProjectsPageModel* DashboardContent::makeProjectsPage(QObject* owner) const
{
    SupabaseSync& sync = m_environment.sync();
    Clock& clock = Clock::system();
    auto* page = new ProjectsPageModel(std::make_shared<SupabaseProjectBoardRepository>(sync, clock),
                                       std::make_shared<SupabaseHanilRepository>(sync),
                                       std::make_shared<SupabaseGoalsRepository>(sync),
                                       std::make_shared<SupabaseFocusProjectsRepository>(sync), clock,
                                       QTimeZone::systemTimeZone(), owner);
    page->setHasPhone(!isOnThisMachine(backendBaseURL()));
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

GoalsPageModel* DashboardContent::makeGoalsPage(QObject* owner) const
{
    auto* page = new GoalsPageModel(m_environment.sync(), UserDefaults::standard(), Clock::system(), owner);
    page->setHasPhone(!isOnThisMachine(backendBaseURL()));
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

PlanPageModel* DashboardContent::makePlanPage(QObject* owner) const
{
    auto* page = new PlanPageModel(m_environment.planModel(), &m_environment.collector(), owner);
    page->setBackendOnThisComputer(isOnThisMachine(backendBaseURL()));
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

RecordViewModel* DashboardContent::makeRecordPage(QObject* owner) const
{
    SupabaseSync& sync = m_environment.sync();
    auto* page = new RecordViewModel(std::make_shared<SupabaseHanilRepository>(sync),
                                     std::make_shared<SupabaseFocusReportsRepository>(sync),
                                     std::make_shared<SupabaseFocusProjectsRepository>(sync), Clock::system(), owner);
    // The store belongs to the collector, which outlives every page.
    LocalStore* store = &m_environment.collector().store();
    RecordedDaySource recorded;
    recorded.days = [store](const QDateTime& since) { return store->recordedDays(since, kstTimeZone()); };
    recorded.blocks = [store](const QDateTime& day) { return store->blocks(day, kstTimeZone()); };
    page->setRecordedDaySource(std::move(recorded));
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

GoogleCalendarSectionModel* DashboardContent::makeCalendarSection(QObject* owner) const
{
    auto* section = new GoogleCalendarSectionModel(m_environment.calendar(), owner);
    QQmlEngine::setObjectOwnership(section, QQmlEngine::CppOwnership);
    return section;
}

SettingsViewModel* DashboardContent::makeSettingsPage(QObject* owner) const
{
    auto& env = m_environment;
    SettingsServices services;
    services.sync = &env.sync();
    services.collector = &env.collector();
    services.defaults = &env.defaults();
    services.loginItem = &env.loginItem();
    services.hanilScheduler = &env.hanilScheduler();
    services.localAI = &env.localAI();
    services.browser = &BrowserURLReader::system();
    services.makeHanilRepository = [sync = &env.sync()] { return std::make_unique<SupabaseHanilRepository>(*sync); };
    services.permissionProbe = &PermissionProbing::system();
    services.browserProbe = &BrowserLinkProbe::system();
    services.settingsOpener = &DesktopSettingsOpener::system();
    services.permissionRequester = &PermissionRequesting::system();
    services.desktop = sessionDesktop();
    services.installedApps = &InstalledAppsSource::system();
    services.desktopEntries = &DesktopEntryIndex::system();
    services.clock = &Clock::system();
    services.zone = QTimeZone::systemTimeZone();
    services.thisDeviceId = DeviceIdentity::current().id;
    services.bundlePath = QCoreApplication::applicationFilePath();
    services.systemVersion = QSysInfo::prettyProductName();
    services.backendOnThisComputer = isOnThisMachine(backendBaseURL());
    auto* page = new SettingsViewModel(std::move(services), owner);
    page->setQuickAddKeyTaken(env.quickAddKeyTaken());
    connect(&env, &DashboardEnvironment::quickAddKeyTakenChanged, page,
            [page, &env] { page->setQuickAddKeyTaken(env.quickAddKeyTaken()); });
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

void DashboardContent::appear()
{
    m_window->consumeRequestedRoute();
}

void DashboardContent::drawn()
{
    m_updateChecker->start(m_environment.sync().client());
}

} // namespace corvel
