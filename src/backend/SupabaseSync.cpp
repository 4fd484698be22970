#include "backend/SupabaseSync.h"

#include "backend/BackendConfig.h"
#include "backend/BackendError.h"
#include "backend/DateHelpers.h"
#include "backend/KeychainAuthStorage.h"
#include "backend/OwnerFileAuthStorage.h"
#include "backend/RemoteBlockRow.h"
#include "backend/SyncError.h"
#include "backend/ActivityBlock.h"
#include "core/Clock.h"
#include "core/Error.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QThread>

namespace corvel {

namespace {

const QString blocksTable = QStringLiteral("focus_activity_blocks");
const QString devicesTable = QStringLiteral("focus_devices");

// Built outside the coroutine: GCC 12 rejects some brace lists inside coroutine bodies.
PostgrestQuery otherDevicesQuery(BackendClient& client, const QUuid& user, const QDateTime& start,
                                 const QDateTime& end, const QString& excludingDeviceId)
{
    const auto& ts = backendTimestampFormatter();
    return client.from(blocksTable)
        .select(RemoteBlockRow::selectColumns())
        .eq(QStringLiteral("user_id"), user)
        .gte(QStringLiteral("started_at"), ts.format(start))
        .lt(QStringLiteral("started_at"), ts.format(end))
        .anyOf({ Filter::isNull(QStringLiteral("device_id")), Filter::neq(QStringLiteral("device_id"), excludingDeviceId) })
        .order(QStringLiteral("started_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
        .limit(3000);
}

void assertMainThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

SupabaseSync::SupabaseSync(QUrl url, QString anonKey, SessionUserIdProvider sessionUserIdProvider,
                           BlockUploader blockUploader, Environment environment, QObject* parent)
    : QObject(parent)
    , m_sessionUserIdProvider(std::move(sessionUserIdProvider))
    , m_blockUploader(std::move(blockUploader))
    , m_environment(std::move(environment))
{
    BackendClientOptions options;
    // With a provider the user comes from elsewhere, so the client keeps no session.
    options.storage = m_sessionUserIdProvider ? std::make_shared<EmptyAuthStorage>() : m_environment.storage;
    options.network = m_environment.network;
    options.clock = m_environment.clock;
    options.timeout = m_environment.timeout;
    m_client = std::make_unique<BackendClient>(std::move(url), std::move(anonKey), std::move(options));

    // From local data only: a stored session that has expired still counts until a refresh.
    m_isSignedIn = m_sessionUserIdProvider ? m_sessionUserIdProvider().has_value()
                                           : m_client->currentSession().has_value();
    connect(m_client.get(), &BackendClient::storedSessionArrived, this, [this] { setSignedIn(true); });
    // Ended by the server, not by a sign-out here: the app asks for the new password, once.
    connect(m_client.get(), &BackendClient::sessionEndedByPasswordChange, this, [this] {
        if (!m_isSignedIn) return;
        setSignedIn(false);
        NotificationCenter::instance().post(Notifications::signedOut);
    });
}

QString SupabaseSync::signInNotice() const
{
    return m_client->passwordChanged() ? passwordChangedMessage : QString();
}

SupabaseSync::~SupabaseSync() = default;

std::unique_ptr<SupabaseSync> SupabaseSync::hosted(Environment environment)
{
    // The demo of scripts/run signs in anew each run: its session stays out of the user's
    // secret service.
    if (!environment.storage && qEnvironmentVariableIsSet("CORVEL_DEMO_EMAIL"))
        environment.storage = std::make_shared<MemoryAuthStorage>();
    if (!environment.storage)
        environment.storage = sessionStorageFor(backendChoice(), [] { return KeychainAuthStorage::keepsWithoutAsking(); });
    return std::make_unique<SupabaseSync>(backendBaseURL(), backendAnonKey(), SessionUserIdProvider(),
                                          BlockUploader(), std::move(environment));
}

std::unique_ptr<SupabaseSync> SupabaseSync::offline(Environment environment)
{
    return std::make_unique<SupabaseSync>(
        offlineBackendURL(), offlineBackendKey(), [] { return std::optional<QUuid>(); },
        [](QList<BlockInsert>) -> QCoro::Task<void> {
            throw SyncError::notSignedIn();
            co_return;
        },
        std::move(environment));
}

QDateTime SupabaseSync::now() const
{
    return (m_environment.clock ? *m_environment.clock : Clock::system()).now();
}

UserDefaults& SupabaseSync::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : UserDefaults::standard();
}

void SupabaseSync::setSignedIn(bool value)
{
    if (m_isSignedIn == value) return;
    m_isSignedIn = value;
    Q_EMIT isSignedInChanged(value);
}

void SupabaseSync::setLastErrorMessage(std::optional<QString> message)
{
    if (m_lastErrorMessage == message) return;
    m_lastErrorMessage = std::move(message);
    Q_EMIT lastErrorMessageChanged();
}

std::optional<QUuid> SupabaseSync::currentUserId() const
{
    if (m_sessionUserIdProvider) return m_sessionUserIdProvider();
    if (const auto user = m_client->currentUser()) return user->id;
    return std::nullopt;
}

QCoro::Task<void> SupabaseSync::signIn(QString email, QString password)
{
    assertMainThread();
    QPointer self(this);
    co_await m_client->signInWithPassword(email, password);
    if (!self) co_return;
    setSignedIn(true);
    setLastErrorMessage(std::nullopt);
}

QCoro::Task<void> SupabaseSync::signOut()
{
    assertMainThread();
    QPointer self(this);
    co_await m_client->signOut(BackendClient::SignOutScope::Global);
    if (!self) co_return;
    setSignedIn(false);
    // After the flag, so observers that read it see false.
    NotificationCenter::instance().post(Notifications::signedOut);
}

QCoro::Task<void> SupabaseSync::refreshSignInState()
{
    assertMainThread();
    if (m_sessionUserIdProvider) {
        setSignedIn(m_sessionUserIdProvider().has_value());
        m_hasCheckedSignIn = true;
        Q_EMIT signInChecked();
        co_return;
    }
    QPointer self(this);
    bool signedIn = false;
    try {
        co_await m_client->session();
        signedIn = true;
    } catch (...) {
        signedIn = false;
    }
    if (!self) co_return;
    setSignedIn(signedIn);
    m_hasCheckedSignIn = true;
    Q_EMIT signInChecked();
}

QCoro::Task<QList<QUuid>> SupabaseSync::uploadBlocks(QList<ActivityBlock> blocks)
{
    assertMainThread();
    if (blocks.isEmpty()) co_return QList<QUuid>();
    const auto user = currentUserId();
    if (!user) throw m_client->passwordChanged() ? SyncError::passwordChanged() : SyncError::notSignedIn();

    const DeviceIdentity device = m_environment.device.value_or(DeviceIdentity::current());
    QList<BlockInsert> rows;
    QList<QUuid> ids;
    rows.reserve(blocks.size());
    for (const auto& block : blocks) {
        rows.push_back(BlockInsert(block, *user, device));
        ids.push_back(block.id);
    }

    QPointer self(this);
    bool sessionEnded = false;
    try {
        if (m_blockUploader) {
            co_await m_blockUploader(rows);
        } else {
            QJsonArray body;
            for (const auto& row : rows) body.append(row.toJson());
            PostgrestUpsertOptions upsert;
            upsert.onConflict = QStringLiteral("id");
            upsert.ignoreDuplicates = true; // a block sent again never changes the server's copy
            co_await m_client->from(blocksTable).upsert(body, upsert).execute();
        }
    } catch (const NoSessionError&) {
        sessionEnded = true;
    } catch (const HttpError& e) {
        if (!e.isAuthenticationFailure()) {
            if (self) setLastErrorMessage(describe(std::current_exception()));
            throw;
        }
        sessionEnded = true;
    } catch (...) {
        if (self) setLastErrorMessage(describe(std::current_exception()));
        throw;
    }
    if (sessionEnded) {
        // The backend no longer takes the session (the password changed elsewhere): the blocks
        // wait for a sign-in, not for the network.
        const SyncError notSignedIn = self && self->m_client->passwordChanged() ? SyncError::passwordChanged() : SyncError::notSignedIn();
        if (self) setLastErrorMessage(notSignedIn.description());
        throw notSignedIn;
    }
    if (self) {
        m_lastSyncedAt = now();
        Q_EMIT lastSyncedAtChanged();
        setLastErrorMessage(std::nullopt);
    }
    co_return ids;
}

QCoro::Task<QList<ActivityBlock>> SupabaseSync::fetchOtherDeviceBlocks(QDateTime day, QString excludingDeviceId,
                                                                       QTimeZone zone)
{
    assertMainThread();
    const auto user = m_client->currentUser();
    if (!user) throw SyncError::notSignedIn();

    const QDate date = day.toTimeZone(zone).date();
    const QDateTime start = date.startOfDay(zone);
    QDateTime end = date.addDays(1).startOfDay(zone);
    if (!end.isValid()) end = start.addSecs(86'400);

    const auto rows = co_await otherDevicesQuery(*m_client, user->id, start, end, excludingDeviceId).rows();
    QList<ActivityBlock> blocks;
    for (const auto& row : decodeRows<RemoteBlockRow>(rows))
        if (auto block = row.activityBlock()) blocks.push_back(std::move(*block));
    co_return blocks;
}

QCoro::Task<bool> SupabaseSync::touchDevice(DeviceIdentity device)
{
    assertMainThread();
    const auto user = m_client->currentUser();
    if (!user) co_return false;

    const QString ts = backendTimestampFormatter().format(now());
    std::optional<QString> version;
    if (m_environment.appVersion) {
        version = m_environment.appVersion();
    } else if (!QCoreApplication::applicationVersion().isEmpty()) {
        version = QCoreApplication::applicationVersion();
    }
    QJsonObject payload {
        { QStringLiteral("user_id"), canonicalUuidText(user->id) },
        { QStringLiteral("device_id"), device.id },
        { QStringLiteral("name"), device.name },
        { QStringLiteral("last_seen_at"), ts },
    };
    if (device.model) payload.insert(QStringLiteral("model"), *device.model);
    if (version) payload.insert(QStringLiteral("app_version"), *version);

    QPointer self(this);
    const QString key = QString::fromLatin1(lastDeviceTouchKey);
    try {
        PostgrestUpsertOptions upsert;
        upsert.onConflict = QStringLiteral("user_id,device_id");
        upsert.ignoreDuplicates = false;
        co_await m_client->from(devicesTable).upsert(payload, upsert).execute();
    } catch (...) {
        if (self) defaults().setText(key, ts + QLatin1Char(' ') + describe(std::current_exception()));
        co_return false;
    }
    if (self) defaults().setText(key, ts + QStringLiteral(" ok"));
    co_return true;
}

QCoro::Task<QList<FocusDeviceRow>> SupabaseSync::fetchDevices()
{
    assertMainThread();
    const auto rows = co_await m_client->from(devicesTable)
                          .select(QStringLiteral("device_id, name, model, app_version, last_seen_at"))
                          .order(QStringLiteral("last_seen_at"), PostgrestQuery::Order::Descending,
                                 PostgrestQuery::Nulls::Last)
                          .rows();
    co_return decodeRows<FocusDeviceRow>(rows);
}

} // namespace corvel
