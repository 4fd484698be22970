#pragma once

#include "ai/AIAccountClient.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "platform/SystemNotifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace corvel {

// The part of the "list" reply the monitor reads; stricter members elsewhere do not matter here.
struct AIMonitorExecutor {
    std::optional<QString> revokedAt;
    std::optional<QString> lastSeenAt;

    bool operator==(const AIMonitorExecutor&) const = default;
    static std::optional<AIMonitorExecutor> fromJson(const QJsonObject& json);
};

struct AIMonitorConnection {
    QString id;
    QString status;
    AIMonitorExecutor executor;

    bool operator==(const AIMonitorConnection&) const = default;
    static std::optional<AIMonitorConnection> fromJson(const QJsonObject& json);
};

struct AIMonitorSnapshot {
    bool enabled = false;
    QList<AIMonitorConnection> connections;
    std::optional<QString> primaryConnectionId;

    bool operator==(const AIMonitorSnapshot&) const = default;
    static std::optional<AIMonitorSnapshot> fromJson(const QJsonObject& json);
};

// Whether the AI that tidies the user's records is working: polls the account at start and every
// 60 s, publishes the state, and alerts when an outage has lasted 10 minutes, and again every
// 10 minutes while it lasts. The outage's start survives a restart in the user defaults.
class AIExecutorStatusMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(AIState state READ state NOTIFY stateChanged)

public:
    enum class AIState { Unknown, NoConnection, Offline, Reconnect, Ok };
    Q_ENUM(AIState)

    static inline const QString offlineEpisodeStartKey = QStringLiteral("focus.aiExec.offlineEpisodeStart");
    static inline const QString notifiedEpisodeDateKey = QStringLiteral("focus.aiExec.notifiedEpisodeDate");
    static constexpr int pollIntervalMs = 60'000;
    static constexpr qint64 seenWithinMs = 45'000;
    static constexpr qint64 alertEverySeconds = 600;

    // `center` may be null: then no alert is shown, but its time is still booked.
    AIExecutorStatusMonitor(ServerFunctionClient server, UserDefaults& defaults, SystemNotifier* center,
                            Clock& clock = Clock::system(), QObject* parent = nullptr);

    AIState state() const { return m_state; }
    bool isStarted() const { return m_timer.isActive(); }

    // Polls at once, then every 60 s for the rest of the run.
    void start();
    // The timer's tick.
    void refreshInBackground();
    // One poll; never fails: a poll that gets no readable reply changes nothing.
    QCoro::Task<void> refresh();
    QCoro::Task<AIMonitorSnapshot> fetchSnapshot() const;
    void apply(const AIMonitorSnapshot& snapshot);
    AIState derive(const AIMonitorSnapshot& snapshot) const;

Q_SIGNALS:
    void stateChanged();

private:
    void trackOfflineEpisode(AIState state);
    void postOfflineNotification(AIState state);

    AIAccountClient m_client;
    UserDefaults& m_defaults;
    SystemNotifier* m_center;
    Clock& m_clock;
    QTimer m_timer;
    AIState m_state = AIState::Unknown;
};

using AIState = AIExecutorStatusMonitor::AIState;

} // namespace corvel
