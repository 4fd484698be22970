#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace corvel {

// Where the backend client keeps its sign-in session. Reads are synchronous: the client answers
// "who is signed in" at construction without touching the network.
class AuthStorage {
public:
    virtual ~AuthStorage() = default;
    virtual void store(const QString& key, const QByteArray& value) = 0;
    virtual std::optional<QByteArray> retrieve(const QString& key) = 0;
    virtual void remove(const QString& key) = 0;
    // True when the session ought to outlive this run but cannot: the store that would keep it
    // (the desktop's secret service) did not answer. Stores that keep nothing by choice say false.
    virtual bool cannotKeepSession() const { return false; }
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
