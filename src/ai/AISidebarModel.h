#pragma once

#include "ai/AIAccountClient.h"
#include "ai/AIAccountSnapshot.h"
#include "ai/RefreshLoop.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace corvel {

class Clock;
class LocalAIRunner;

// The online rule of the sidebar: not revoked (any text counts), seen less than 45 s ago (a time
// in the future counts as seen).
bool isExecutorOnline(const AIExecutorInfo& executor, const QDateTime& now);
bool isConnectionUsable(const AIConnectionInfo& connection, const QDateTime& now);
bool canSelectConnection(const AIConnectionInfo& connection, const QDateTime& now);

// The AI card at the foot of the dashboard's sidebar and its panel: which AI is in use, whether
// it works and how much usage remains, with the connection and model choice.
class AISidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard window")

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString cardStatusText READ cardStatusText NOTIFY changed)
    Q_PROPERTY(bool statusWarning READ statusWarning NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(bool showsUsageBar READ showsUsageBar NOTIFY changed)
    Q_PROPERTY(double usageBarValue READ usageBarValue NOTIFY changed)
    Q_PROPERTY(bool usageBarLow READ usageBarLow NOTIFY changed)
    Q_PROPERTY(QString usageBarHelp READ usageBarHelp NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    // The backend in use has no AI service at all (the backend this computer runs): the card
    // says so and offers nothing to connect.
    Q_PROPERTY(bool serviceAbsent READ serviceAbsent NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowsVariant NOTIFY changed)
    Q_PROPERTY(bool hasPrimary READ hasPrimary NOTIFY changed)
    Q_PROPERTY(QString emptyUsageNote READ emptyUsageNote NOTIFY changed)
    Q_PROPERTY(QVariantList windows READ windowsVariant NOTIFY changed)
    Q_PROPERTY(QString observedText READ observedText NOTIFY changed)
    Q_PROPERTY(QUrl usagePage READ usagePage NOTIFY changed)
    Q_PROPERTY(QString localButtonTitle READ localButtonTitle NOTIFY changed)
    Q_PROPERTY(bool localButtonEnabled READ localButtonEnabled NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds reloadInterval{10'000};

    // What one connection row of the panel shows.
    struct Row {
        QString id;
        bool isCodex = false;
        QString providerName;
        QString stateText;
        bool isPrimary = false;
        bool selectable = false;
        QString executorName;
        bool showsModelPicker = false;
        QList<AIModelOption> modelOptions;
        int selectedModelIndex = -1;
        bool modelPickerEnabled = false;
        bool showsClaudeNote = false;

        bool operator==(const Row&) const = default;
    };

    // What one usage window row of the panel shows.
    struct WindowRow {
        QString caption;
        QString valueText;
        bool showsBar = false;
        double remainingPercent = 0;
        bool low = false;
        // Empty when the window has no reset time.
        QString resetText;

        bool operator==(const WindowRow&) const = default;
    };

    AISidebarModel(LocalAIRunner& runner, AIAccountClient client, const Clock& clock, QObject* parent = nullptr);

    // The card's task: reloads now and 10 s after each reply while on screen.
    Q_INVOKABLE void appear() { m_refresh.appear(); }
    Q_INVOKABLE void disappear() { m_refresh.disappear(); }
    void refreshTick() { m_refresh.tick(); }
    const QTimer& refreshTimer() const { return m_refresh.timer(); }

    Q_INVOKABLE void toggleExpanded() { setExpanded(!m_expanded); }
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void selectConnection(const QString& connectionId);
    Q_INVOKABLE void chooseModel(const QString& connectionId, const QString& model);
    Q_INVOKABLE void startLocalAI();

    QCoro::Task<void> reload();
    QCoro::Task<void> select(QString connectionId);
    QCoro::Task<void> setModel(QString connectionId, QString model);
    QCoro::Task<void> startLocalAIAndReload();

    const std::optional<AIAccountSnapshot>& snapshot() const { return m_snapshot; }
    std::optional<AIConnectionInfo> primaryConnection() const;

    QString title() const;
    QString statusLine() const;
    // The status line unless a failure is showing.
    QString cardStatusText() const;
    // The dot: orange when true, green otherwise.
    bool statusWarning() const;
    QString accessibleLabel() const;
    bool showsUsageBar() const;
    double usageBarValue() const;
    bool usageBarLow() const;
    QString usageBarHelp() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool busy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool serviceAbsent() const { return m_serviceAbsent; }
    QList<Row> rows() const;
    QVariantList rowsVariant() const;
    bool hasPrimary() const { return primaryConnection().has_value(); }
    QString emptyUsageNote() const;
    QList<WindowRow> windows() const;
    QVariantList windowsVariant() const;
    QString observedText() const;
    QUrl usagePage() const;
    QString localButtonTitle() const;
    bool localButtonEnabled() const;

Q_SIGNALS:
    void changed();
    // "연결 설정": the dashboard switches to its settings route.
    void settingsRequested();

private:
    QCoro::Task<void> perform(std::function<QCoro::Task<void>(const AIAccountClient&)> request);
    QDateTime now() const;

    LocalAIRunner& m_runner;
    AIAccountClient m_client;
    const Clock& m_clock;

    std::optional<AIAccountSnapshot> m_snapshot;
    bool m_expanded = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_serviceAbsent = false;

    RefreshLoop m_refresh;
};

} // namespace corvel
