#include "ai/AIConnectionsModel.h"
#include "ai/AISetupGateModel.h"

#include "AIFixture.h"
#include "FakeUrlOpener.h"
#include "RunSync.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QJsonObject connection(const QString& id, const QString& status, QJsonValue revoked = QJsonValue())
{
    return {{"id", id},
            {"provider", "codex"},
            {"status", status},
            {"billing_mode", "subscription"},
            {"ai_executors", QJsonObject{{"name", "cloud"}, {"location", "cloud"}, {"revoked_at", revoked}}}};
}

QJsonObject account(QJsonArray connections, QJsonValue primary = QJsonValue(), bool enabled = true)
{
    QJsonObject o{{"enabled", enabled}, {"connections", connections}};
    if (!primary.isNull()) o["primaryConnectionId"] = primary;
    return o;
}

FakeResponse ok(const QJsonObject& body)
{
    return FakeResponse::json(200, body);
}

} // namespace

class AIConnectionsModelTest : public AIFixture {
protected:
    AIConnectionsModel& model()
    {
        if (!m_model) {
            m_model = std::make_unique<AIConnectionsModel>(
                runner(), accountClient(AIAccountCall::connectionsView()), defaults,
                [this](std::chrono::milliseconds) -> QCoro::Task<void> {
                    ++sleeps;
                    co_return;
                },
                [this]() -> QCoro::Task<NodeRuntime::Status> { co_return NodeRuntime::Status(detectedNode); },
                opener);
        }
        return *m_model;
    }

    NodeRuntime::Status detectedNode = NodeRuntime::Status::ready("/usr/bin/node", "v22.3.0");
    int sleeps = 0;
    FakeUrlOpener opener;

private:
    std::unique_ptr<AIConnectionsModel> m_model;
};

TEST_F(AIConnectionsModelTest, Reload_ListsOnlyUnrevokedAndHintsOnlyForAnEmptyAccount)
{
    EXPECT_TRUE(model().loading());
    listAnswer = ok(account({connection("a", "connected", "2026-01-01T00:00:00Z"), connection("b", "connected", "")}));
    runSync(model().reloadAccount());
    EXPECT_FALSE(model().loading());
    EXPECT_TRUE(model().rows().isEmpty());
    EXPECT_FALSE(model().showsEmptyHint());

    listAnswer = ok(account({}));
    runSync(model().reloadAccount());
    EXPECT_TRUE(model().showsEmptyHint());

    listAnswer = ok(account({}, QJsonValue(), false));
    runSync(model().reloadAccount());
    EXPECT_FALSE(model().accountEnabled());
}

// A backend without the AI service refuses the first load: its message stands alone, with no
// spinner waiting for a reply that came and no "preparing" text.
TEST_F(AIConnectionsModelTest, Reload_RefusedFirstLoadEndsTheWaitUntilOneSucceeds)
{
    listAnswer = FakeResponse::json(501, QJsonObject{{"error", "이 컴퓨터의 로컬 백엔드에서는 쓸 수 없는 기능이에요."}});
    runSync(model().reloadAccount());
    EXPECT_FALSE(model().loading());
    EXPECT_FALSE(model().isLoaded());
    EXPECT_EQ(model().message(), QStringLiteral("이 컴퓨터의 로컬 백엔드에서는 쓸 수 없는 기능이에요."));

    listAnswer = ok(account({}));
    runSync(model().reloadAccount());
    EXPECT_FALSE(model().loading());
    EXPECT_TRUE(model().isLoaded());
}

TEST_F(AIConnectionsModelTest, Reload_UndecodableReplyKeepsTheLastSnapshot)
{
    listAnswer = ok(account({connection("a", "connected")}, "a"));
    runSync(model().reloadAccount());
    QJsonObject broken = connection("b", "connected");
    broken.remove("ai_executors");
    listAnswer = ok(account({broken}));
    runSync(model().reloadAccount());
    ASSERT_EQ(model().rows().size(), 1);
    EXPECT_EQ(model().rows()[0].id, "a");
    EXPECT_EQ(model().message(), DecodingError().description());
}

TEST_F(AIConnectionsModelTest, Login_ConfirmedShowsTheCodeUntilTheConnectionStopsConnecting)
{
    listAnswer = ok(account({connection("a", "disconnected")}));
    runSync(model().reloadAccount());

    model().trigger("login", "a");
    EXPECT_TRUE(model().confirmationShown());
    EXPECT_EQ(model().confirmationTitle(), QStringLiteral("내 구독으로 연결할까요?"));
    EXPECT_TRUE(accountBodies("login").isEmpty());

    answers["login"] = ok({{"id", "cmd-1"}});
    commandAnswers = {ok({{"status", "queued"}}),
                      ok({{"status", "succeeded"},
                          {"result", QJsonObject{{"userCode", "ABCD-1234"}, {"verificationUrl", codexDeviceLoginAddress}}}})};
    listAnswer = ok(account({connection("a", "connecting")}));
    model().confirmPendingCommand();
    EXPECT_FALSE(model().confirmationShown());
    EXPECT_EQ(model().target(), QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return !model().busy() && model().loginPending(); }));
    EXPECT_EQ(model().userCode(), "ABCD-1234");
    EXPECT_EQ(accountBodies("command").size(), 2);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(accountBodies("login")[0]["connectionId"].toString(), "a");

    model().openLoginPage();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(codexDeviceLoginAddress)});

    runSync(model().reloadAccount()); // still connecting: the code stays
    EXPECT_TRUE(model().loginPending());
    listAnswer = ok(account({connection("a", "connected")}));
    runSync(model().reloadAccount());
    EXPECT_FALSE(model().loginPending());
}

TEST_F(AIConnectionsModelTest, Commands_EndStatesAndTheTestReply)
{
    listAnswer = ok(account({connection("a", "connected")}, "a"));
    answers["infer"] = ok({{"id", "cmd"}});
    answers["logout"] = ok({{"id", "cmd"}});
    const struct {
        const char* name;
        QString kind;
        QList<FakeResponse> polls;
        QString message;
        int lists;
    } cases[] = {
        {"test reply", "infer", {ok({{"status", "succeeded"}, {"result", QJsonObject{{"message", "연결됐어요"}}}})}, "연결됐어요", 1},
        {"test without message", "infer", {ok({{"status", "succeeded"}})}, "응답을 확인했어요.", 1},
        {"reconciling fails at once", "logout", {ok({{"status", "reconciling"}})}, AICommandRunner::failedText, 0},
        {"still pending after 90 polls", "logout", {ok({{"status", "running"}})}, AICommandRunner::stillPendingText, 0},
    };
    for (const auto& c : cases) {
        commandAnswers = c.polls;
        backend.clearRequests();
        runSync(model().runCommand(c.kind, "a"));
        EXPECT_EQ(model().message(), c.message) << c.name;
        EXPECT_FALSE(model().busy()) << c.name;
        EXPECT_EQ(accountBodies("list").size(), c.lists) << c.name;
    }
    EXPECT_EQ(accountBodies("command").size(), 90);
}

TEST_F(AIConnectionsModelTest, Busy_DisablesRowsAndDropsOtherActions)
{
    listAnswer = ok(account({connection("a", "connected")}, "a"));
    runSync(model().reloadAccount());
    answers["infer"] = ok({{"id", "cmd"}});
    commandAnswers = {ok({{"status", "running"}}), ok({{"status", "succeeded"}})};
    model().trigger("infer", "a");
    ASSERT_TRUE(model().busy());
    const auto rows = model().rows();
    for (const auto& control : rows[0].controls) EXPECT_FALSE(control.enabled) << control.title.toStdString();
    EXPECT_FALSE(rows[0].modelPickerEnabled);
    model().trigger("select", "a");
    model().chooseModel("a", "gpt-5");
    ASSERT_TRUE(waitUntil([&] { return !model().busy(); }));
    EXPECT_TRUE(accountBodies("select").isEmpty());
    EXPECT_TRUE(accountBodies("model").isEmpty());
}

TEST_F(AIConnectionsModelTest, Node_MissingDisablesTheSwitchUntilARecheckFindsIt)
{
    detectedNode = NodeRuntime::Status::missing();
    model().appear();
    ASSERT_TRUE(waitUntil([&] { return model().nodeStatus().has_value() && !model().loading(); }));
    EXPECT_TRUE(model().showsNodeNotice());
    EXPECT_FALSE(model().localToggleEnabled());
    EXPECT_EQ(model().nodeNoticeMessage(), NodeRuntime::Status::missing().userMessage().value());

    detectedNode = NodeRuntime::Status::ready("/usr/local/bin/node", "v22.1.0");
    runSync(model().recheckNodeNow());
    EXPECT_FALSE(model().showsNodeNotice());
    EXPECT_TRUE(model().localToggleEnabled());
    model().disappear();
}

TEST_F(AIConnectionsModelTest, RefreshLoop_ReloadsEveryFiveSecondsWhileOnScreen)
{
    model().appear();
    ASSERT_TRUE(waitUntil([&] { return model().refreshTimer().isActive(); }));
    EXPECT_EQ(model().refreshTimer().interval(), 5'000);
    model().refreshTick();
    ASSERT_TRUE(waitUntil([&] { return accountBodies("list").size() == 2; }));
    model().disappear();
    EXPECT_FALSE(model().refreshTimer().isActive());

    // Back on screen, the kept Node status is not detected again.
    detectedNode = NodeRuntime::Status::missing();
    model().appear();
    ASSERT_TRUE(waitUntil([&] { return accountBodies("list").size() == 3; }));
    EXPECT_TRUE(model().nodeStatus()->isReady());
    model().disappear();
}

TEST_F(AIConnectionsModelTest, LocalToggle_StartsAndReloadsThenStopsAndTurnsTheSettingOff)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    EXPECT_EQ(model().localToggleTitle(), QStringLiteral("AI 켜기"));
    runSync(model().startLocalAIAndReload());
    EXPECT_EQ(model().localToggleTitle(), QStringLiteral("AI 끄기"));
    EXPECT_EQ(model().runnerMessage(), LocalAIRunner::launchedMessage);
    EXPECT_EQ(accountBodies("list").size(), 1);

    model().toggleLocalAI();
    EXPECT_FALSE(runner().running());
    EXPECT_EQ(defaults.boolValue(LocalAIRunner::enabledKey), false);
    EXPECT_EQ(accountBodies("list").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
}

class AISetupGateModelTest : public AIFixture {
protected:
    AISetupGateModel& gate()
    {
        if (!m_gate) {
            m_gate = std::make_unique<AISetupGateModel>(server(), nullptr, [this]() -> QCoro::Task<void> {
                ++signOuts;
                co_return;
            });
        }
        return *m_gate;
    }
    int signOuts = 0;

private:
    std::unique_ptr<AISetupGateModel> m_gate;
};

TEST_F(AISetupGateModelTest, Verify_WordsFailureAndNotReadyAndContinuesWhenReady)
{
    QJsonObject ready = account({connection("a", "connected")}, "a");
    int continued = 0;
    QObject::connect(&gate(), &AISetupGateModel::continued, [&] { ++continued; });

    listAnswer = FakeResponse::json(204, ready); // only exactly 200 counts here
    runSync(gate().verify());
    EXPECT_EQ(gate().message(), AISetupGateModel::failedMessage);

    listAnswer = ok(account({connection("a", "connecting")}, "a"));
    runSync(gate().verify());
    EXPECT_EQ(gate().message(), AISetupGateModel::notReadyMessage);
    EXPECT_EQ(continued, 0);

    listAnswer = ok(ready);
    runSync(gate().verify());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(gate().message(), AISetupGateModel::notReadyMessage); // never cleared
    EXPECT_FALSE(gate().checking());
    EXPECT_EQ(gate().continueTitle(), QStringLiteral("연결 확인 후 시작하기"));
}

TEST_F(AISetupGateModelTest, Verify_ShowsCheckingUntilTheAnswerAndSwitchAccountSignsOut)
{
    listAnswer = ok(account({}));
    gate().verifyAndContinue();
    EXPECT_TRUE(gate().checking());
    EXPECT_EQ(gate().continueTitle(), QStringLiteral("확인 중…"));
    gate().verifyAndContinue(); // ignored while checking
    gate().switchAccount();     // stays usable
    ASSERT_TRUE(waitUntil([&] { return !gate().checking(); }));
    EXPECT_EQ(accountBodies("list").size(), 1);
    EXPECT_EQ(signOuts, 1);
}
