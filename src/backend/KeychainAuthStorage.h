#pragma once

#include "backend/AuthStorage.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class QObject;

namespace corvel {

// Keeps the session in the desktop's secret service (through QtKeychain), never in a plain
// file. Reads are answered from memory after one bounded look-up per key (an answer that comes
// later is given to observe()'s callback); writes go to the secret service in order on a worker
// thread, so a keyring that asks the user first (a password for a new keyring) holds no window
// and no sign-in. When no secret service answers, or it does
// not keep the session, the session lives in memory for this run only and the user signs in
// again next time.
class KeychainAuthStorage final : public AuthStorage {
public:
    explicit KeychainAuthStorage(QString service = QStringLiteral("CorvelFocus"), int lookupTimeoutMs = 3000);
    ~KeychainAuthStorage() override;

    void store(const QString& key, const QByteArray& value) override;
    std::optional<QByteArray> retrieve(const QString& key) override;
    void remove(const QString& key) override;

    // Whether the desktop's secret service would keep a session now without asking the user
    // anything: its default collection is there and unlocked. Asks the service over the session
    // bus (starting it where the bus can) and never opens a window: no keyring, a locked one or
    // no answer within `timeoutMs` is false.
    static bool keepsWithoutAsking(int timeoutMs = 3000);

    // False once the secret service failed to answer or to keep a value; from then on nothing
    // leaves memory.
    bool isPersistent() const;
    SessionKeeping keeping() const override;
    void observe(QObject* context, std::function<void()> answered) override;

private:
    QString m_service;
    int m_lookupTimeoutMs;
    QHash<QString, QByteArray> m_cache;
    QSet<QString> m_looked;
    std::shared_ptr<struct KeychainState> m_state;
    QObject* m_worker = nullptr;
};

} // namespace corvel
