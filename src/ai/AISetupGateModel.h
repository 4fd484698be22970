#pragma once

#include "ai/AIAccountClient.h"
#include "ai/AIAccountSnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace corvel {

class AIConnectionsModel;

// The gate the dashboard shows until the account's AI is ready, and the readiness test that the
// root view and onboarding run too.
class AISetupGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard window")

    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(QString continueTitle READ continueTitle NOTIFY changed)
    Q_PROPERTY(corvel::AIConnectionsModel* connections READ connections CONSTANT)

public:
    static inline const QString failedMessage
        = QStringLiteral("연결을 확인하지 못했어요. 인터넷 연결을 확인하고 다시 시도해 주세요.");
    static inline const QString notReadyMessage = QStringLiteral("AI를 연결한 뒤 ‘이 AI 사용’을 선택해 주세요.");

    // The account has a primary connection that is connected, billed by subscription and not
    // revoked. The executor's last-seen time does not matter here.
    static bool isReady(const AIAccountSnapshot& snapshot);
    // One "list" answered with exactly 200; throws on any failure. The backend on this machine
    // without an AI service counts as ready: nothing would ever become ready there.
    static QCoro::Task<bool> hasReadyConnection(ServerFunctionClient server);

    // `signOut` ends the session; its failure is ignored.
    AISetupGateModel(ServerFunctionClient server, AIConnectionsModel* connections,
                     std::function<QCoro::Task<void>()> signOut, QObject* parent = nullptr);

    Q_INVOKABLE void verifyAndContinue();
    Q_INVOKABLE void switchAccount();
    QCoro::Task<void> verify();

    bool checking() const { return m_checking; }
    std::optional<QString> message() const { return m_message; }
    QString messageText() const { return m_message.value_or(QString()); }
    QString continueTitle() const;
    AIConnectionsModel* connections() const { return m_connections; }

Q_SIGNALS:
    void changed();
    // The readiness test passed: the dashboard replaces the gate.
    void continued();

private:
    ServerFunctionClient m_server;
    AIConnectionsModel* m_connections;
    std::function<QCoro::Task<void>()> m_signOut;
    bool m_checking = false;
    std::optional<QString> m_message;
};

} // namespace corvel
