#include "backend/KeychainAuthStorage.h"

#include <QDeadlineTimer>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <chrono>
#include <future>

namespace corvel {

struct KeychainState {
    std::atomic<bool> persistent { true };
    std::atomic<int> pending { 0 };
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
    // Let queued writes (a sign-out's removal above all) reach the secret service.
    const QDeadlineTimer deadline(2000);
    while (m_state->pending.load() > 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

bool KeychainAuthStorage::isPersistent() const
{
    return m_state->persistent.load();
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

    if (future.wait_for(std::chrono::milliseconds(m_lookupTimeoutMs)) != std::future_status::ready) {
        m_state->persistent = false;
        return std::nullopt;
    }
    const auto outcome = future.get();
    if (!outcome.answered) {
        m_state->persistent = false;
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
    QMetaObject::invokeMethod(m_worker, [service = m_service, key, value, state = m_state] {
        auto* job = makeJob<QKeychain::WritePasswordJob>(service, key);
        job->setBinaryData(value);
        QObject::connect(job, &QKeychain::Job::finished, [job, state](QKeychain::Job*) {
            if (job->error() != QKeychain::NoError) state->persistent = false;
            --state->pending;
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
        QObject::connect(job, &QKeychain::Job::finished, [state](QKeychain::Job*) { --state->pending; });
        job->start();
    });
}

} // namespace corvel
