#include "ai/AIAccountSnapshot.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvel;

namespace {

using Window = AITelemetry::Window;

Window window(QString id, QString label, double used, std::optional<double> minutes = std::nullopt,
              std::optional<double> resetsAt = std::nullopt)
{
    return Window{std::move(id), std::move(label), used, minutes, resetsAt};
}

AIConnectionInfo telemetryConnection(QString provider, QList<Window> windows, std::optional<QString> model = std::nullopt,
                            QString observedAt = QStringLiteral("2026-01-01T00:00:00Z"))
{
    AIConnectionInfo c;
    c.id = QStringLiteral("c1");
    c.provider = std::move(provider);
    c.status = QStringLiteral("connected");
    c.selectedModel = std::move(model);
    c.telemetry = AITelemetry{{}, AITelemetry::Usage{std::move(observedAt), std::move(windows)}};
    return c;
}

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC); // 2026-01-01T00:00:00Z

} // namespace

TEST(AITelemetry, RemainingTextTable)
{
    const std::pair<double, const char*> cases[] = {
        {26.5, "73% 남음"}, {0, "100% 남음"}, {-5, "100% 남음"}, {120, "0% 남음"},
        {100.0, "0% 남음"}, {99.99, "0% 남음"}, {99.6, "0% 남음"}, {26.1, "73% 남음"},
    };
    for (const auto& [used, text] : cases) {
        EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("b"), used).remainingText(), QString::fromUtf8(text))
            << used;
    }
}

TEST(AITelemetry, CaptionTable)
{
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "Claude · 한도"}, {59.9, "Claude · 59분"}, {45.5, "Claude · 45분"},
        {60, "Claude · 1시간"}, {90, "Claude · 1시간"}, {300, "Claude · 5시간"}, {1439, "Claude · 23시간"},
        {1440, "Claude · 1일"}, {2000, "Claude · 1일"}, {10080, "Claude · 7일"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("Claude"), 0, minutes).caption(), QString::fromUtf8(text));
    }
    EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("codex"), 0, 300).caption(), QStringLiteral("Codex · 5시간"));
    EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("Codex"), 0, 300).caption(), QStringLiteral("Codex · 5시간"));
    EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("codex "), 0).caption(), QStringLiteral("codex  · 한도"));
}

TEST(AITelemetry, ResetAtNowCountsAsReset)
{
    const double nowSeconds = now.toSecsSinceEpoch();
    const Window w = window(QStringLiteral("a"), QStringLiteral("b"), 40, 300, nowSeconds);
    EXPECT_TRUE(w.hasReset(now));
    EXPECT_EQ(w.valueText(now), QStringLiteral("갱신 대기"));
    EXPECT_FALSE(w.hasReset(now.addMSecs(-1)));
    EXPECT_EQ(w.valueText(now.addMSecs(-1)), QStringLiteral("60% 남음"));
    EXPECT_FALSE(window(QStringLiteral("a"), QStringLiteral("b"), 40).hasReset(now));
}

// The reset time reads as an abbreviated date with the short time in Korean time, whatever
// zone the machine is in: 2025-12-31 16:00 UTC is already New Year's Day in Korea.
TEST(AITelemetry, ResetText_AbbreviatedDateInKoreanTime)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "America/Los_Angeles");
    const double instant = QDateTime(QDate(2025, 12, 31), QTime(16, 0), QTimeZone::utc()).toSecsSinceEpoch();
    EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("b"), 40, 300, instant).resetText(),
              QStringLiteral("초기화 2026년 1월 1일 오전 1:00"));
    const double afternoon = QDateTime(QDate(2026, 3, 4), QTime(5, 30), QTimeZone::utc()).toSecsSinceEpoch();
    EXPECT_EQ(window(QStringLiteral("a"), QStringLiteral("b"), 40, 300, afternoon).resetText(),
              QStringLiteral("초기화 2026년 3월 4일 오후 2:30"));
    if (saved.isNull()) qunsetenv("TZ"); else qputenv("TZ", saved);
}

TEST(AITelemetry, ShownWindow_ClaudeTakesTheTightestLiveWindowFirstOnTies)
{
    const auto c = telemetryConnection(QStringLiteral("claude"),
                              {window(QStringLiteral("w1"), QStringLiteral("5시간"), 30),
                               window(QStringLiteral("w2"), QStringLiteral("주간"), 80),
                               window(QStringLiteral("w3"), QStringLiteral("리셋됨"), 99, 60, now.toSecsSinceEpoch())});
    EXPECT_EQ(c.shownUsageWindow(now)->id, QStringLiteral("w2"));
    EXPECT_EQ(c.shownUsageWindow(now)->remainingText(), QStringLiteral("20% 남음"));

    const auto tie = telemetryConnection(QStringLiteral("claude"), {window(QStringLiteral("first"), QStringLiteral("a"), 100),
                                                           window(QStringLiteral("second"), QStringLiteral("b"), 150)});
    EXPECT_EQ(tie.shownUsageWindow(now)->id, QStringLiteral("first"));
}

TEST(AITelemetry, ShownWindow_CodexFollowsTheChosenModelFamily)
{
    const QList<Window> windows{window(QStringLiteral("codex:primary"), QStringLiteral("codex"), 10),
                                window(QStringLiteral("other"), QStringLiteral("GPT Spark 한도"), 5)};
    EXPECT_EQ(telemetryConnection(QStringLiteral("codex"), windows, QStringLiteral("gpt-spark-mini")).shownUsageWindow(now)->id,
              QStringLiteral("other"));
    // The model test is case-sensitive while the label test is not.
    EXPECT_EQ(telemetryConnection(QStringLiteral("codex"), windows, QStringLiteral("GPT-SPARK")).shownUsageWindow(now)->id,
              QStringLiteral("codex:primary"));
    EXPECT_EQ(telemetryConnection(QStringLiteral("codex"), windows).shownUsageWindow(now)->id, QStringLiteral("codex:primary"));
    EXPECT_FALSE(telemetryConnection(QStringLiteral("codex"), {window(QStringLiteral("Codex:x"), QStringLiteral("a"), 1)})
                     .shownUsageWindow(now));
    AIConnectionInfo none = telemetryConnection(QStringLiteral("claude"), {});
    none.telemetry.reset();
    EXPECT_FALSE(none.shownUsageWindow(now));
}

TEST(AITelemetry, StalenessAndObservedTime)
{
    struct Case {
        const char* observedAt;
        qint64 ageMs;
        bool stale;
    };
    const Case cases[] = {
        {"2026-01-01T00:00:00Z", 180'000, false},
        {"2026-01-01T00:00:00Z", 180'001, true},
        {"2026-01-01T00:00:00Z", -60'000, false},
        {"2026-01-01T09:00:00.123+09:00", 10'000, false},
        {"2026-01-01 00:00:00", 0, true},
        {"", 0, true},
    };
    for (const auto& c : cases) {
        const auto conn = telemetryConnection(QStringLiteral("claude"), {}, std::nullopt, QString::fromUtf8(c.observedAt));
        EXPECT_EQ(conn.isUsageStale(now.addMSecs(c.ageMs)), c.stale) << c.observedAt << " " << c.ageMs;
    }
    const auto conn = telemetryConnection(QStringLiteral("claude"), {});
    EXPECT_TRUE(conn.observedText(now).endsWith(QStringLiteral(" 확인")));
    EXPECT_TRUE(conn.observedText(now.addSecs(181)).endsWith(QStringLiteral(" 확인 · 이전 조회값")));
}

TEST(AITelemetry, NullTelemetry_HasNoWindowIsStaleAndOffersTheChosenModel)
{
    AIConnectionInfo c = telemetryConnection(QStringLiteral("claude"), {}, QStringLiteral("opus"));
    c.telemetry.reset();
    EXPECT_FALSE(c.shownUsageWindow(now));
    EXPECT_TRUE(c.isUsageStale(now));
    EXPECT_EQ(c.emptyUsageNote(), QStringLiteral("Claude 응답을 받으면 제공된 한도를 표시해요."));
    EXPECT_EQ(c.modelOptions(), (QList<AIModelOption>{{QStringLiteral("기본 모델"), QString()},
                                                      {QStringLiteral("opus"), QStringLiteral("opus")}}));
    c.provider = QStringLiteral("Claude");
    EXPECT_EQ(c.emptyUsageNote(), QStringLiteral("AI에서 사용량을 조회하고 있어요."));
}

TEST(AITelemetry, ModelOptions_AppendAnUnlistedChoiceOnce)
{
    AIConnectionInfo c = telemetryConnection(QStringLiteral("codex"), {}, QStringLiteral("custom"));
    c.telemetry->models = {{QStringLiteral("a"), QStringLiteral("A")}, {QStringLiteral("b"), QStringLiteral("B")}};
    EXPECT_EQ(c.modelOptions(), (QList<AIModelOption>{{QStringLiteral("기본 모델"), QString()},
                                                      {QStringLiteral("A"), QStringLiteral("a")},
                                                      {QStringLiteral("B"), QStringLiteral("b")},
                                                      {QStringLiteral("custom"), QStringLiteral("custom")}}));
    c.selectedModel = QStringLiteral("b");
    EXPECT_EQ(c.modelOptions().size(), 3);
}

TEST(AITelemetry, ParseAITimeAndUsagePages)
{
    EXPECT_EQ(parseAITime(QStringLiteral("2026-01-01T00:00:00Z")), now);
    EXPECT_EQ(parseAITime(QStringLiteral("2026-01-01T09:00:00.250+09:00")), now.addMSecs(250));
    EXPECT_FALSE(parseAITime(QStringLiteral("2026-01-01T00:00:00")));
    EXPECT_EQ(usagePageAddress(QStringLiteral("claude")).path(), QStringLiteral("/settings/usage"));
    EXPECT_EQ(usagePageAddress(QStringLiteral("codex")).path(), QStringLiteral("/codex/settings/usage"));
    EXPECT_EQ(usagePageAddress(QStringLiteral("Claude")), usagePageAddress(QStringLiteral("codex")));
    EXPECT_EQ(usagePageAddress(QStringLiteral("claude")).scheme(), QStringLiteral("https"));
}
