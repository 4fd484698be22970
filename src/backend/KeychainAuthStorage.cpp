#include "backend/KeychainAuthStorage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace corvel {

struct KeychainState {
    std::atomic<SessionKeeping> keeping { SessionKeeping::kept };
    std::atomic<int> pending { 0 };

    // Values of look-ups that answered after retrieve() stopped waiting, until it takes them;
    // none for a key written or removed meanwhile, whose answer is out of date.
    std::mutex lateLock;
    QHash<QString, QByteArray> late;
    QSet<QString> settled;

    void settle(const QString& key)
    {
        const std::lock_guard lock(lateLock);
        settled.insert(key);
        late.remove(key);
    }

    // The first failure decides: what failed later failed because of it.
    void fail(SessionKeeping why)
    {
        SessionKeeping kept = SessionKeeping::kept;
        keeping.compare_exchange_strong(kept, why);
    }

    // From any thread: the observer's callback, on its context's thread.
    void answered()
    {
        const std::lock_guard lock(observerLock);
        if (context) QMetaObject::invokeMethod(context, observer, Qt::QueuedConnection);
    }

    std::mutex observerLock;
    QObject* context = nullptr;
    std::function<void()> observer;
};

namespace {

// QtKeychain's job queue is a process-wide object bound to the thread that first used it, so
// every storage shares one worker thread that lives as long as the process.
QObject* keychainContext()
{
    static QObject* context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        auto* object = new QObject;
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return context;
}

// Why the secret service kept nothing: QtKeychain says "other error" for a service that is not
// there and for a keyring window the user cancelled alike, so the bus tells them apart. On a
// thread of Qt's (QtKeychain may answer on one of the secret service library's own).
SessionKeeping failureReason()
{
    const QString name = QStringLiteral("org.freedesktop.secrets");
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus && (bus->isServiceRegistered(name).value() || bus->activatableServiceNames().value().contains(name)))
        return SessionKeeping::refused;
    return SessionKeeping::noService;
}

struct ReadOutcome {
    std::optional<QByteArray> value;
    bool answered = false; // the secret service gave a definite answer (found or not found)
};

template <typename JobType>
JobType* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobType(service);
    job->setAutoDelete(true);
    // Never the plain-text settings file: a missing secret service means memory only.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainAuthStorage::KeychainAuthStorage(QString service, int lookupTimeoutMs)
    : m_service(std::move(service))
    , m_lookupTimeoutMs(lookupTimeoutMs)
    , m_state(std::make_shared<KeychainState>())
    , m_worker(keychainContext())
{
}

KeychainAuthStorage::~KeychainAuthStorage()
{
    observe(nullptr, {});
    // Let queued writes (a sign-out's removal above all) reach the secret service.
    const QDeadlineTimer deadline(2000);
    while (m_state->pending.load() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

bool KeychainAuthStorage::keepsWithoutAsking(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    // Where QtKeychain keeps secrets: the collection behind the "default" alias. A fresh profile
    // has none, and the first write would ask for a new keyring's password.
    QDBusMessage alias = QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/secrets"),
                                                        QStringLiteral("org.freedesktop.Secret.Service"),
                                                        QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage aliasReply = bus.call(alias, QDBus::Block, timeoutMs);
    if (aliasReply.type() != QDBusMessage::ReplyMessage || aliasReply.arguments().isEmpty()) return false;
    const QString collection = qvariant_cast<QDBusObjectPath>(aliasReply.arguments().constFirst()).path();
    if (collection.isEmpty() || collection == u"/") return false;
    QDBusMessage locked = QDBusMessage::createMethodCall(name, collection, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage lockedReply = bus.call(locked, QDBus::Block, timeoutMs);
    if (lockedReply.type() != QDBusMessage::ReplyMessage || lockedReply.arguments().isEmpty()) return false;
    const QVariant value = qvariant_cast<QDBusVariant>(lockedReply.arguments().constFirst()).variant();
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

bool KeychainAuthStorage::isPersistent() const
{
    return keeping() == SessionKeeping::kept;
}

SessionKeeping KeychainAuthStorage::keeping() const
{
    return m_state->keeping.load();
}

void KeychainAuthStorage::observe(QObject* context, std::function<void()> answered)
{
    const std::lock_guard lock(m_state->observerLock);
    if (!answered) {
        if (!context || m_state->context == context) {
            m_state->context = nullptr;
            m_state->observer = {};
        }
        return;
    }
    m_state->context = context;
    m_state->observer = std::move(answered);
}

std::optional<QByteArray> KeychainAuthStorage::retrieve(const QString& key)
{
    {
        const std::lock_guard lock(m_state->lateLock);
        if (const auto late = m_state->late.take(key); !late.isNull()) m_cache.insert(key, late);
    }
    if (m_looked.contains(key) || !isPersistent()) {
        const auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) return std::nullopt;
        return *it;
    }
    m_looked.insert(key);

    auto promise = std::make_shared<std::promise<ReadOutcome>>();
    auto future = promise->get_future();
    // Set once retrieve() has stopped waiting: the answer is then kept for a later call.
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, service = m_service, key, promise, abandoned, state = m_state] {
        auto* job = makeJob<QKeychain::ReadPasswordJob>(service, key);
        QObject::connect(job, &QKeychain::Job::finished, [job, worker, key, promise, abandoned, state](QKeychain::Job*) {
            ReadOutcome outcome;
            if (job->error() == QKeychain::NoError) {
                outcome.value = job->binaryData();
                outcome.answered = true;
            } else if (job->error() == QKeychain::EntryNotFound) {
                outcome.answered = true;
            }
            promise->set_value(outcome);
            if (!abandoned->load()) return;
            QMetaObject::invokeMethod(worker, [outcome, key, state] {
                if (!outcome.answered) state->fail(failureReason());
                if (outcome.value) {
                    const std::lock_guard lock(state->lateLock);
                    if (!state->settled.contains(key)) state->late.insert(key, *outcome.value);
                }
                state->answered();
            });
        });
        job->start();
    });

    // A loaded machine, or a keyring asking to be unlocked, can take longer than the start may
    // wait: the answer counts when it comes (see observe()).
    if (future.wait_for(std::chrono::milliseconds(m_lookupTimeoutMs)) != std::future_status::ready) {
        abandoned->store(true);
        if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
        abandoned->store(false);
    }
    const auto outcome = future.get();
    if (!outcome.answered) {
        m_state->fail(failureReason());
        return std::nullopt;
    }
    if (outcome.value) m_cache.insert(key, *outcome.value);
    return outcome.value;
}

void KeychainAuthStorage::store(const QString& key, const QByteArray& value)
{
    m_state->settle(key);
    m_cache.insert(key, value);
    m_looked.insert(key);
    if (!isPersistent()) return;
    ++m_state->pending;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, service = m_service, key, value, state = m_state] {
        auto* job = makeJob<QKeychain::WritePasswordJob>(service, key);
        job->setBinaryData(value);
        QObject::connect(job, &QKeychain::Job::finished, [job, worker, state](QKeychain::Job*) {
            const bool failed = job->error() != QKeychain::NoError;
            QMetaObject::invokeMethod(worker, [failed, state] {
                if (failed) state->fail(failureReason());
                --state->pending;
                state->answered();
            });
        });
        job->start();
    });
}

void KeychainAuthStorage::remove(const QString& key)
{
    m_state->settle(key);
    m_cache.remove(key);
    m_looked.insert(key);
    // Removal is tried even after a failed write: an older copy may still sit in the service.
    ++m_state->pending;
    QMetaObject::invokeMethod(m_worker, [service = m_service, key, state = m_state] {
        auto* job = makeJob<QKeychain::DeletePasswordJob>(service, key);
        QObject::connect(job, &QKeychain::Job::finished, [state](QKeychain::Job*) {
            --state->pending;
            state->answered();
        });
        job->start();
    });
}

} // namespace corvel
