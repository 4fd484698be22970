#include "collect/CollectorService.h"

#include "ai/FocusLiveClient.h"
#include "backend/BackendClient.h"
#include "backend/BackendConfig.h"
#include "backend/SupabaseSync.h"
#include "collect/LocalStore.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "platform/ActiveWindowReader.h"
#include "platform/BrowserURLReader.h"
#include "platform/IdleMonitor.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/SessionEventSource.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "collect/OCRExclusionStore.h"
#include "collect/PermissionMonitor.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace corvel {

namespace {

constexpr int sampleIntervalMs = 30'000;
constexpr int blockIntervalMs = 300'000;
constexpr int retentionIntervalMs = 21'600'000;
constexpr int permissionPollSeconds = 30;
constexpr int startupRetentionDays = 30;

void assertObjectOnMainThread([[maybe_unused]] const QObject* object)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

CollectorService::CollectorService(Parts parts, QObject* parent)
    : QObject(parent)
    , m_store(std::move(parts.store))
    , m_sync(std::move(parts.sync))
    , m_idle(std::move(parts.idle))
    , m_permissions(std::move(parts.permissions))
    , m_windowReader(parts.windowReader ? parts.windowReader : &ActiveWindowReader::system())
    , m_browser(parts.browser)
    , m_session(parts.session ? parts.session : &SessionEventSource::system())
    , m_projectsRepository(std::move(parts.projectsRepository))
    , m_liveClient(std::move(parts.liveClient))
    , m_ocrCapture(std::move(parts.ocrCapture))
    , m_excludedBundleIdsProvider(std::move(parts.excludedBundleIdsProvider))
    , m_device(std::move(parts.device))
    , m_clock(parts.clock ? *parts.clock : Clock::system())
    , m_defaults(parts.defaults ? *parts.defaults : UserDefaults::standard())
    , m_todaySummary(TodaySummary::empty())
{
    assertObjectOnMainThread(this);
    if (!m_idle) m_idle = std::make_unique<IdleMonitor>();
    if (!m_permissions) m_permissions = std::make_unique<PermissionMonitor>();
    if (!m_projectsRepository) m_projectsRepository = std::make_unique<SupabaseFocusProjectsRepository>(*m_sync);
    if (!m_excludedBundleIdsProvider) {
        // Read anew on every attempt, so a change in the settings applies at the next capture.
        m_excludedBundleIdsProvider = [defaults = &m_defaults] { return OCRExclusionStore::excludedBundleIds(*defaults); };
    }
    connect(m_permissions.get(), &PermissionMonitor::statusChanged, this, &CollectorService::changed);
    // Settings that cannot be saved are the user's to know, like a damaged store.
    connect(&m_defaults, &UserDefaults::saveFailed, this, [this](const QString& message) { setLastErrorMessage(message); });
    if (!m_store->damagedStoreMovedTo().isEmpty()) setLastErrorMessage(damagedStoreMessage);
    else if (!m_defaults.lastSaveError().isEmpty()) setLastErrorMessage(m_defaults.lastSaveError());
}

CollectorService::~CollectorService() = default;

std::unique_ptr<CollectorService> CollectorService::makeHosted()
{
    auto sync = SupabaseSync::hosted();
    const QUrl file = LocalStore::defaultDatabaseURL();
    auto store = std::make_unique<LocalStore>(file.toLocalFile());

    Parts parts;
    parts.store = std::move(store);
    parts.sync = std::move(sync);
    parts.device = DeviceIdentity::current();
    auto ocr = std::make_shared<ScreenOCR>();
    parts.ocrCapture = [ocr](std::optional<FrontmostApp> app, std::optional<QRectF> frame,
                             QSet<QString> excluded) { return ocr->recognizeText(app, frame, excluded); };
    parts.browser = &BrowserURLReader::system();
    auto collector = std::make_unique<CollectorService>(std::move(parts));
    collector->m_liveClient = std::make_unique<RemoteFocusLiveClient>(
        ServerFunctionClient(backendBaseURL(), collector->accessTokenProvider(), &networkAccessManager()));
    return collector;
}

std::unique_ptr<CollectorService> CollectorService::makeInMemory(bool offline)
{
    std::unique_ptr<LocalStore> store;
    try {
        store = std::make_unique<LocalStore>(QStringLiteral(":memory:"));
    } catch (...) {
        std::fputs("인메모리 SQLite 도 열 수 없는 환경\n", stderr);
        std::abort();
    }
    Parts parts;
    parts.store = std::move(store);
    parts.sync = offline ? SupabaseSync::offline() : SupabaseSync::hosted();
    parts.device = DeviceIdentity::current();
    parts.browser = &BrowserURLReader::system();
    return std::make_unique<CollectorService>(std::move(parts));
}

AccessTokenProvider CollectorService::accessTokenProvider() const
{
    return [sync = m_sync.get()]() -> QCoro::Task<QString> {
        co_return co_await sync->client().accessToken();
    };
}

void CollectorService::stop()
{
    for (QPointer<QTimer>* timer : {&m_sampleTimer, &m_blockTimer, &m_retentionTimer}) {
        if (*timer) {
            (*timer)->stop();
            delete timer->data();
        }
        *timer = nullptr;
    }
    if (m_wakeConnection) {
        disconnect(m_wakeConnection);
        m_wakeConnection = {};
    }
    m_idle->stop();
    m_permissions->invalidateTimer();
}

void CollectorService::start()
{
    assertObjectOnMainThread(this);
    stop();
    m_idle->start();
    m_permissions->startPolling(permissionPollSeconds);

    spawn(startupRefresh());

    auto makeTimer = [this](const char* name, int intervalMs, auto onFire) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, onFire);
        timer->start();
        return timer;
    };
    m_sampleTimer = makeTimer("sampleTimer", sampleIntervalMs, [this] { spawn(sampleTick(m_clock.now())); });
    // The first sample is taken as soon as start-up is through (a pause that start-up asks for
    // right after this call still comes first), not when the timer first fires.
    QMetaObject::invokeMethod(
        this,
        [this, start = ++m_startCount] {
            if (start == m_startCount && m_sampleTimer) spawn(sampleTick(m_clock.now()));
        },
        Qt::QueuedConnection);
    m_blockTimer = makeTimer("blockTimer", blockIntervalMs, [this] { spawn(runBlockCycle(m_clock.now())); });
    m_retentionTimer = makeTimer("retentionTimer", retentionIntervalMs, [this] { runRetention(); });

    try {
        m_store->purge(m_clock.now(), startupRetentionDays);
    } catch (...) {
        // The next pass runs with the retention timer.
    }

    m_wakeConnection = connect(m_session, &SessionEventSource::didWake, this, [this] { spawn(uploadAfterWake()); });
}

QCoro::Task<void> CollectorService::startupRefresh()
{
    QPointer<CollectorService> self(this);
    co_await m_sync->refreshSignInState();
    if (!self) co_return;
    co_await refreshProjects();
    if (!self) co_return;
    rebuildTodaySummary();
    refreshPendingBlockCount();
}

void CollectorService::pause(std::optional<QDateTime> until)
{
    setPaused(true);
    setPausedUntil(until);
    setNowActivity(std::nullopt, std::nullopt);
}

void CollectorService::setPaused(bool paused)
{
    if (!paused) setPausedUntil(std::nullopt);
    if (m_isPaused == paused) return;
    m_isPaused = paused;
    Q_EMIT isPausedChanged();
    Q_EMIT changed();
}

void CollectorService::setPausedUntil(std::optional<QDateTime> until)
{
    if (m_pausedUntil == until) return;
    m_pausedUntil = std::move(until);
    Q_EMIT pausedUntilChanged();
    Q_EMIT changed();
}

void CollectorService::setNowActivity(std::optional<NowActivity> activity, std::optional<QString> key)
{
    m_nowActivityKey = std::move(key);
    // Published on every sample, even when unchanged, so the elapsed time is redrawn.
    m_nowActivity = std::move(activity);
    Q_EMIT nowActivityChanged();
    Q_EMIT changed();
}

void CollectorService::setLastErrorMessage(std::optional<QString> message)
{
    // A good upload does not hide settings that still cannot be saved.
    if (!message && !m_defaults.lastSaveError().isEmpty()) message = m_defaults.lastSaveError();
    if (m_lastErrorMessage == message) return;
    m_lastErrorMessage = std::move(message);
    Q_EMIT lastErrorMessageChanged();
    Q_EMIT changed();
}

void CollectorService::setTodaySummary(TodaySummary summary)
{
    if (m_todaySummary == summary) return;
    m_todaySummary = std::move(summary);
    Q_EMIT todaySummaryChanged();
    Q_EMIT changed();
}

void CollectorService::setPendingBlockCount(int count)
{
    if (m_pendingBlockCount == count) return;
    m_pendingBlockCount = count;
    Q_EMIT pendingBlockCountChanged();
    Q_EMIT changed();
}

QSet<QString> CollectorService::excludedBundleIds() const
{
    return m_excludedBundleIdsProvider();
}

} // namespace corvel
