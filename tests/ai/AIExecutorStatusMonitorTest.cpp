#include "ai/AIExecutorStatusMonitor.h"
#include "backend/JsonRowReader.h"

#include "FakeSystemNotifier.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

AIMonitorSnapshot snapshotOf(const QString& json)
{
    const auto object = parseJsonObject(json.toUtf8());
    const auto snapshot = object ? AIMonitorSnapshot::fromJson(*object) : std::nullopt;
    if (!snapshot) throw std::runtime_error("unreadable test reply");
    return *snapshot;
}

// A primary connection with the given status whose executor was seen at `lastSeen`.
AIMonitorSnapshot primarySnapshot(const QString& status, const QString& lastSeen)
{
    return AIMonitorSnapshot{
        true, {{QStringLiteral("c1"), status, {std::nullopt, lastSeen}}}, QStringLiteral("c1")};
}

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest()
        : monitor(ServerFunctionClient(QUrl(QStringLiteral("http://127.0.0.1:9")),
                                       [] () -> QCoro::Task<QString> { co_return QStringLiteral("t"); }, &network),
                  defaults, &notifier, clock)
    {
    }

    QString seenAgo(qint64 ms) const { return clock.now().addMSecs(-ms).toString(Qt::ISODateWithMs); }
    AIMonitorSnapshot offline() const { return primarySnapshot(QStringLiteral("connected"), seenAgo(120'000)); }
    AIMonitorSnapshot reconnect() const { return primarySnapshot(QStringLiteral("connecting"), seenAgo(1'000)); }
    AIMonitorSnapshot ok() const { return primarySnapshot(QStringLiteral("connected"), seenAgo(1'000)); }

    QNetworkAccessManager network;
    ManualClock clock;
    UserDefaults defaults;
    test::FakeSystemNotifier notifier;
    AIExecutorStatusMonitor monitor;
};

} // namespace

TEST_F(MonitorTest, ApplyTable)
{
    const QString recent = seenAgo(10'000);
    struct Case {
        const char* name;
        AIMonitorSnapshot snapshot;
        AIState state;
    };
    const Case cases[] = {
        {"disabled wins over everything", {false, primarySnapshot("connected", recent).connections, QStringLiteral("c1")},
         AIState::Unknown},
        {"no primary named", {true, primarySnapshot("connected", recent).connections, std::nullopt}, AIState::NoConnection},
        {"primary not listed", {true, primarySnapshot("connected", recent).connections, QStringLiteral("c2")},
         AIState::NoConnection},
        {"empty list", {true, {}, QStringLiteral("c1")}, AIState::NoConnection},
        {"revoked, even empty text",
         {true, {{QStringLiteral("c1"), QStringLiteral("connected"), {QString(), recent}}}, QStringLiteral("c1")},
         AIState::NoConnection},
        {"never seen", primarySnapshot("connected", QString()), AIState::Offline},
        {"seen 44.9 s ago", primarySnapshot("connected", seenAgo(44'900)), AIState::Ok},
        {"seen exactly 45 s ago", primarySnapshot("connected", seenAgo(45'000)), AIState::Offline},
        {"seen in the future", primarySnapshot("connected", seenAgo(-600'000)), AIState::Ok},
        {"Z without fraction", primarySnapshot("connected", clock.now().addSecs(-5).toString(Qt::ISODate)), AIState::Ok},
        {"no T separator", primarySnapshot("connected", seenAgo(1000).replace(QLatin1Char('T'), QLatin1Char(' '))),
         AIState::Offline},
        {"no offset", primarySnapshot("connected", seenAgo(1000).chopped(1)), AIState::Offline},
        {"connecting", primarySnapshot("connecting", recent), AIState::Reconnect},
        {"status case differs", primarySnapshot("Connected", recent), AIState::Reconnect},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitor.derive(c.snapshot), c.state) << c.name;
    }
}

TEST_F(MonitorTest, FirstMatchingConnectionIsThePrimary)
{
    const auto snapshot = snapshotOf(QStringLiteral(R"({"enabled":true,"primaryConnectionId":"c1","connections":[
        {"id":"c1","status":"connecting","ai_executors":{"last_seen_at":"%1"}},
        {"id":"c1","status":"connected","ai_executors":{"last_seen_at":"%1"}}]})").arg(seenAgo(1000)));
    EXPECT_EQ(monitor.derive(snapshot), AIState::Reconnect);
}

TEST_F(MonitorTest, ReadingIgnoresOtherMembersButNotANullExecutor)
{
    EXPECT_NO_THROW(snapshotOf(QStringLiteral(
        R"({"enabled":true,"connections":[{"id":"a","status":"x","provider":5,"ai_executors":{}}]})")));
    for (const char* bad : {R"({"enabled":true,"connections":[{"id":"a","status":"x","ai_executors":null}]})",
                            R"({"enabled":true,"connections":[{"id":"a","status":"x"}]})",
                            R"({"enabled":true,"connections":[{"id":"a","ai_executors":{}}]})",
                            R"({"enabled":1,"connections":[]})", R"({"enabled":true})"}) {
        EXPECT_FALSE(AIMonitorSnapshot::fromJson(*parseJsonObject(bad))) << bad;
    }
}

TEST_F(MonitorTest, TenMinutesOfOutageAlertOnceTwentyMinutesTwice)
{
    int changes = 0;
    QObject::connect(&monitor, &AIExecutorStatusMonitor::stateChanged, [&] { ++changes; });
    const QDateTime start = clock.now();
    for (int minute = 0; minute <= 10; ++minute) {
        monitor.apply(offline());
        if (minute < 10) clock.advance(60);
    }
    EXPECT_EQ(monitor.state(), AIState::Offline);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].title, QStringLiteral("AI가 멈춰 있어요"));
    EXPECT_EQ(notifier.posted[0].body, QStringLiteral("이 컴퓨터에서 AI가 꺼져 있어 기록 정리가 멈췄어요"));
    EXPECT_EQ(notifier.posted[0].identifier,
              QStringLiteral("focus.ai.offline.%1").arg(start.addSecs(600).toSecsSinceEpoch()));
    EXPECT_EQ(defaults.date(AIExecutorStatusMonitor::notifiedEpisodeDateKey), start.addSecs(600));

    for (int minute = 11; minute <= 20; ++minute) {
        clock.advance(60);
        monitor.apply(offline());
    }
    EXPECT_EQ(notifier.posted.size(), 2);
    EXPECT_NE(notifier.posted[0].identifier, notifier.posted[1].identifier);
}

TEST_F(MonitorTest, EpisodeSpansOfflineAndReconnectAndTheAlertFollowsTheCrossingReply)
{
    monitor.apply(offline());
    const auto start = defaults.date(AIExecutorStatusMonitor::offlineEpisodeStartKey);
    ASSERT_TRUE(start);
    clock.advance(300);
    monitor.apply(reconnect());
    EXPECT_EQ(defaults.date(AIExecutorStatusMonitor::offlineEpisodeStartKey), start);
    clock.advance(300);
    monitor.apply(reconnect());
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted[0].body, QStringLiteral("AI 계정 연결이 끊겨 기록 정리가 멈췄어요"));
}

TEST_F(MonitorTest, OkClosesTheEpisodeAndTheNextOneWaitsAnotherTenMinutes)
{
    monitor.apply(offline());
    clock.advance(540);
    monitor.apply(ok());
    EXPECT_FALSE(defaults.contains(AIExecutorStatusMonitor::offlineEpisodeStartKey));
    clock.advance(60);
    monitor.apply(offline());
    clock.advance(540);
    monitor.apply(offline());
    EXPECT_TRUE(notifier.posted.isEmpty());
    clock.advance(60);
    monitor.apply(offline());
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(MonitorTest, UnknownAndNoConnectionCloseTheEpisodeToo)
{
    for (const auto& closing : {AIMonitorSnapshot{false, {}, std::nullopt}, AIMonitorSnapshot{true, {}, std::nullopt}}) {
        monitor.apply(offline());
        EXPECT_TRUE(defaults.contains(AIExecutorStatusMonitor::offlineEpisodeStartKey));
        monitor.apply(closing);
        EXPECT_FALSE(defaults.contains(AIExecutorStatusMonitor::offlineEpisodeStartKey));
    }
}

TEST_F(MonitorTest, RestartDuringOutage_AlertsAtOnceWhenTheLastAlertIsOldEnough)
{
    defaults.setDate(AIExecutorStatusMonitor::offlineEpisodeStartKey, clock.now().addSecs(-3600));
    defaults.setDate(AIExecutorStatusMonitor::notifiedEpisodeDateKey, clock.now().addSecs(-300));
    monitor.apply(offline());
    EXPECT_TRUE(notifier.posted.isEmpty());
    clock.advance(300);
    monitor.apply(offline());
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(MonitorTest, UnreadableStoredValuesCountAsNone)
{
    defaults.setText(AIExecutorStatusMonitor::offlineEpisodeStartKey, QStringLiteral("어제"));
    monitor.apply(offline());
    clock.advance(3600);
    monitor.apply(offline());
    EXPECT_TRUE(notifier.posted.isEmpty()) << "a start that is not a date never alerts";

    defaults.setDate(AIExecutorStatusMonitor::offlineEpisodeStartKey, clock.now().addSecs(-600));
    defaults.setText(AIExecutorStatusMonitor::notifiedEpisodeDateKey, QStringLiteral("방금"));
    monitor.apply(offline());
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST(AIExecutorStatusMonitorWithoutCenter, StillBooksTheAlertTime)
{
    QNetworkAccessManager network;
    ManualClock clock;
    UserDefaults defaults;
    AIExecutorStatusMonitor monitor(
        ServerFunctionClient(QUrl(QStringLiteral("http://127.0.0.1:9")),
                             []() -> QCoro::Task<QString> { co_return QString(); }, &network),
        defaults, nullptr, clock);
    const auto offline = primarySnapshot(QStringLiteral("connected"), QString());
    monitor.apply(offline);
    clock.advance(600);
    monitor.apply(offline);
    EXPECT_EQ(defaults.date(AIExecutorStatusMonitor::notifiedEpisodeDateKey), clock.now());
}
