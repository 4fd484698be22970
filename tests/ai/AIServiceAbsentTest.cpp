#include "ai/AIConnectionsModel.h"
#include "ai/AIExecutorStatusMonitor.h"
#include "ai/AISetupGateModel.h"
#include "ai/AISidebarModel.h"
#include "localbackend/BackendSchema.h"

#include "AIAccountAnswers.h"
#include "AIFixture.h"
#include "FakeSystemNotifier.h"
#include "FakeUrlOpener.h"
#include "RunSync.h"

#include "core/Clock.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

class AIServiceAbsentTest : public AIFixture {};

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
        AIConnectionsModel connections(
            runner(), AIAccountClient(rig.server(), AIAccountCall::connectionsView()), defaults,
            [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; },
            []() -> QCoro::Task<NodeRuntime::Status> { co_return NodeRuntime::Status::missing(); }, opener);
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
