#include "app/CorvelFocusApp.h"

#include "ai/AIExecutorStatusMonitor.h"
#include "ai/LocalAIRunner.h"
#include "app/DashboardEnvironment.h"
#include "app/DashboardGateModel.h"
#include "app/DashboardWindowHost.h"
#include "app/DockPresence.h"
#include "app/LocalBackendKeeper.h"
#include "app/MenuBarLabel.h"
#include "app/TrayController.h"
#include "backend/BackendClient.h"
#include "backend/BackendConfig.h"
#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "collect/LocalStore.h"
#include "record/ReportArrivalNotifier.h"
#include "widget/bridge/WidgetBridge.h"
#include "core/Task.h"
#include "menubar/QuickAddPanel.h"
#include "core/UserDefaults.h"
#include "platform/AppRelauncher.h"
#include "platform/DesktopEntry.h"
#include "platform/FreedesktopNotifier.h"
#include "platform/LoginItemBackend.h"
#include "platform/SingleInstance.h"
#include "platform/SystemNotifier.h"
#include "ui/PretendardFont.h"
#include "ui/QmlModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace corvel {

namespace {

constexpr std::chrono::seconds signInWait { 20 };
// Longer than any first frame takes, short beside the minutes the collector works in.
constexpr std::chrono::seconds windowDrawnWait { 1 };

} // namespace

CorvelFocusApp::CorvelFocusApp(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_defaults(m_options.defaults ? *m_options.defaults : UserDefaults::standard())
{
}

CorvelFocusApp::~CorvelFocusApp()
{
    // The window and the tray hold views over the environment: they go first.
    m_label.reset();
    m_tray.reset();
    if (m_environment) m_environment->endViews();
    DockPresence::setHost(nullptr);
    m_dashboard.reset();
    m_engine.reset();
}

bool CorvelFocusApp::start()
{
    // 1. The delegate exists with this object. 2. Fonts before any window.
    registerBundledFonts();
    const bool harness = isRunningUnitTests();

    // 3. One copy per user.
    if (!harness) {
        m_instance = std::make_unique<SingleInstance>(m_options.instanceSocketPath);
        if (m_instance->claim(m_options.links) == SingleInstance::Outcome::HandedOver) return false;
        connect(m_instance.get(), &SingleInstance::messageReceived, &m_delegate, &AppDelegate::handleLaunchMessage);
        // A restart's new process must become the first copy, not hand over to this one.
        AppRelauncher::setBeforeRelaunch([instance = QPointer<SingleInstance>(m_instance.get())] {
            if (instance) instance->close();
        });
        // Only the copy that stays: a launch that handed over never starts or stops a backend.
        if (const auto& local = backendChoice().local) {
            recordLocalBackendDatabase(local->database);
            m_localBackend = std::make_unique<LocalBackendKeeper>(LocalBackendKeeper::forLocalBackend(*local));
            m_localBackend->start();
        }
    }

    // 4.–5.
    m_mode = harness ? AppMode::TestHarness : AppMode::Normal;
    buildCollector();
    // The user's autostart folder only for a real run; the harness keeps its record in memory.
    std::unique_ptr<LoginItemBackend> loginItem;
    if (m_mode != AppMode::TestHarness) loginItem = std::make_unique<XdgLoginItemBackend>();
    m_environment = std::make_unique<DashboardEnvironment>(m_collector->sync(), *m_collector, m_defaults, nullptr,
                                                           std::move(loginItem));
    if (m_startupError) {
        // Where the store should be: often all the user needs to mend it. Naming it makes
        // nothing, so a folder that could not be made cannot fail here a second time.
        const QString where = LocalStore::defaultDatabasePath();
        m_environment->setStartupError(*m_startupError + u'\n' + QStringLiteral("기록을 두는 곳: ") + where + u'\n'
                                       + storageFailureHint);
    }

    // 6. The monitor; under the test harness it waits for its first use.
    if (m_mode != AppMode::TestHarness) aiStatusMonitor();

    // 7. With a tray the window stays closed at start and the tray's icon shows the collector's
    // state from its first drawing: the plan runs now. Without one the window is all the program
    // shows, and it opens at start: the plan runs once its first frame is up, so that the
    // collector's first sample, the widgets' first write and the rest add nothing to the wait
    // for it. The kit's tooltip is made then too.
    m_plan = StartupPlan::forMode(m_mode, m_defaults);
    const bool planAfterWindow = !TrayController::isTrayAvailable();
    if (!planAfterWindow) runStartupPlan();

    // 8. The window host, the tray and the label beside it.
    m_engine = std::make_unique<QQmlEngine>();
    prepareQmlEngine(*m_engine, planAfterWindow ? KitToolTip::ByCaller : KitToolTip::Now);
    m_environment->setViewEngine(m_engine.get());
    m_dashboard = std::make_unique<DashboardWindowHost>(*m_environment, *m_engine);
    DockPresence::setHost(m_dashboard.get());
    m_tray = std::make_unique<TrayController>(m_mode, *m_environment, *m_engine, m_aiStatusMonitor.get());
    m_hasTray = m_tray->show();
    // Without a tray nothing shows the program runs once its window is closed: it says so.
    if (!m_hasTray) connect(m_dashboard.get(), &DashboardWindowHost::closed, this, &CorvelFocusApp::sayRunningWithoutWindow);
    m_label = std::make_unique<MenuBarLabel>(*m_environment, m_defaults);

    if (m_mode != AppMode::TestHarness && m_options.installDesktopEntry
        && !LauncherEntry::isInstalledBeside(QCoreApplication::applicationDirPath()))
        installDesktopEntry();
    signInDemoAccount();
    if (auto made = m_localBackend ? m_localBackend->takeMadeAccount() : std::nullopt)
        signInOnItsOwn(made->email, std::exchange(made->password, {}));
    if (m_localBackend && m_localBackend->isPreparing()) {
        // The account is still being made (a slow machine): it signs in when it is there, and
        // the window does not ask for a sign-in meanwhile.
        m_demoSignIn = true;
        connect(m_localBackend.get(), &LocalBackendKeeper::preparationEnded, this, [this] {
            if (auto made = m_localBackend->takeMadeAccount()) {
                signInOnItsOwn(made->email, std::exchange(made->password, {}));
                return;
            }
            m_demoSignIn = false;
            if (m_hasTray) showDashboardWhenUserMustAct();
        });
    }

    // The launch's own links and the label's first task, once the loop runs.
    QTimer::singleShot(0, this, [this, planAfterWindow] {
        m_delegate.handleOpenURLs(m_options.links);
        m_label->consumePendingRoute();
        if (!m_hasTray) DockPresence::showDashboard();
        else showDashboardWhenUserMustAct();
        if (planAfterWindow) afterWindowDrawn([this] {
            runStartupPlan();
            installKitToolTip(*m_engine);
        });
    });
    return true;
}

void CorvelFocusApp::afterWindowDrawn(std::function<void()> then)
{
    // Once: at the first frame, or a while after the show when no frame comes (a window the
    // desktop keeps unmapped, one closed before it drew) so that the start never stalls.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const auto run = [once] {
        if (!*once) return;
        std::exchange(*once, {})();
    };
    connect(m_dashboard.get(), &DashboardWindowHost::drawn, this, run, Qt::SingleShotConnection);
    QTimer::singleShot(windowDrawnWait, this, run);
}

void CorvelFocusApp::sayRunningWithoutWindow()
{
    if (QCoreApplication::closingDown()) return;
    SystemNotification notice;
    notice.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    notice.title = runningWithoutWindowTitle;
    notice.body = runningWithoutWindowBody;
    notice.playsDefaultSound = false;
    SystemNotifier::system().post(notice);
}

void CorvelFocusApp::showDashboardWhenUserMustAct()
{
    // The demo, or an installed app with the account it just made, signs in by itself.
    if (m_demoSignIn) return;
    const SupabaseSync& sync = m_collector->sync();
    const auto mustAct = [this, &sync] {
        return userMustActAtStart(m_mode, sync.hasCheckedSignIn(), sync.isSignedIn(),
                                  m_defaults.boolValue(DashboardGateModel::onboardingCompletedKey).value_or(false));
    };
    if (mustAct()) {
        DockPresence::showDashboard();
        return;
    }
    // The stored session is being read (the keyring may ask first): its answer decides, once.
    if (m_mode != AppMode::Normal || sync.hasCheckedSignIn()) return;
    connect(&sync, &SupabaseSync::signInChecked, this, [mustAct] {
        if (mustAct()) DockPresence::showDashboard();
    }, Qt::SingleShotConnection);
}

void CorvelFocusApp::buildCollector()
{
    if (m_mode == AppMode::TestHarness) {
        m_collector = CollectorService::makeInMemory(true);
        return;
    }
    try {
        m_collector = CollectorService::makeHosted();
    } catch (...) {
        m_collector = CollectorService::makeInMemory(false);
        m_startupError = storageFailureMessage;
        m_mode = AppMode::StorageFailure;
    }
}

AIExecutorStatusMonitor& CorvelFocusApp::aiStatusMonitor()
{
    if (!m_aiStatusMonitor) {
        if (m_mode == AppMode::TestHarness) {
            AccessTokenProvider refuse = []() -> QCoro::Task<QString> {
                throw std::runtime_error("cancelled");
                co_return QString();
            };
            m_aiStatusMonitor = std::make_unique<AIExecutorStatusMonitor>(
                ServerFunctionClient(m_collector->sync().client().baseUrl(), refuse, &networkAccessManager()), m_defaults, nullptr);
        } else {
            m_notifier = std::make_unique<FreedesktopNotifier>();
            m_aiStatusMonitor = std::make_unique<AIExecutorStatusMonitor>(m_environment->serverFunctions(), m_defaults,
                                                                          m_notifier.get());
        }
    }
    return *m_aiStatusMonitor;
}

void CorvelFocusApp::runStartupPlan()
{
    if (m_plan.startAIMonitor) aiStatusMonitor().start();
    if (m_plan.startCollector) m_collector->start();
    if (m_plan.startWidgetBridge) m_environment->widgetBridge().start();
    if (m_plan.startQuickAddPanel) m_environment->quickAddPanel().start();
    if (m_plan.waitForSignInThenStartLocalAI) {
        startLocalAIWhenSignedIn(m_collector->sync(), [runner = &m_environment->localAI()] { return runner->startIfEnabled(); });
    }
    if (m_plan.startReportNotifier) m_environment->reportNotifier().start();
    if (m_plan.pauseCollector) m_collector->pause(std::nullopt);
}

void CorvelFocusApp::startLocalAIWhenSignedIn(SupabaseSync& sync, const std::function<QCoro::Task<void>()>& startIfEnabled)
{
    if (sync.isSignedIn()) {
        spawn(startIfEnabled());
        return;
    }
    // Watched by a connection, not a waiting task: a task still asleep when the app ends stays
    // suspended for good. The watcher goes with the sync or at the end of the wait.
    auto* watcher = new QObject(&sync);
    QTimer::singleShot(signInWait, watcher, [watcher] { watcher->deleteLater(); });
    QObject::connect(&sync, &SupabaseSync::isSignedInChanged, watcher,
                     [&sync, watcher, start = startIfEnabled](bool signedIn) {
                         if (!signedIn) return;
                         const auto begin = start; // the disconnect below ends this slot's captures
                         QObject::disconnect(&sync, nullptr, watcher, nullptr);
                         watcher->deleteLater();
                         spawn(begin());
                     });
}

void CorvelFocusApp::installDesktopEntry()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty()) return;
    spawn([](QString folder, QString program) -> QCoro::Task<void> {
        const auto outcome = co_await LauncherEntry::install(folder, program);
        if (outcome == LauncherEntry::Outcome::Written) LauncherEntry::registerSchemes();
    }(LauncherEntry::userApplicationsFolder(), executable));
    // The widget host, installed beside the app, gets its launcher entry in the same step.
    const QString host = QFileInfo(executable).dir().filePath(LauncherEntry::widgetHostExecutableName);
    if (QFileInfo(host).isExecutable())
        spawn(LauncherEntry::installWidgetHost(LauncherEntry::userApplicationsFolder(), host));
}

void CorvelFocusApp::signInDemoAccount()
{
    // scripts/run's demo: the local backend's demo account is signed in past the sign-in
    // screen, so the demo opens on its filled pages. Only ever against a backend on this machine.
    const QString email = qEnvironmentVariable("CORVEL_DEMO_EMAIL");
    const QString password = qEnvironmentVariable("CORVEL_DEMO_PASSWORD");
    if (email.isEmpty() || password.isEmpty()) return;
    signInOnItsOwn(email, password);
}

void CorvelFocusApp::signInOnItsOwn(QString email, QString password)
{
    if (m_mode != AppMode::Normal) return;
    if (!isOnThisMachine(backendBaseURL()) || m_collector->sync().isSignedIn()) return;
    m_demoSignIn = true;
    // A backend slow to start (a busy machine, its data file not there yet) would turn the one
    // sign-in away: it waits for the backend to listen.
    if (m_localBackend && !m_localBackend->isListening()) {
        connect(
            m_localBackend.get(), &LocalBackendKeeper::listening, this,
            [this, email, password] { signInOnItsOwn(email, password); }, Qt::SingleShotConnection);
        return;
    }
    spawn([](QPointer<DashboardEnvironment> environment, SupabaseSync& sync, QString email,
             QString password) -> QCoro::Task<void> {
        environment->setOwnSignInUnderWay(true);
        try {
            co_await sync.signIn(email, password);
        } catch (...) {
            // Refused or unanswered: the window asks for a sign-in as it would have.
        }
        if (environment) environment->setOwnSignInUnderWay(false);
    }(QPointer<DashboardEnvironment>(m_environment.get()), m_collector->sync(), email, password));
}

} // namespace corvel
