#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace corvel {

// Whether the session outlives this run of the program.
enum class SessionKeeping {
    kept, // kept by its store, or by choice not kept at all
    noService, // no secret service answered: the session lives in memory only
    refused, // a secret service answered but did not keep it (its window cancelled, a locked keyring)
};

// Where the backend client keeps its sign-in session. Reads are synchronous: the client answers
// "who is signed in" at construction without touching the network.
class AuthStorage {
public:
    virtual ~AuthStorage() = default;
    virtual void store(const QString& key, const QByteArray& value) = 0;
    virtual std::optional<QByteArray> retrieve(const QString& key) = 0;
    virtual void remove(const QString& key) = 0;
    // Whether the session ought to outlive this run but cannot, and why: the store that would
    // keep it (the desktop's secret service) did not answer or did not keep it. Stores that keep
    // nothing by choice say kept.
    virtual SessionKeeping keeping() const { return SessionKeeping::kept; }
    bool cannotKeepSession() const { return keeping() != SessionKeeping::kept; }
    // `answered` runs on `context`'s thread each time the store answers late: a write, after
    // any window the store showed meanwhile (a keyring asking for a password), or a look-up that
    // retrieve() stopped waiting for, whose value retrieve() then gives; keeping() may have
    // changed. Another call replaces it; a null `answered` ends it for `context`. Stores that
    // answer at once never call it.
    virtual void observe(QObject* /*context*/, std::function<void()> /*answered*/) {}
    // The owner-only file the session is kept in, when a file keeps it rather than a secret
    // service or memory; empty otherwise.
    virtual QString sessionFile() const { return {}; }
};

// Keeps nothing: for owners that take the user from elsewhere.
class EmptyAuthStorage final : public AuthStorage {
public:
    void store(const QString&, const QByteArray&) override {}
    std::optional<QByteArray> retrieve(const QString&) override { return std::nullopt; }
    void remove(const QString&) override {}
};

// Keeps the session for the life of the process only.
class MemoryAuthStorage final : public AuthStorage {
public:
    void store(const QString& key, const QByteArray& value) override { m_values.insert(key, value); }
    std::optional<QByteArray> retrieve(const QString& key) override
    {
        const auto it = m_values.constFind(key);
        if (it == m_values.constEnd()) return std::nullopt;
        return *it;
    }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QByteArray> m_values;
};

} // namespace corvel
