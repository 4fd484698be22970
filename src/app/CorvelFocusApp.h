#pragma once

#include "app/AppDelegate.h"
#include "app/StartupPlan.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace corvel {

class AIExecutorStatusMonitor;
class CollectorService;
class DashboardEnvironment;
class DashboardWindowHost;
class FreedesktopNotifier;
class LocalBackendKeeper;
class MenuBarLabel;
class SingleInstance;
class SupabaseSync;
class TrayController;
class UserDefaults;

// The running program: one copy per user, the long-lived members built in a fixed order, the
// background machinery of the mode set going, and the tray and the dashboard window over them.
//
// Start-up order (a later member takes its place here and in DashboardEnvironment):
//  1. the application delegate (links, reopen);
//  2. the bundled fonts;
//  3. one copy per user: a second launch hands its links over and ends with status 0; the
//     running copy keeps the local backend when no backend is named (LocalBackendKeeper);
//  4. the collector on its store (in memory for the test harness or when the store fails);
//  5. the dashboard environment on the collector's backend client;
//  6. the AI status monitor (on first use under the test harness);
//  7. in the normal mode only: the monitor's polling, collection, the widget bridge, the
//     quick-add panel, the local AI runner once signed in, the report notifier and the pause
//     rule (see StartupPlan);
//  8. the tray, the label beside it, and this launch's own links once the loop runs.
class CorvelFocusApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The launch's links (command-line arguments).
        QStringList links;
        // The single-instance socket; empty: the user's default.
        QString instanceSocketPath;
        // The settings; none: the standard defaults.
        UserDefaults* defaults = nullptr;
        // Installs the desktop entry and registers the schemes (not under the test harness, and
        // not as installed software, whose package did both).
        bool installDesktopEntry = true;
    };

    explicit CorvelFocusApp(Options options, QObject* parent = nullptr);
    ~CorvelFocusApp() override;

    // False when another copy runs and took the links over: the process ends with status 0
    // and nothing was built.
    bool start();

    AppMode mode() const { return m_mode; }
    const std::optional<QString>& startupError() const { return m_startupError; }
    const StartupPlan& plan() const { return m_plan; }
    CollectorService& collector() const { return *m_collector; }
    DashboardEnvironment& environment() const { return *m_environment; }
    // Created at start in the normal mode, on first use under the test harness.
    AIExecutorStatusMonitor& aiStatusMonitor();
    DashboardWindowHost& dashboard() const { return *m_dashboard; }
    TrayController& tray() const { return *m_tray; }
    AppDelegate& delegate() { return m_delegate; }
    SingleInstance* singleInstance() const { return m_instance.get(); }
    bool hasTray() const { return m_hasTray; }

    // Starts the local AI runner (when the user enabled it) once a user is signed in: at once, or
    // at a sign-in within 20 s.
    static void startLocalAIWhenSignedIn(SupabaseSync& sync, const std::function<QCoro::Task<void>()>& startIfEnabled);

private:
    void buildCollector();
    void runStartupPlan();
    // Runs `then` once the dashboard window just shown has drawn its first frame.
    void afterWindowDrawn(std::function<void()> then);
    void installDesktopEntry();
    void signInDemoAccount();
    // Signs in once the local backend listens: the demo's account, or the one this installed
    // app just made (the password never shown; its session goes where every session goes).
    void signInOnItsOwn(QString email, QString password);
    // With a tray, the window waits there unless the user must act now (userMustActAtStart).
    void showDashboardWhenUserMustAct();
    void sayRunningWithoutWindow();

    Options m_options;
    UserDefaults& m_defaults;
    AppDelegate m_delegate;
    AppMode m_mode = AppMode::Normal;
    std::optional<QString> m_startupError;
    StartupPlan m_plan;
    std::unique_ptr<SingleInstance> m_instance;
    // Goes after every member that may still talk to it.
    std::unique_ptr<LocalBackendKeeper> m_localBackend;
    std::unique_ptr<CollectorService> m_collector;
    std::unique_ptr<DashboardEnvironment> m_environment;
    std::unique_ptr<FreedesktopNotifier> m_notifier;
    std::unique_ptr<AIExecutorStatusMonitor> m_aiStatusMonitor;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<DashboardWindowHost> m_dashboard;
    std::unique_ptr<TrayController> m_tray;
    std::unique_ptr<MenuBarLabel> m_label;
    bool m_hasTray = false;
    bool m_demoSignIn = false;
};

} // namespace corvel
