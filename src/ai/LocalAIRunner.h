#pragma once

#include "ai/AIError.h"
#include "ai/NodeRuntime.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace corvel {

class SupabaseSync;
class UserDefaults;

// Where the runner looks and what it asks of the machine; tests replace each piece.
struct LocalAIRunnerEnvironment {
    std::function<QCoro::Task<NodeRuntime::Status>()> detectNode;
    // The runner script as a file Node can run; none when the app's resource is missing.
    std::function<std::optional<QString>()> runnerScript;
    // The application data folder ($XDG_DATA_HOME/CorvelFocus); created when missing.
    QString applicationDataFolder;
    QStringList codexCandidates;
    QStringList claudeCandidates;
    // The name this machine registers under; none: "내 Mac".
    std::function<std::optional<QString>()> computerName;
    QNetworkAccessManager* network = nullptr;

    // The running machine and the app's own resources.
    static LocalAIRunnerEnvironment system();
};

// Lets this machine serve the signed-in user's AI account as an executor: registers it once per
// user through "ai-account", keeps the identity in the private executor file and runs the runner
// script under Node for as long as the app runs and the user wants it.
class LocalAIRunner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One runner, owned by the dashboard environment")

    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)

public:
    static inline const QString enabledKey = QStringLiteral("focus.localAI.enabled");
    static inline const QString launchedMessage
        = QStringLiteral("Focus가 실행되는 동안 모바일에서도 이 컴퓨터의 AI를 사용할 수 있어요.");
    static inline const QString endedMessage
        = QStringLiteral("AI가 종료됐어요. Node 버전과 이전 AI 종료 상태를 확인해 주세요.");
    static inline const QString missingResourceMessage
        = QStringLiteral("AI 리소스를 찾지 못했어요. 앱을 다시 받아 주세요.");
    static inline const QString cannotRunMessage = QStringLiteral("이 컴퓨터에서 AI를 돌릴 수 없어요.");
    static inline const QString runnerPath = QStringLiteral("/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:/usr/bin:/bin");

    LocalAIRunner(SupabaseSync& sync, UserDefaults& defaults, QObject* parent = nullptr);
    LocalAIRunner(SupabaseSync& sync, UserDefaults& defaults, LocalAIRunnerEnvironment environment,
                  QObject* parent = nullptr);
    ~LocalAIRunner() override;

    bool running() const { return m_running; }
    bool busy() const { return m_busy; }
    std::optional<QString> message() const { return m_message; }
    QString messageText() const { return m_message.value_or(QString()); }
    bool hasProcess() const { return m_process != nullptr; }
    // The runner's process id while it exists, else 0.
    qint64 processId() const;

    // Registers when needed and launches the runner; publishes the outcome, never throws.
    QCoro::Task<void> start();
    QCoro::Task<void> startIfEnabled();
    // The user's stop, sign-out and quit: asks the runner to end and shows it stopped at once.
    // An end asked for here is not reported as a failure.
    void stop();

    Q_INVOKABLE void requestStart();

    static AIError localAIError(const QString& description)
    {
        return AIError(AIError::Domain::CorvelLocalAI, description);
    }

Q_SIGNALS:
    void runningChanged();
    void busyChanged();
    void messageChanged();

private:
    QCoro::Task<QJsonObject> registerMac(QString accessToken);
    QCoro::Task<void> launch(QString nodePath, QString scriptPath, QString executorFile);
    void processDidTerminate(QProcess* process, bool failed);
    void onSignedInChanged();
    void setRunning(bool running);
    void setBusy(bool busy);
    void setMessage(const QString& message);

    SupabaseSync& m_sync;
    UserDefaults& m_defaults;
    LocalAIRunnerEnvironment m_environment;

    bool m_running = false;
    bool m_busy = false;
    std::optional<QString> m_message;
    QPointer<QProcess> m_process;
    bool m_stopRequested = false;
};

} // namespace corvel
