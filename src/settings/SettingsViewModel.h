#pragma once

#include "ai/NodeRuntime.h"
#include "platform/SessionDesktop.h"
#include "settings/DiagnosticsSnapshot.h"
#include "settings/SettingsTab.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("ai/AIConnectionsModel.h")
Q_MOC_INCLUDE("hanil/HanilScheduler.h")
Q_MOC_INCLUDE("settings/DevicesSectionModel.h")
Q_MOC_INCLUDE("settings/OCRExclusionSectionModel.h")
Q_MOC_INCLUDE("settings/PermissionsViewModel.h")
Q_MOC_INCLUDE("ui/ToastController.h")

namespace corvel {

class AIConnectionsModel;
class BrowserLinkProbe;
class BrowserURLReader;
class Clock;
class CollectorService;
class DesktopEntryIndex;
class DesktopSettingsOpener;
class DevicesSectionModel;
class HanilRepository;
class PermissionRequesting;
class HanilScheduler;
class InstalledAppsSource;
class LocalAIRunner;
class OCRExclusionSectionModel;
class OCRExclusionStore;
class PermissionProbing;
class PermissionsViewModel;
class SupabaseSync;
class ToastController;
class UserDefaults;

// What the settings page works with; every member outlives the page.
struct SettingsServices {
    SupabaseSync* sync = nullptr;
    CollectorService* collector = nullptr;
    UserDefaults* defaults = nullptr;
    LoginItemService* loginItem = nullptr;
    HanilScheduler* hanilScheduler = nullptr;
    LocalAIRunner* localAI = nullptr;
    // How the AI tab finds Node; none: the login shell's real one.
    std::function<QCoro::Task<NodeRuntime::Status>()> detectNode;
    BrowserURLReader* browser = nullptr;
    // A new repository for each request-now.
    std::function<std::unique_ptr<HanilRepository>()> makeHanilRepository;
    PermissionProbing* permissionProbe = nullptr;
    BrowserLinkProbe* browserProbe = nullptr;
    DesktopSettingsOpener* settingsOpener = nullptr;
    PermissionRequesting* permissionRequester = nullptr;
    Desktop desktop = Desktop::X11;
    InstalledAppsSource* installedApps = nullptr;
    DesktopEntryIndex* desktopEntries = nullptr;
    Clock* clock = nullptr;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QString thisDeviceId;
    QString bundlePath;    // the running executable
    QString systemVersion; // the distribution's name and version
    std::function<void()> quit;
    // The backend in use runs on this computer: it reaches no phone and organises nothing.
    bool backendOnThisComputer = false;
};

// The settings route: eight tabs beside one another's content, one toast every tab writes, and
// the page's own operations (sign-out, the browser test, hanil organising now). Its state lives
// while the route shows; the tabs' section models are made anew each time a tab shows.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard content")

    Q_PROPERTY(corvel::SettingsTabsModel* tabs READ tabs CONSTANT)
    Q_PROPERTY(QString selectedTab READ selectedTabText WRITE selectTab NOTIFY selectedTabChanged)
    Q_PROPERTY(corvel::ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY busyChanged)
    // The signed-in account's address; empty while nobody is signed in.
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountChanged)
    // Where the sign-in is kept when a file beside the data keeps it (no keyring open for it);
    // empty while the secret service keeps it.
    Q_PROPERTY(QString sessionFileNote READ sessionFileNote NOTIFY accountChanged)
    Q_PROPERTY(bool isConnectingBrowser READ isConnectingBrowser NOTIFY busyChanged)
    Q_PROPERTY(bool isRequestingNow READ isRequestingNow NOTIFY busyChanged)
    Q_PROPERTY(corvel::LoginItemService* loginItem READ loginItem CONSTANT)
    Q_PROPERTY(corvel::HanilScheduler* hanilScheduler READ hanilScheduler CONSTANT)
    Q_PROPERTY(bool quickAddKeyTaken READ quickAddKeyTaken NOTIFY quickAddKeyTakenChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // Where no program may grab keys (wlroots): the line for the compositor's configuration that
    // opens quick add; empty elsewhere.
    Q_PROPERTY(QString quickAddConfigLine READ quickAddConfigLine CONSTANT)
    // The backend in use runs on this computer: no phone shares its account and no organiser
    // runs there, so the tabs say so instead of offering what it cannot do.
    Q_PROPERTY(bool backendOnThisComputer READ backendOnThisComputer CONSTANT)

public:
    static inline const QString onboardingCompletedKey = QStringLiteral("focus.onboardingCompleted");
    static constexpr double browserTestTimeoutSeconds = 120;

    explicit SettingsViewModel(SettingsServices services, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    SettingsTabsModel* tabs() { return &m_tabs; }
    SettingsTab selectedTab() const { return m_selectedTab; }
    QString selectedTabText() const { return toWire(m_selectedTab); }
    // Unknown raw values change nothing.
    void selectTab(const QString& tab);
    ToastController* toast() const { return m_toast; }
    bool isSigningOut() const { return m_isSigningOut; }
    QString accountEmail() const;
    QString sessionFileNote() const;
    bool isConnectingBrowser() const { return m_isConnectingBrowser; }
    bool isRequestingNow() const { return m_isRequestingNow; }
    LoginItemService* loginItem() const { return m_services.loginItem; }
    HanilScheduler* hanilScheduler() const { return m_services.hanilScheduler; }
    bool quickAddKeyTaken() const { return m_quickAddKeyTaken; }
    // The quick-add key's grab was refused; the startup tab says so while it stays refused.
    void setQuickAddKeyTaken(bool taken);
    QString versionText() const;
    QString quickAddConfigLine() const;
    bool backendOnThisComputer() const { return m_services.backendOnThisComputer; }

    // Each runs as a task of its own; the busy flag clears on every way out.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void testBrowserConnection();
    Q_INVOKABLE void requestHanilNow();
    QCoro::Task<void> signOutNow();
    QCoro::Task<void> testBrowserConnectionNow();
    QCoro::Task<void> requestHanilNowNow();

    // The current access token; fails without a session.
    QCoro::Task<QString> accessToken();

    // The startup switch: a refused write shows the service's text.
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);
    Q_INVOKABLE void refreshLoginItem();
    // Where a desktop waiting for approval would take the user: its settings program.
    Q_INVOKABLE void openLoginItemsSettings();
    Q_INVOKABLE void quit();

    DiagnosticsSnapshot diagnosticsSnapshot() const;
    // Replaces the clipboard's contents with the report and confirms with a toast.
    Q_INVOKABLE void copyDiagnostics();

    // Section models of one showing of their tab, going with `owner` (the tab's item).
    Q_INVOKABLE corvel::PermissionsViewModel* makePermissions(QObject* owner) const;
    Q_INVOKABLE corvel::DevicesSectionModel* makeDevices(QObject* owner) const;
    Q_INVOKABLE corvel::OCRExclusionSectionModel* makeExclusion(QObject* owner);
    Q_INVOKABLE corvel::AIConnectionsModel* makeAIConnections(QObject* owner);

    OCRExclusionStore& exclusionStore();

Q_SIGNALS:
    void selectedTabChanged();
    void busyChanged();
    void accountChanged();
    void quickAddKeyTakenChanged();

private:
    void showToast(const QString& message);

    SettingsServices m_services;
    SettingsTabsModel m_tabs;
    SettingsTab m_selectedTab = SettingsTab::account;
    ToastController* m_toast;
    OCRExclusionStore* m_exclusionStore = nullptr;
    bool m_isSigningOut = false;
    bool m_isConnectingBrowser = false;
    bool m_isRequestingNow = false;
    bool m_quickAddKeyTaken = false;
};

} // namespace corvel
