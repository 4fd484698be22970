#include "settings/SettingsViewModel.h"

#include "settings/PermissionTexts.h"

#include "ai/AIAccountClient.h"
#include "ai/AIConnectionsModel.h"
#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "hanil/HanilRepository.h"
#include "platform/BrowserURLReader.h"
#include "platform/DesktopSettingsOpener.h"
#include "settings/DevicesSectionModel.h"
#include "settings/OCRExclusionSectionModel.h"
#include "collect/OCRExclusionStore.h"
#include "collect/PermissionMonitor.h"
#include "settings/PermissionsViewModel.h"
#include "ui/ToastController.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace corvel {

SettingsViewModel::SettingsViewModel(SettingsServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_toast(new ToastController(m_services.clock ? *m_services.clock : Clock::system(), this))
{
    if (m_services.sync) {
        connect(m_services.sync, &SupabaseSync::isSignedInChanged, this, &SettingsViewModel::accountChanged);
        // A keyring that refused the session after the sign-in hands it to the file.
        connect(&m_services.sync->client(), &BackendClient::sessionStoreAnswered, this, &SettingsViewModel::accountChanged);
    }
    // A choice made here that cannot be kept is said where it was made.
    if (m_services.defaults) {
        connect(m_services.defaults, &UserDefaults::saveFailed, this, &SettingsViewModel::showToast);
        if (!m_services.defaults->lastSaveError().isEmpty()) m_toast->show(m_services.defaults->lastSaveError());
    }
}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::selectTab(const QString& tab)
{
    const auto chosen = settingsTabFromWire(tab);
    if (!chosen || *chosen == m_selectedTab) return;
    m_selectedTab = *chosen;
    Q_EMIT selectedTabChanged();
}

void SettingsViewModel::setQuickAddKeyTaken(bool taken)
{
    if (taken == m_quickAddKeyTaken) return;
    m_quickAddKeyTaken = taken;
    Q_EMIT quickAddKeyTakenChanged();
}

QString SettingsViewModel::accountEmail() const
{
    if (!m_services.sync || !m_services.sync->isSignedIn()) return {};
    const std::optional<AuthSession> session = m_services.sync->client().currentSession();
    return session ? session->user.email : QString();
}

QString SettingsViewModel::quickAddConfigLine() const
{
    const QString program = m_services.bundlePath.isEmpty() ? QStringLiteral("corvelfocus") : m_services.bundlePath;
    return corvel::quickAddConfigLine(m_services.desktop, program);
}

QString SettingsViewModel::sessionFileNote() const
{
    if (!m_services.sync || !m_services.sync->isSignedIn()) return {};
    const QString file = m_services.sync->client().sessionFile();
    if (file.isEmpty()) return {};
    return QStringLiteral("열려 있는 키링이 없어 로그인을 데이터 옆 파일에 보관해요. 이 컴퓨터에서 내 계정만 읽을 수 있어요: %1")
        .arg(file);
}

QString SettingsViewModel::versionText() const
{
    return QStringLiteral("버전 %1 (%2)").arg(appShortVersion(), appBuildNumber());
}

void SettingsViewModel::showToast(const QString& message)
{
    m_toast->show(message);
}

void SettingsViewModel::signOut()
{
    spawn(signOutNow());
}

QCoro::Task<void> SettingsViewModel::signOutNow()
{
    if (m_isSigningOut) co_return;
    m_isSigningOut = true;
    Q_EMIT busyChanged();
    QPointer<SettingsViewModel> self(this);
    // The page goes away as soon as the gate sees the sign-out, so what must happen after it
    // holds on to the long-lived members, not to the page.
    CollectorService& collector = *m_services.collector;
    UserDefaults& defaults = *m_services.defaults;
    bool signedOut = false;
    try {
        co_await m_services.sync->signOut();
        signedOut = true;
    } catch (...) {
    }
    if (signedOut) {
        collector.pause(std::nullopt);
        defaults.setBool(onboardingCompletedKey, false);
    }
    if (!self) co_return;
    if (!signedOut) self->showToast(QStringLiteral("로그아웃하지 못했어요. 잠시 후 다시 시도해 주세요."));
    self->m_isSigningOut = false;
    Q_EMIT self->busyChanged();
}

void SettingsViewModel::testBrowserConnection()
{
    spawn(testBrowserConnectionNow());
}

QCoro::Task<void> SettingsViewModel::testBrowserConnectionNow()
{
    m_isConnectingBrowser = true;
    Q_EMIT busyChanged();
    QPointer<SettingsViewModel> self(this);
    BrowserURLReader::ConnectionTest result;
    try {
        result = co_await m_services.browser->testConnection(browserTestTimeoutSeconds);
    } catch (...) {
        result = {false, QStringLiteral("브라우저 연결을 확인하지 못했어요")};
    }
    if (!self) co_return;
    self->showToast(result.message);
    self->m_isConnectingBrowser = false;
    Q_EMIT self->busyChanged();
}

void SettingsViewModel::requestHanilNow()
{
    spawn(requestHanilNowNow());
}

QCoro::Task<void> SettingsViewModel::requestHanilNowNow()
{
    if (m_isRequestingNow) co_return;
    m_isRequestingNow = true;
    Q_EMIT busyChanged();
    QPointer<SettingsViewModel> self(this);
    QString message;
    try {
        const std::unique_ptr<HanilRepository> repository = m_services.makeHanilRepository();
        const bool accepted = co_await repository->requestNow();
        message = accepted ? QStringLiteral("다음 정리 때 바로 반영돼요") : QStringLiteral("AI를 연결하면 한 시간마다 정리돼요");
    } catch (...) {
        message = QStringLiteral("요청하지 못했어요. 잠시 후 다시 시도해 주세요.");
    }
    if (!self) co_return;
    self->showToast(message);
    self->m_isRequestingNow = false;
    Q_EMIT self->busyChanged();
}

QCoro::Task<QString> SettingsViewModel::accessToken()
{
    SupabaseSync* sync = m_services.sync;
    const QString token = co_await sync->client().accessToken();
    co_return token;
}

void SettingsViewModel::setLaunchAtLogin(bool enabled)
{
    if (const auto failure = m_services.loginItem->setEnabled(enabled)) showToast(*failure);
}

void SettingsViewModel::refreshLoginItem()
{
    m_services.loginItem->refresh();
}

void SettingsViewModel::openLoginItemsSettings()
{
    if (m_services.settingsOpener) m_services.settingsOpener->open();
}

void SettingsViewModel::quit()
{
    if (m_services.quit)
        m_services.quit();
    else
        QCoreApplication::quit();
}

DiagnosticsSnapshot SettingsViewModel::diagnosticsSnapshot() const
{
    const auto& collector = *m_services.collector;
    const PermissionStatus permissions = collector.permissions().status();
    DiagnosticsSnapshot snapshot;
    snapshot.version = appShortVersion();
    snapshot.build = appBuildNumber();
    snapshot.bundlePath = m_services.bundlePath;
    snapshot.systemVersion = m_services.systemVersion;
    snapshot.isSignedIn = m_services.sync->isSignedIn();
    snapshot.screenRecording = permissions.screenRecording;
    snapshot.accessibility = permissions.accessibility;
    snapshot.loginItem = m_services.loginItem->state();
    snapshot.pendingBlockCount = collector.pendingBlockCount();
    snapshot.isPaused = collector.isPaused();
    snapshot.breadcrumbs = diagnosticsBreadcrumbs(*m_services.defaults);
    return snapshot;
}

void SettingsViewModel::copyDiagnostics()
{
    if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(diagnosticsSnapshot().reportText());
    }
    showToast(QStringLiteral("진단 정보를 복사했어요"));
}

PermissionsViewModel* SettingsViewModel::makePermissions(QObject* owner) const
{
    auto* model = new PermissionsViewModel(*m_services.permissionProbe, *m_services.browserProbe,
                                           *m_services.settingsOpener, *m_services.permissionRequester,
                                           m_services.desktop, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

DevicesSectionModel* SettingsViewModel::makeDevices(QObject* owner) const
{
    auto* model = new DevicesSectionModel(*m_services.sync, *m_services.collector, *m_services.defaults,
                                          m_services.clock ? *m_services.clock : Clock::system(), m_services.zone,
                                          m_services.thisDeviceId, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

OCRExclusionStore& SettingsViewModel::exclusionStore()
{
    if (!m_exclusionStore) m_exclusionStore = new OCRExclusionStore(*m_services.defaults, this);
    return *m_exclusionStore;
}

OCRExclusionSectionModel* SettingsViewModel::makeExclusion(QObject* owner)
{
    auto* model = new OCRExclusionSectionModel(exclusionStore(), *m_services.installedApps, *m_services.desktopEntries,
                                               owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    if (auto* engine = owner ? qmlEngine(owner) : nullptr) model->attachTo(*engine);
    return model;
}

namespace {

// The page's token while it lives; the backend client's own after (the view may outlast a page
// being torn down by a moment). Arguments by value: the coroutine keeps its own copies.
QCoro::Task<QString> tokenFor(QPointer<SettingsViewModel> self, SupabaseSync* sync)
{
    if (self) co_return co_await self->accessToken();
    co_return co_await sync->client().accessToken();
}

} // namespace

AIConnectionsModel* SettingsViewModel::makeAIConnections(QObject* owner)
{
    QPointer<SettingsViewModel> self(this);
    SupabaseSync* sync = m_services.sync;
    AccessTokenProvider token = [self, sync] { return tokenFor(self, sync); };
    ServerFunctionClient server(sync->client().baseUrl(), std::move(token), &networkAccessManager());
    auto* model = new AIConnectionsModel(*m_services.localAI, AIAccountClient(std::move(server), AIAccountCall::connectionsView()),
                                         *m_services.defaults, m_services.detectNode, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace corvel
