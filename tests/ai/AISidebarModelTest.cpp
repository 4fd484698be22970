#include "ai/AISidebarModel.h"

#include "AIFixture.h"
#include "RunSync.h"

#include "core/Clock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);

QString secondsAgo(qint64 seconds)
{
    return t0.addSecs(-seconds).toString(Qt::ISODate);
}

QJsonObject windowJson(const QString& id, const QString& label, double used, std::optional<double> resetsAt = {})
{
    QJsonObject w{{"id", id}, {"label", label}, {"usedPercent", used}, {"windowMinutes", 300}};
    if (resetsAt) w["resetsAt"] = *resetsAt;
    return w;
}

struct Connection {
    QString id = "c1";
    QString provider = "codex";
    QString status = "connected";
    QJsonValue billing = "subscription";
    QJsonValue lastSeen = secondsAgo(10);
    QJsonValue revoked = QJsonValue();
    QJsonArray windows = QJsonArray();
    bool telemetry = true;
    QJsonValue observedAt = secondsAgo(30);

    QJsonObject json() const
    {
        QJsonObject executor{{"name", "작업용 PC"}, {"location", "mac"}, {"last_seen_at", lastSeen}, {"revoked_at", revoked}};
        QJsonObject c{{"id", id}, {"provider", provider}, {"status", status}, {"billing_mode", billing}, {"ai_executors", executor}};
        if (telemetry)
            c["telemetry"] = QJsonObject{{"models", QJsonArray{QJsonObject{{"id", "gpt-5"}, {"name", "GPT-5"}}}},
                                         {"usage", QJsonObject{{"observedAt", observedAt}, {"windows", windows}}}};
        return c;
    }
};

QJsonObject sidebarAccount(const QList<Connection>& connections, QJsonValue primary = "c1")
{
    QJsonArray list;
    for (const auto& c : connections) list.append(c.json());
    QJsonObject o{{"enabled", true}, {"connections", list}};
    if (!primary.isNull()) o["primaryConnectionId"] = primary;
    return o;
}

} // namespace

class AISidebarModelTest : public AIFixture {
protected:
    AISidebarModel& model()
    {
        if (!m_model) m_model = std::make_unique<AISidebarModel>(runner(), accountClient(AIAccountCall::sidebar()), clock);
        return *m_model;
    }
    void load(const QJsonObject& reply)
    {
        listAnswer = FakeResponse::json(200, reply);
        runSync(model().reload());
    }

    ManualClock clock{t0};

private:
    std::unique_ptr<AISidebarModel> m_model;
};

TEST_F(AISidebarModelTest, BeforeTheFirstReply_AsksForAConnectionWithAGreenDot)
{
    EXPECT_EQ(model().title(), QStringLiteral("AI 연결 필요"));
    EXPECT_EQ(model().statusLine(), QStringLiteral("연결 확인 중"));
    EXPECT_FALSE(model().statusWarning());
    EXPECT_FALSE(model().showsUsageBar());
    EXPECT_TRUE(model().rows().isEmpty());
    EXPECT_FALSE(model().hasPrimary());
    EXPECT_EQ(model().accessibleLabel(), QStringLiteral("연산 AI와 모델 선택. AI 연결 필요. 연결 확인 중"));
}

TEST_F(AISidebarModelTest, StatusLineDotAndBar_FollowThePrimaryConnection)
{
    const QJsonArray codexWindows{windowJson("codex:5h", "codex", 26.5), windowJson("other", "Other", 90)};
    const struct {
        const char* name;
        QJsonObject reply;
        QString status;
        bool warning;
        bool bar;
    } cases[] = {
        {"no primary", sidebarAccount({Connection{}}, QJsonValue()), "AI를 연결해 주세요", false, false},
        {"seen 44 s ago", sidebarAccount({Connection{.lastSeen = secondsAgo(44), .windows = codexWindows}}), "73% 남음", false, true},
        {"seen 45 s ago", sidebarAccount({Connection{.lastSeen = secondsAgo(45), .windows = codexWindows}}), "AI가 꺼져 있어요", true, false},
        {"seen in the future", sidebarAccount({Connection{.lastSeen = secondsAgo(-600), .windows = codexWindows}}), "73% 남음", false, true},
        {"never seen", sidebarAccount({Connection{.lastSeen = QJsonValue(), .windows = codexWindows}}), "AI가 꺼져 있어요", true, false},
        {"unreadable time", sidebarAccount({Connection{.lastSeen = "2026-01-01 00:00:00", .windows = codexWindows}}), "AI가 꺼져 있어요", true, false},
        {"revoked primary", sidebarAccount({Connection{.revoked = secondsAgo(5), .windows = codexWindows}}), "AI가 꺼져 있어요", true, false},
        {"connecting with a window", sidebarAccount({Connection{.status = "connecting", .windows = codexWindows}}), "다시 연결해 주세요", true, true},
        {"claude without windows", sidebarAccount({Connection{.provider = "claude"}}), "응답 후 사용량 갱신", false, false},
        {"codex without codex: windows", sidebarAccount({Connection{.windows = {windowJson("x", "Other", 10)}}}), "사용량 확인 중", false, false},
        {"stale reading", sidebarAccount({Connection{.windows = {windowJson("codex:w", "codex", 60)}, .observedAt = secondsAgo(181)}}),
         "40% 남음 · 이전 조회", false, true},
    };
    for (const auto& c : cases) {
        load(c.reply);
        EXPECT_EQ(model().statusLine(), c.status) << c.name;
        EXPECT_EQ(model().statusWarning(), c.warning) << c.name;
        EXPECT_EQ(model().showsUsageBar(), c.bar) << c.name;
    }
}

TEST_F(AISidebarModelTest, Card_TitleBarValueAndAccessibility)
{
    Connection c{.windows = {windowJson("codex:a", "codex", 85), windowJson("codex:b", "codex", 30)}};
    load(sidebarAccount({c}));
    EXPECT_EQ(model().title(), QStringLiteral("Codex · 기본 모델"));
    EXPECT_DOUBLE_EQ(model().usageBarValue(), 15.0);
    EXPECT_TRUE(model().usageBarLow());
    EXPECT_EQ(model().usageBarHelp(), QStringLiteral("Codex · 5시간 남은 사용량"));
    EXPECT_EQ(model().accessibleLabel(), QStringLiteral("연산 AI와 모델 선택. Codex. 15% 남음"));
}

TEST_F(AISidebarModelTest, Panel_ListsUnrevokedConnectionsByIdWithTheirState)
{
    Connection primary{.id = "b", .billing = QJsonValue()};
    Connection offline{.id = "a", .provider = "claude", .lastSeen = secondsAgo(45)};
    Connection revoked{.id = "0", .revoked = secondsAgo(1)};
    load(sidebarAccount({primary, offline, revoked}, "b"));

    const auto rows = model().rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[0].stateText, QStringLiteral("연결 필요"));
    EXPECT_FALSE(rows[0].selectable);
    EXPECT_FALSE(rows[0].isPrimary);
    EXPECT_FALSE(rows[0].showsModelPicker);

    EXPECT_EQ(rows[1].id, "b");
    EXPECT_TRUE(rows[1].isPrimary);
    EXPECT_EQ(rows[1].stateText, QStringLiteral("연결됨"));
    // Billed by API: cannot be chosen, but its model can.
    EXPECT_FALSE(rows[1].selectable);
    EXPECT_TRUE(rows[1].modelPickerEnabled);
    EXPECT_EQ(rows[1].modelOptions, (QList<AIModelOption>{{"기본 모델", ""}, {"GPT-5", "gpt-5"}}));
    EXPECT_EQ(rows[1].selectedModelIndex, 0);
}

TEST_F(AISidebarModelTest, Panel_UsageShowsEveryWindowAndTheResetOnes)
{
    const double past = double(t0.toSecsSinceEpoch() - 60);
    const double later = double(t0.toSecsSinceEpoch() + 3600);
    load(sidebarAccount({Connection{.windows = {windowJson("codex:a", "codex", 40, later), windowJson("other", "Spark", 100, past)},
                             .observedAt = secondsAgo(200)}}));
    const auto windows = model().windows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].valueText, QStringLiteral("60% 남음"));
    EXPECT_TRUE(windows[0].showsBar);
    EXPECT_FALSE(windows[0].resetText.isEmpty());
    EXPECT_EQ(windows[1].valueText, QStringLiteral("갱신 대기"));
    EXPECT_FALSE(windows[1].showsBar);
    EXPECT_FALSE(windows[1].resetText.isEmpty());
    EXPECT_TRUE(model().emptyUsageNote().isEmpty());
    EXPECT_TRUE(model().observedText().endsWith(QStringLiteral(" 확인 · 이전 조회값")));

    load(sidebarAccount({Connection{.provider = "claude"}}));
    EXPECT_EQ(model().emptyUsageNote(), QStringLiteral("Claude 응답을 받으면 제공된 한도를 표시해요."));
    EXPECT_EQ(model().usagePage(), usagePageAddress("claude"));
}

TEST_F(AISidebarModelTest, FailedSelect_ShowsTheErrorUntilAReloadSucceeds)
{
    load(sidebarAccount({Connection{.windows = {windowJson("codex:a", "codex", 40)}}}));
    answers["select"] = FakeResponse::json(500, QJsonObject{{"error", "boom"}});
    runSync(model().select("c1"));
    EXPECT_EQ(model().error(), QStringLiteral("설정을 확인하지 못했어요. 연결 상태를 확인해 주세요."));
    EXPECT_EQ(model().cardStatusText(), QStringLiteral("연결 확인 필요"));
    EXPECT_EQ(model().statusLine(), QStringLiteral("60% 남음"));
    EXPECT_FALSE(model().busy());
    EXPECT_EQ(accountBodies("list").size(), 1); // no reload after a failure

    runSync(model().reload());
    EXPECT_FALSE(model().error().has_value());
    EXPECT_EQ(model().cardStatusText(), QStringLiteral("60% 남음"));
}

TEST_F(AISidebarModelTest, Actions_WhileBusyAreDroppedAndTheDefaultModelIsNull)
{
    load(sidebarAccount({Connection{}}));
    model().chooseModel("c1", "");
    model().selectConnection("c1"); // dropped: the model change is running
    EXPECT_TRUE(model().busy());
    ASSERT_TRUE(waitUntil([&] { return !model().busy(); }));
    EXPECT_TRUE(accountBodies("select").isEmpty());
    ASSERT_EQ(accountBodies("model").size(), 1);
    EXPECT_EQ(accountBodies("model")[0], (QJsonObject{{"action", "model"}, {"connectionId", "c1"}, {"model", QJsonValue()}}));
    EXPECT_EQ(accountBodies("list").size(), 2);
}

TEST_F(AISidebarModelTest, RefreshLoop_ReloadsOnScreenAndStopsOffScreen)
{
    model().appear();
    ASSERT_TRUE(waitUntil([&] { return model().refreshTimer().isActive(); }));
    EXPECT_EQ(model().refreshTimer().interval(), 10'000);
    EXPECT_EQ(accountBodies("list").size(), 1);

    model().refreshTick();
    ASSERT_TRUE(waitUntil([&] { return accountBodies("list").size() == 2 && model().refreshTimer().isActive(); }));

    model().disappear();
    EXPECT_FALSE(model().refreshTimer().isActive());
    model().refreshTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(accountBodies("list").size(), 2);
}

TEST_F(AISidebarModelTest, LocalButton_ReflectsTheRunner)
{
    EXPECT_EQ(model().localButtonTitle(), QStringLiteral("AI 켜기"));
    EXPECT_TRUE(model().localButtonEnabled());
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runSync(model().startLocalAIAndReload());
    EXPECT_EQ(model().localButtonTitle(), QStringLiteral("켜져 있어요"));
    EXPECT_FALSE(model().localButtonEnabled());
    EXPECT_EQ(accountBodies("list").size(), 1);
}

TEST_F(AISidebarModelTest, OpenSettings_ClosesThePanelAndAsksForTheSettings)
{
    int settings = 0;
    QObject::connect(&model(), &AISidebarModel::settingsRequested, [&] { ++settings; });
    model().toggleExpanded();
    EXPECT_TRUE(model().expanded());
    model().openSettings();
    EXPECT_FALSE(model().expanded());
    EXPECT_EQ(settings, 1);
}
