#include "backend/KeychainAuthStorage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
    if (m_looked.contains(key) || !isPersistent()) {
        const auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) return std::nullopt;
        return *it;
    }
    m_looked.insert(key);

    auto promise = std::make_shared<std::promise<ReadOutcome>>();
    auto future = promise->get_future();
    QMetaObject::invokeMethod(m_worker, [service = m_service, key, promise] {
        auto* job = makeJob<QKeychain::ReadPasswordJob>(service, key);
        QObject::connect(job, &QKeychain::Job::finished, [job, promise](QKeychain::Job*) {
            ReadOutcome outcome;
            if (job->error() == QKeychain::NoError) {
                outcome.value = job->binaryData();
                outcome.answered = true;
            } else if (job->error() == QKeychain::EntryNotFound) {
                outcome.answered = true;
            }
            promise->set_value(outcome);
        });
        job->start();
    });

    // A service that is there but slow to answer is most likely asking the user first.
    if (future.wait_for(std::chrono::milliseconds(m_lookupTimeoutMs)) != std::future_status::ready) {
        m_state->fail(failureReason());
        return std::nullopt;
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
