#include "ai/AIExecutorStatusMonitor.h"

#include "backend/JsonRowReader.h"
#include "core/Task.h"

#include <QPointer>

namespace corvel {

std::optional<AIMonitorExecutor> AIMonitorExecutor::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIMonitorExecutor e{r.optionalText("revoked_at"), r.optionalText("last_seen_at")};
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<AIMonitorConnection> AIMonitorConnection::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIMonitorConnection c;
    c.id = r.requiredText("id");
    c.status = r.requiredText("status");
    const auto executor = AIMonitorExecutor::fromJson(r.requiredObject("ai_executors"));
    if (!r.ok() || !executor) return std::nullopt;
    c.executor = *executor;
    return c;
}

std::optional<AIMonitorSnapshot> AIMonitorSnapshot::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    AIMonitorSnapshot s;
    s.enabled = r.requiredBool("enabled");
    auto connections = readEach<AIMonitorConnection>(r.requiredArray("connections"));
    s.primaryConnectionId = r.optionalText("primaryConnectionId");
    if (!r.ok() || !connections) return std::nullopt;
    s.connections = std::move(*connections);
    return s;
}

AIExecutorStatusMonitor::AIExecutorStatusMonitor(ServerFunctionClient server, UserDefaults& defaults,
                                                 SystemNotifier* center, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_client(std::move(server), AIAccountCall::statusMonitor())
    , m_defaults(defaults)
    , m_center(center)
    , m_clock(clock)
{
    m_timer.setInterval(pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AIExecutorStatusMonitor::refreshInBackground);
}

void AIExecutorStatusMonitor::start()
{
    spawn([](QPointer<AIExecutorStatusMonitor> self) -> QCoro::Task<void> {
        co_await self->refresh();
        if (self) self->m_timer.start();
    }(this));
}

void AIExecutorStatusMonitor::refreshInBackground()
{
    spawn([](QPointer<AIExecutorStatusMonitor> self) -> QCoro::Task<void> {
        if (self) co_await self->refresh();
    }(this));
}

QCoro::Task<void> AIExecutorStatusMonitor::refresh()
{
    QPointer<AIExecutorStatusMonitor> self(this);
    std::optional<AIMonitorSnapshot> snapshot;
    try {
        snapshot = co_await fetchSnapshot();
    } catch (...) {
        // Nobody signed in, no network, a refused or unreadable reply: keep what was shown.
        co_return;
    }
    if (self) self->apply(*snapshot);
}

QCoro::Task<AIMonitorSnapshot> AIExecutorStatusMonitor::fetchSnapshot() const
{
    const QByteArray body = co_await m_client.post(AIAccountClient::listRequestBody());
    co_return decodeReply<AIMonitorSnapshot>(body);
}

AIState AIExecutorStatusMonitor::derive(const AIMonitorSnapshot& snapshot) const
{
    if (!snapshot.enabled) return AIState::Unknown;
    if (!snapshot.primaryConnectionId) return AIState::NoConnection;
    const AIMonitorConnection* primary = nullptr;
    for (const auto& c : snapshot.connections) {
        if (c.id == *snapshot.primaryConnectionId) {
            primary = &c;
            break;
        }
    }
    if (!primary || primary->executor.revokedAt) return AIState::NoConnection;

    const auto seen = primary->executor.lastSeenAt ? parseAITime(*primary->executor.lastSeenAt) : std::nullopt;
    // A last-seen time in the future counts as seen.
    if (!seen || seen->msecsTo(m_clock.now()) >= seenWithinMs) return AIState::Offline;
    return primary->status == QLatin1String("connected") ? AIState::Ok : AIState::Reconnect;
}

void AIExecutorStatusMonitor::apply(const AIMonitorSnapshot& snapshot)
{
    const AIState next = derive(snapshot);
    if (next != m_state) {
        m_state = next;
        Q_EMIT stateChanged();
    }
    if (next == AIState::Offline || next == AIState::Reconnect)
        trackOfflineEpisode(next);
    else
        m_defaults.remove(offlineEpisodeStartKey);
}

void AIExecutorStatusMonitor::trackOfflineEpisode(AIState state)
{
    const QDateTime now = m_clock.now();
    if (!m_defaults.contains(offlineEpisodeStartKey)) m_defaults.setDate(offlineEpisodeStartKey, now);
    const auto start = m_defaults.date(offlineEpisodeStartKey);
    if (!start) return;
    if (start->msecsTo(now) < alertEverySeconds * 1000) return;
    if (const auto notified = m_defaults.date(notifiedEpisodeDateKey);
        notified && notified->msecsTo(now) < alertEverySeconds * 1000)
        return;
    m_defaults.setDate(notifiedEpisodeDateKey, now);
    postOfflineNotification(state);
}

void AIExecutorStatusMonitor::postOfflineNotification(AIState state)
{
    if (!m_center) return;
    SystemNotification n;
    n.identifier = QStringLiteral("focus.ai.offline.") + QString::number(m_clock.now().toSecsSinceEpoch());
    n.title = QStringLiteral("AI가 멈춰 있어요");
    n.body = state == AIState::Offline ? QStringLiteral("이 컴퓨터에서 AI가 꺼져 있어 기록 정리가 멈췄어요")
                                       : QStringLiteral("AI 계정 연결이 끊겨 기록 정리가 멈췄어요");
    n.playsDefaultSound = true;
    m_center->post(n);
}

} // namespace corvel
