#include "ai/AIConnectionsModel.h"
#include "ai/AIExecutorStatusMonitor.h"
#include "ai/AISetupGateModel.h"
#include "ai/AISidebarModel.h"
#include "backendserver/http/BackendSchema.h"

#include "AIAccountAnswers.h"
#include "AIFixture.h"
#include "FakeSystemNotifier.h"
#include "FakeUrlOpener.h"
#include "RunSync.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

class AIServiceAbsentTest : public AIFixture {
protected:
    AIConnectionsModel connectionsView(AIAccountRig& rig, FakeUrlOpener& opener)
    {
        return AIConnectionsModel(
            runner(), AIAccountClient(rig.server(), AIAccountCall::connectionsView()), defaults,
            [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; },
            []() -> QCoro::Task<NodeRuntime::Status> { co_return NodeRuntime::Status::missing(); }, opener);
    }
};

// The gate lets the dashboard through, the views say what the local backend says and the tray
// stays without a state; every other failure keeps its usual words.
TEST_F(AIServiceAbsentTest, OnlyTheLocalBackendsOwn501MeansThereIsNoAIService)
{
    const QString absentText = BackendSchema::unavailableFunctionMessage();
    const QString viewText = QStringLiteral("AI 연결을 확인하지 못했어요. AI 상태를 확인하고 다시 시도해 주세요.");
    const QString sidebarText = QStringLiteral("설정을 확인하지 못했어요. 연결 상태를 확인해 주세요.");
    for (const auto& answer : aiAccountAnswers) {
        SCOPED_TRACE(answer.name);
        AIAccountRig rig(answer);

        AISetupGateModel gate(rig.server(), nullptr, []() -> QCoro::Task<void> { co_return; });
        int continued = 0;
        QObject::connect(&gate, &AISetupGateModel::continued, [&] { ++continued; });
        runSync(gate.verify());
        EXPECT_EQ(continued, answer.serviceAbsent ? 1 : 0);
        EXPECT_EQ(gate.message(), answer.serviceAbsent ? std::nullopt : std::optional(AISetupGateModel::failedMessage));

        FakeUrlOpener opener;
        AIConnectionsModel connections = connectionsView(rig, opener);
        runSync(connections.reloadAccount());
        EXPECT_EQ(connections.message(), answer.serviceAbsent ? absentText : viewText);

        ManualClock clock;
        AISidebarModel sidebar(runner(), AIAccountClient(rig.server(), AIAccountCall::sidebar()), clock);
        runSync(sidebar.reload());
        EXPECT_EQ(sidebar.error(), answer.serviceAbsent ? absentText : sidebarText);

        UserDefaults monitorDefaults;
        FakeSystemNotifier notifier;
        AIExecutorStatusMonitor monitor(rig.server(), monitorDefaults, &notifier, clock);
        runSync(monitor.refresh());
        EXPECT_EQ(monitor.state(), AIState::Unknown);
        EXPECT_TRUE(notifier.posted.isEmpty());

        EXPECT_EQ(rig.backend.requestsTo("/functions/v1/ai-account").size(), 4);
    }
}

// The local backend stopped (killed, or starting again) answers nothing: the views keep saying
// that this server has no AI instead of asking for a connection that cannot be made, and a
// hosted backend's dropped connection leaves its views as they were.
TEST_F(AIServiceAbsentTest, AnUnansweredReloadKeepsWhatTheLastAnswerSaid)
{
    for (const auto& answer : aiAccountAnswers) {
        SCOPED_TRACE(answer.name);
        AIAccountRig rig(answer);
        FakeUrlOpener opener;
        AIConnectionsModel connections = connectionsView(rig, opener);
        ManualClock clock;
        AISidebarModel sidebar(runner(), AIAccountClient(rig.server(), AIAccountCall::sidebar()), clock);
        runSync(connections.reloadAccount());
        runSync(sidebar.reload());
        const QString title = sidebar.title();
        EXPECT_EQ(title == QStringLiteral("이 서버에는 AI가 없어요"), answer.serviceAbsent);

        // Every attempt dropped (Qt sends once more when a kept-alive connection drops), in place
        // of the answer the rig scripted.
        const QString function = QStringLiteral("/functions/v1/ai-account");
        rig.backend.clearFailures();
        rig.backend.fail(FakeBackend::Failure::Disconnect, function, -1);
        runSync(connections.reloadAccount());
        runSync(sidebar.reload());
        EXPECT_EQ(sidebar.error(), QStringLiteral("서버에 연결하지 못했어요. 네트워크 연결을 확인해 주세요."));
        EXPECT_EQ(connections.serviceAbsent(), answer.serviceAbsent);
        EXPECT_EQ(sidebar.serviceAbsent(), answer.serviceAbsent);
        EXPECT_EQ(sidebar.title(), title);

        // Back, the same answer decides again.
        rig.backend.clearFailures();
        if (answer.status) rig.backend.respond(FakeResponse::json(*answer.status, QJsonObject{{"error", "x"}}), function, -1);
        runSync(connections.reloadAccount());
        runSync(sidebar.reload());
        EXPECT_EQ(connections.serviceAbsent(), answer.serviceAbsent);
        EXPECT_EQ(sidebar.title(), title);
    }
}
