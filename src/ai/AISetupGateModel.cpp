#include "ai/AISetupGateModel.h"

#include "ai/AIConnectionsModel.h"
#include "core/Task.h"

#include <QPointer>

namespace corvel {

bool AISetupGateModel::isReady(const AIAccountSnapshot& snapshot)
{
    if (!snapshot.enabled || !snapshot.primaryConnectionId) return false;
    for (const auto& c : snapshot.connections) {
        if (c.id != *snapshot.primaryConnectionId) continue;
        if (c.status == QLatin1String("connected") && c.billingMode == QStringLiteral("subscription")
            && !c.executor.revokedAt)
            return true;
    }
    return false;
}

QCoro::Task<bool> AISetupGateModel::hasReadyConnection(ServerFunctionClient server)
{
    const AIAccountClient client(std::move(server), AIAccountCall::setupGate());
    std::optional<AIAccountSnapshot> snapshot;
    try {
        snapshot = co_await client.list();
    } catch (const AIServiceAbsentError&) {
        // Nothing to wait for: the backend on this machine serves no AI at all.
    }
    co_return !snapshot || isReady(*snapshot);
}

AISetupGateModel::AISetupGateModel(ServerFunctionClient server, AIConnectionsModel* connections,
                                   std::function<QCoro::Task<void>()> signOut, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_connections(connections)
    , m_signOut(std::move(signOut))
{
}

void AISetupGateModel::verifyAndContinue()
{
    if (m_checking) return;
    spawn(verify());
}

QCoro::Task<void> AISetupGateModel::verify()
{
    m_checking = true;
    Q_EMIT changed();
    QPointer self(this);
    std::optional<bool> ready;
    try {
        ServerFunctionClient server = m_server;
        ready = co_await hasReadyConnection(std::move(server));
    } catch (...) {
    }
    if (!self) co_return;
    if (!ready) {
        m_message = failedMessage;
    } else if (*ready) {
        Q_EMIT continued();
        if (!self) co_return;
    } else {
        m_message = notReadyMessage;
    }
    m_checking = false;
    Q_EMIT changed();
}

void AISetupGateModel::switchAccount()
{
    // The root view leaves the gate once the sign-out takes effect; a failure leaves it here.
    spawn(m_signOut());
}

QString AISetupGateModel::continueTitle() const
{
    return m_checking ? QStringLiteral("확인 중…") : QStringLiteral("연결 확인 후 시작하기");
}

} // namespace corvel
