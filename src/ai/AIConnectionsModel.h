#pragma once

#include "ai/AIAccountSnapshot.h"
#include "ai/AICommandRunner.h"
#include "ai/NodeRuntime.h"
#include "ai/RefreshLoop.h"
#include "platform/UrlOpener.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace corvel {

class LocalAIRunner;
class UserDefaults;

// One control at the right of a connection row.
struct AIConnectionControl {
    enum class Kind { Button, Text };
    Kind kind = Kind::Button;
    QString title;
    // The action a button starts: "select", "logout", "infer", "cancel_login" or "login".
    QString action;
    bool enabled = true;

    bool operator==(const AIConnectionControl&) const = default;
};

// What one connection row of the connections view shows.
struct AIConnectionRow {
    QString id;
    bool servedByCloud = false;
    QString providerName;
    bool isPrimary = false;
    QList<AIConnectionControl> controls;
    // Only for the primary connection.
    bool showsModelPicker = false;
    QList<AIModelOption> modelOptions;
    // -1 when the chosen model has no entry of its own.
    int selectedModelIndex = -1;
    bool modelPickerEnabled = false;
    QString executorLine;
    // Empty when the connection has no account label.
    QString accountLine;
    // Empty unless a Claude connection still has to log in.
    QString claudeNote;

    bool operator==(const AIConnectionRow&) const = default;

    static AIConnectionRow make(const AIConnectionInfo& connection, const std::optional<QString>& primaryId, bool busy);
    QVariantMap toVariant() const;
};

// The AI connections section of the settings and of the setup gate: lists the account's
// connections, logs them in and out, picks the primary one and its model, tests it, and switches
// the local runner on this machine. Every decision lives here; the view only lays it out.
class AIConnectionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the settings window and the setup gate")

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool accountEnabled READ accountEnabled NOTIFY changed)
    Q_PROPERTY(QString localToggleTitle READ localToggleTitle NOTIFY changed)
    Q_PROPERTY(bool localToggleEnabled READ localToggleEnabled NOTIFY changed)
    Q_PROPERTY(bool showsNodeNotice READ showsNodeNotice NOTIFY changed)
    Q_PROPERTY(QString nodeNoticeMessage READ nodeNoticeMessage NOTIFY changed)
    Q_PROPERTY(QString runnerMessage READ runnerMessage NOTIFY changed)
    Q_PROPERTY(bool showsEmptyHint READ showsEmptyHint NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowsVariant NOTIFY changed)
    Q_PROPERTY(bool loginPending READ loginPending NOTIFY changed)
    Q_PROPERTY(QString userCode READ userCode NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The backend in use has no AI service at all (the backend this computer runs).
    Q_PROPERTY(bool serviceAbsent READ serviceAbsent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool confirmationShown READ confirmationShown NOTIFY changed)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY changed)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY changed)
    // Logging out cuts the AI off on every device: its confirmation is destructive.
    Q_PROPERTY(bool confirmationDestructive READ confirmationDestructive NOTIFY changed)

public:
    using NodeDetector = std::function<QCoro::Task<NodeRuntime::Status>()>;

    static constexpr std::chrono::milliseconds reloadInterval{5000};

    AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults,
                       QObject* parent = nullptr);
    // An empty detector asks the real Node on this machine.
    AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults, NodeDetector detectNode,
                       QObject* parent = nullptr);
    // Tests: command polling without waits, fake Node detection, a recording URL opener.
    AIConnectionsModel(LocalAIRunner& runner, AIAccountClient client, UserDefaults& defaults, Sleeper sleep,
                       NodeDetector detectNode, UrlOpener& openUrl, QObject* parent = nullptr);
    ~AIConnectionsModel() override;

    // The view's task: on screen it detects Node once and reloads now and 5 s after each reply.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // One step of the reload loop; the timer calls it, tests call it directly.
    void refreshTick() { m_refresh.tick(); }
    const QTimer& refreshTimer() const { return m_refresh.timer(); }

    Q_INVOKABLE void toggleLocalAI();
    Q_INVOKABLE void recheckNode();
    Q_INVOKABLE void askConfirmation(const QString& kind, const QString& connectionId);
    Q_INVOKABLE void confirmPendingCommand();
    Q_INVOKABLE void dismissConfirmation();
    // A row button: "select", "infer", "cancel_login", or "logout"/"login" (which ask first).
    Q_INVOKABLE void trigger(const QString& action, const QString& connectionId);
    Q_INVOKABLE void chooseModel(const QString& connectionId, const QString& model);
    Q_INVOKABLE void openLoginPage();

    QCoro::Task<void> reloadAccount();
    QCoro::Task<void> select(QString connectionId);
    QCoro::Task<void> setModel(QString connectionId, QString model);
    QCoro::Task<void> runCommand(QString kind, QString connectionId);
    QCoro::Task<void> recheckNodeNow();
    // The toggle's switch-on path, awaited whole.
    QCoro::Task<void> startLocalAIAndReload();

    const std::optional<AIAccountSnapshot>& snapshot() const { return m_snapshot; }
    const std::optional<NodeRuntime::Status>& nodeStatus() const { return m_nodeStatus; }
    QList<AIConnectionRow> rows() const;
    std::optional<QUrl> loginURL() const { return m_loginURL; }
    std::optional<QString> confirmation() const { return m_confirmation; }
    std::optional<QString> target() const { return m_target; }

    // No snapshot yet and none refused: a refused first load shows its message alone, no spinner.
    bool loading() const { return !m_snapshot && !m_loadFailed; }
    bool isLoaded() const { return m_snapshot.has_value(); }
    bool accountEnabled() const { return m_snapshot && m_snapshot->enabled; }
    QString localToggleTitle() const;
    bool localToggleEnabled() const;
    bool showsNodeNotice() const;
    QString nodeNoticeMessage() const;
    QString runnerMessage() const;
    bool showsEmptyHint() const;
    QVariantList rowsVariant() const;
    bool loginPending() const { return m_userCode && m_loginURL; }
    QString userCode() const { return m_userCode.value_or(QString()); }
    QString message() const { return m_message.value_or(QString()); }
    bool serviceAbsent() const { return m_serviceAbsent; }
    bool busy() const { return m_busy; }
    bool confirmationShown() const { return m_confirmation.has_value(); }
    QString confirmationTitle() const;
    QString confirmationMessage() const;
    bool confirmationDestructive() const { return m_confirmation == QStringLiteral("logout"); }

Q_SIGNALS:
    void changed();

private:
    // The busy rule of selections and model changes: one at a time, reload after success.
    QCoro::Task<void> perform(std::function<QCoro::Task<void>(const AIAccountClient&)> request);
    void setBusy(bool busy);
    void setMessage(const QString& message);
    void clearLogin();

    LocalAIRunner& m_runner;
    AIAccountClient m_client;
    UserDefaults& m_defaults;
    Sleeper m_sleep;
    NodeDetector m_detectNode;
    UrlOpener& m_openUrl;

    std::optional<AIAccountSnapshot> m_snapshot;
    bool m_loadFailed = false;
    bool m_serviceAbsent = false;
    bool m_busy = false;
    std::optional<QString> m_message;
    std::optional<QUrl> m_loginURL;
    std::optional<NodeRuntime::Status> m_nodeStatus;
    std::optional<QString> m_userCode;
    std::optional<QString> m_loginConnectionId;
    std::optional<QString> m_confirmation;
    std::optional<QString> m_target;

    RefreshLoop m_refresh;
    bool m_detecting = false;
};

} // namespace corvel
