#include "ai/AIConnectionsModel.h"
#include "ai/AISetupGateModel.h"
#include "ai/AISidebarModel.h"

#include "AIFixture.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "core/Clock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);

// Every state a row can be in, with usage windows for the sidebar.
QJsonObject richAccount()
{
    const auto executor = [](const QString& location, qint64 seenAgo) {
        return QJsonObject{{"name", location == "mac" ? "작업용 PC" : "Corvel 클라우드"},
                           {"location", location},
                           {"last_seen_at", t0.addSecs(-seenAgo).toString(Qt::ISODate)}};
    };
    const QJsonObject telemetry{
        {"models", QJsonArray{QJsonObject{{"id", "gpt-5"}, {"name", "GPT-5"}}, QJsonObject{{"id", "gpt-5-mini"}, {"name", "GPT-5 mini"}}}},
        {"usage", QJsonObject{{"observedAt", t0.addSecs(-20).toString(Qt::ISODate)},
                              {"windows", QJsonArray{QJsonObject{{"id", "codex:5h"}, {"label", "codex"}, {"usedPercent", 34}, {"windowMinutes", 300},
                                                                 {"resetsAt", double(t0.toSecsSinceEpoch() + 7200)}},
                                                     QJsonObject{{"id", "codex:week"}, {"label", "codex"}, {"usedPercent", 88}, {"windowMinutes", 10080}}}}}}};
    return {{"enabled", true},
            {"primaryConnectionId", "c1"},
            {"connections",
             QJsonArray{QJsonObject{{"id", "c1"}, {"provider", "codex"}, {"status", "connected"}, {"billing_mode", "subscription"},
                                    {"account_label", "me@example.com"}, {"ai_executors", executor("mac", 5)},
                                    {"selected_model", "gpt-5"}, {"telemetry", telemetry}},
                        QJsonObject{{"id", "c2"}, {"provider", "claude"}, {"status", "disconnected"},
                                    {"ai_executors", executor("cloud", 5)}},
                        QJsonObject{{"id", "c3"}, {"provider", "codex"}, {"status", "connecting"},
                                    {"billing_mode", "api"}, {"account_label", "team"}, {"ai_executors", executor("cloud", 5)}}}}};
}

QString joined(const QStringList& warnings)
{
    return warnings.join(u'\n');
}

} // namespace

class AIViewsTest : public AIFixture {
protected:
    std::unique_ptr<AIConnectionsModel> connectionsModel(NodeRuntime::Status node)
    {
        return std::make_unique<AIConnectionsModel>(
            runner(), accountClient(AIAccountCall::connectionsView()), defaults,
            [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; },
            [node]() -> QCoro::Task<NodeRuntime::Status> { co_return node; }, [](const QUrl&) {});
    }
    ManualClock clock{t0};
};

TEST_F(AIViewsTest, ConnectionsView_LoadsInEveryStateWithoutWarnings)
{
    listAnswer = FakeResponse::json(200, richAccount());
    const struct {
        const char* name;
        NodeRuntime::Status node;
    } cases[] = {
        {"ai-connections", NodeRuntime::Status::ready("/usr/bin/node", "v22.3.0")},
        {"ai-connections-node-missing", NodeRuntime::Status::missing()},
        {"ai-connections-node-old", NodeRuntime::Status::tooOld("/usr/bin/node", "v20.11.1")},
    };
    for (const auto& c : cases) {
        auto model = connectionsModel(c.node);
        QmlScene scene(Appearance::Light, {560, 900});
        QQuickItem* view = scene.load("ai/AIConnectionsView.qml", {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !model->loading() && model->nodeStatus().has_value(); }));
        scene.settle();
        EXPECT_TRUE(scene.warnings().isEmpty()) << c.name << "\n" << joined(scene.warnings()).toStdString();
        scene.screenshot(c.name);
    }
}

TEST_F(AIViewsTest, ConnectionsView_ConfirmationAlertShowsWithoutWarnings)
{
    listAnswer = FakeResponse::json(200, richAccount());
    auto model = connectionsModel(NodeRuntime::Status::ready("/usr/bin/node", "v22.3.0"));
    QmlScene scene(Appearance::Dark, {560, 900});
    ASSERT_NE(scene.load("ai/AIConnectionsView.qml", {{"model", QVariant::fromValue(model.get())}}, true), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
    model->askConfirmation("logout", "c1");
    scene.settle(300);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    scene.screenshot("ai-connections-confirm");
}

TEST_F(AIViewsTest, SidebarControl_CardAndPanelLoadWithoutWarnings)
{
    listAnswer = FakeResponse::json(200, richAccount());
    AISidebarModel model(runner(), accountClient(AIAccountCall::sidebar()), clock);
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, {640, 760});
        QQuickItem* view = scene.load("ai/AISidebarControl.qml", {{"model", QVariant::fromValue(&model)}});
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return model.snapshot().has_value(); }));
        model.setExpanded(true);
        scene.settle(300);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        scene.screenshot("ai-sidebar");
        model.setExpanded(false);
    }
}

TEST_F(AIViewsTest, SetupGate_LoadsWithTheEmbeddedConnectionsWithoutWarnings)
{
    listAnswer = FakeResponse::json(200, richAccount());
    auto connections = connectionsModel(NodeRuntime::Status::missing());
    AISetupGateModel gate(server(), connections.get(), []() -> QCoro::Task<void> { co_return; });
    QmlScene scene(Appearance::Light, {640, 900});
    ASSERT_NE(scene.load("ai/AIRequiredSetupView.qml", {{"model", QVariant::fromValue(&gate)}}, true), nullptr)
        << joined(scene.warnings()).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !connections->loading(); }));
    runSync(gate.verify());
    scene.settle();
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    scene.screenshot("ai-setup-gate");
}
