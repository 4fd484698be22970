#include "ai/AIConnectionsModel.h"
#include "ai/AISetupGateModel.h"
#include "ai/AISidebarModel.h"

#include "AIFixture.h"
#include "FakeUrlOpener.h"
#include "LookChecks.h"
#include "QmlScene.h"
#include "QtPrinters.h"
#include "RunSync.h"

#include "ai/AICommandRunner.h"
#include "backendserver/http/BackendSchema.h"
#include "core/Clock.h"
#include "ui/ThemeColor.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime viewT0 = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);

// Every state a row can be in, with usage windows for the sidebar.
QJsonObject richAccount()
{
    const auto executor = [](const QString& location, qint64 seenAgo) {
        return QJsonObject{{"name", location == "mac" ? "작업용 PC" : "Corvel 클라우드"},
                           {"location", location},
                           {"last_seen_at", viewT0.addSecs(-seenAgo).toString(Qt::ISODate)}};
    };
    const QJsonObject telemetry{
        {"models", QJsonArray{QJsonObject{{"id", "gpt-5"}, {"name", "GPT-5"}}, QJsonObject{{"id", "gpt-5-mini"}, {"name", "GPT-5 mini"}}}},
        {"usage", QJsonObject{{"observedAt", viewT0.addSecs(-20).toString(Qt::ISODate)},
                              {"windows", QJsonArray{QJsonObject{{"id", "codex:5h"}, {"label", "codex"}, {"usedPercent", 34}, {"windowMinutes", 300},
                                                                 {"resetsAt", double(viewT0.toSecsSinceEpoch() + 7200)}},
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

const Appearance appearances[] = {Appearance::Light, Appearance::Dark};

// What every AI view owes in either appearance: no QML warning, every text in Pretendard, and
// no text closer than 8 px to the window's edge.
void expectLooksRight(QmlScene& scene, const char* name)
{
    EXPECT_TRUE(scene.warnings().isEmpty()) << name << "\n" << joined(scene.warnings()).toStdString();
    EXPECT_EQ(textsNotIn(scene.window().contentItem()), QStringList()) << name;
    EXPECT_EQ(textsNearWindowEdge(scene.window().contentItem(), 8), QStringList()) << name;
}

// The settings tab and the setup gate both inset the connections view; the tests host it so.
const char* const connectionsHost = R"(
import QtQuick
import CorvelFocus
Item {
    id: host
    property AIConnectionsModel connections
    AIConnectionsView { anchors.fill: parent; anchors.margins: 20; model: host.connections }
})";

QQuickItem* textItem(QQuickItem* root, const QString& prefix)
{
    QList<QQuickItem*> items{root};
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isVisible() && items[i]->property("text").toString().startsWith(prefix)) return items[i];
        items += items[i]->childItems();
    }
    return nullptr;
}

} // namespace

class AIViewsTest : public AIFixture {
protected:
    std::unique_ptr<AIConnectionsModel> connectionsModel(NodeRuntime::Status node)
    {
        return std::make_unique<AIConnectionsModel>(
            runner(), accountClient(AIAccountCall::connectionsView()), defaults,
            [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; },
            [node]() -> QCoro::Task<NodeRuntime::Status> { co_return node; }, opener);
    }
    ManualClock clock{viewT0};
    FakeUrlOpener opener;
};

TEST_F(AIViewsTest, ConnectionsView_EveryStateInBothAppearances)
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
        for (const Appearance appearance : appearances) {
            auto model = connectionsModel(c.node);
            QmlScene scene(appearance, {600, 900});
            ASSERT_NE(scene.loadText(connectionsHost, {{"connections", QVariant::fromValue(model.get())}}, true), nullptr)
                << joined(scene.warnings()).toStdString();
            ASSERT_TRUE(waitUntil([&] { return !model->loading() && model->nodeStatus().has_value(); }));
            scene.settle();
            expectLooksRight(scene, c.name);
            scene.screenshot(c.name);
        }
    }
}

// The pending device login: the code in a monospaced face, the official page as the main action.
TEST_F(AIViewsTest, ConnectionsView_PendingLoginShowsTheCode)
{
    listAnswer = FakeResponse::json(200, richAccount());
    auto model = connectionsModel(NodeRuntime::Status::ready("/usr/bin/node", "v22.3.0"));
    answers["login"] = FakeResponse::json(200, QJsonObject{{"id", "cmd-1"}});
    commandAnswers = {FakeResponse::json(200, QJsonObject{{"status", "succeeded"},
                                                          {"result", QJsonObject{{"userCode", "ABCD-1234"},
                                                                                 {"verificationUrl", codexDeviceLoginAddress}}}})};
    for (const Appearance appearance : appearances) {
        QmlScene scene(appearance, {600, 1000});
        ASSERT_NE(scene.loadText(connectionsHost, {{"connections", QVariant::fromValue(model.get())}}, true), nullptr);
        if (!model->loginPending()) {
            ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
            model->askConfirmation("login", "c3");
            model->confirmPendingCommand();
            ASSERT_TRUE(waitUntil([&] { return !model->busy() && model->loginPending(); }));
        }
        scene.settle();
        QQuickItem* code = textItem(scene.window().contentItem(), QStringLiteral("ABCD-1234"));
        ASSERT_NE(code, nullptr);
        // One advance for every character a code may hold, so its groups line up as typed. The
        // face's other scripts may be wider: a Korean desktop's monospace is a CJK face that
        // fontconfig calls dual-width.
        const QFontMetricsF metrics(code->property("font").value<QFont>());
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-");
        for (const QChar c : alphabet)
            EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(u'W')) << "'" << QString(c).toStdString() << "'";
        QQuickItem* page = textItem(scene.window().contentItem(), QStringLiteral("공식 페이지에서 인증"));
        ASSERT_NE(page, nullptr);
        QQuickItem* button = page;
        while (button && !button->property("fill").isValid()) button = button->parentItem();
        ASSERT_NE(button, nullptr) << "the official page is the main action";
        EXPECT_EQ(button->property("fill").value<QColor>(), ThemeColor::instance().accent());
        expectLooksRight(scene, "ai-connections-login");
        scene.screenshot("ai-connections-login");
    }
}

// Logging out is destructive, logging in is not; either way the buttons follow their roles and
// "취소" dismisses the question.
TEST_F(AIViewsTest, ConnectionsView_ConfirmationColoursAndCancel)
{
    listAnswer = FakeResponse::json(200, richAccount());
    auto model = connectionsModel(NodeRuntime::Status::ready("/usr/bin/node", "v22.3.0"));
    for (const Appearance appearance : appearances) {
        for (const char* kind : {"logout", "login"}) {
            QmlScene scene(appearance, {600, 900});
            QQuickItem* host = scene.loadText(connectionsHost, {{"connections", QVariant::fromValue(model.get())}}, true);
            ASSERT_NE(host, nullptr);
            ASSERT_TRUE(waitUntil([&] { return !model->loading(); }));
            model->askConfirmation(kind, "c1");
            scene.settle(300);
            QObject* dialog = host->findChild<QObject*>(QStringLiteral("confirmation"));
            ASSERT_NE(dialog, nullptr);
            auto* confirm = dialog->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
            auto* cancel = dialog->findChild<QQuickItem*>(QStringLiteral("cancelButton"));
            ASSERT_TRUE(confirm && cancel);
            const bool logout = QByteArray(kind) == "logout";
            const QColor fill = logout ? ThemeColor::systemRedColor(appearance) : ThemeColor::instance().accent();
            EXPECT_EQ(dominantColor(scene.grab(), imageRect(*confirm)), fill) << kind;
            const int layout = dialog->property("footer").value<QQuickItem*>()->property("buttonLayout").toInt();
            EXPECT_EQ(cancel->mapToScene({0, 0}).x() < confirm->mapToScene({0, 0}).x(), layout == 1 || layout == 3);
            expectLooksRight(scene, kind);
            if (logout) scene.screenshot("ai-connections-confirm");

            scene.click(*cancel);
            scene.settle(300);
            EXPECT_FALSE(model->confirmationShown()) << kind;
            EXPECT_FALSE(dialog->property("visible").toBool()) << kind;
        }
    }
}

TEST_F(AIViewsTest, SidebarControl_CardAndPanelInBothAppearances)
{
    listAnswer = FakeResponse::json(200, richAccount());
    AISidebarModel model(runner(), accountClient(AIAccountCall::sidebar()), clock);
    for (const Appearance appearance : appearances) {
        QmlScene scene(appearance, {640, 760});
        QQuickItem* view = scene.load("ai/AISidebarControl.qml", {{"model", QVariant::fromValue(&model)}});
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return model.snapshot().has_value(); }));
        scene.settle();
        scene.screenshot("ai-sidebar-card");
        model.setExpanded(true);
        scene.settle(300);
        expectLooksRight(scene, "ai-sidebar");
        scene.screenshot("ai-sidebar");
        model.setExpanded(false);
    }
}

// On the backend this computer runs, which answers that it has no AI service: the sidebar's card
// and panel and the settings tab say so once, plainly, and offer nothing to connect or turn on.
TEST_F(AIViewsTest, NoAIServiceIsSaidPlainlyOnceWithNothingToConnect)
{
    listAnswer = FakeResponse::json(501, QJsonObject{{"error", BackendSchema::unavailableFunctionMessage()}});
    AISidebarModel sidebar(runner(), accountClient(AIAccountCall::sidebar()), clock);
    auto connections = connectionsModel(NodeRuntime::Status::missing());
    for (const Appearance appearance : appearances) {
        QmlScene scene(appearance, {640, 760});
        QQuickItem* view = scene.load("ai/AISidebarControl.qml", {{"model", QVariant::fromValue(&sidebar)}});
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return sidebar.serviceAbsent(); }));
        scene.settle();
        EXPECT_EQ(sidebar.title(), QStringLiteral("이 서버에는 AI가 없어요"));
        EXPECT_EQ(textItem(scene.window().contentItem(), QStringLiteral("AI 연결 필요")), nullptr);
        sidebar.setExpanded(true);
        scene.settle(300);
        QQuickItem* root = scene.window().contentItem();
        EXPECT_NE(findItem(root, QStringLiteral("aiServiceAbsent")), nullptr);
        EXPECT_TRUE(findItem(root, QStringLiteral("aiServiceAbsent"))->isVisible());
        for (const char* offer : {"연결 설정", "AI 켜기", "남은 사용량", "AI를 연결하면"})
            EXPECT_EQ(textItem(root, QString::fromUtf8(offer)), nullptr) << offer;
        EXPECT_EQ(textItem(root, BackendSchema::unavailableFunctionMessage()), nullptr) << "said twice";
        expectLooksRight(scene, "ai-sidebar-no-service");
        scene.screenshot("ai-sidebar-no-service");
        sidebar.setExpanded(false);

        QmlScene tab(appearance, {620, 520});
        QQuickItem* host = tab.loadText(connectionsHost, {{"connections", QVariant::fromValue(connections.get())}}, true);
        ASSERT_NE(host, nullptr) << joined(tab.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return connections->serviceAbsent(); }));
        tab.settle();
        EXPECT_NE(textItem(host, QStringLiteral("지금 쓰는 서버는 이 컴퓨터의 로컬 백엔드예요")), nullptr);
        EXPECT_EQ(textItem(host, BackendSchema::unavailableFunctionMessage()), nullptr) << "said twice";
        EXPECT_EQ(textItem(host, QStringLiteral("연결이 끊겨도")), nullptr);
        expectLooksRight(tab, "ai-connections-no-service");
        tab.screenshot("ai-connections-no-service");
    }
}

// The reset line reads the abbreviated date in Korean time while the machine is elsewhere.
TEST_F(AIViewsTest, SidebarControl_ResetLineInKoreanTime)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    listAnswer = FakeResponse::json(200, richAccount());
    AISidebarModel model(runner(), accountClient(AIAccountCall::sidebar()), clock);
    QmlScene scene(Appearance::Light, {640, 760});
    ASSERT_NE(scene.load("ai/AISidebarControl.qml", {{"model", QVariant::fromValue(&model)}}), nullptr);
    ASSERT_TRUE(waitUntil([&] { return model.snapshot().has_value(); }));
    model.setExpanded(true);
    scene.settle(300);
    QQuickItem* reset = textItem(scene.window().contentItem(), QStringLiteral("초기화 "));
    ASSERT_NE(reset, nullptr);
    // t0 + 2 h = 2026-01-01 02:00 UTC, 11:00 in Korea (20:00 the day before in New York).
    EXPECT_EQ(reset->property("text").toString(), QStringLiteral("초기화 2026년 1월 1일 오전 11:00"));
    QQuickItem* observed = textItem(scene.window().contentItem(), QStringLiteral("오전 8:59 확인"));
    EXPECT_NE(observed, nullptr) << "the reading time in Korean time";
    if (savedZone.isNull()) qunsetenv("TZ"); else qputenv("TZ", savedZone);
}

TEST_F(AIViewsTest, SetupGate_MainActionIsPrimaryInBothAppearances)
{
    listAnswer = FakeResponse::json(200, richAccount());
    auto connections = connectionsModel(NodeRuntime::Status::missing());
    AISetupGateModel gate(server(), connections.get(), []() -> QCoro::Task<void> { co_return; });
    for (const Appearance appearance : appearances) {
        QmlScene scene(appearance, {640, 900});
        ASSERT_NE(scene.load("ai/AIRequiredSetupView.qml", {{"model", QVariant::fromValue(&gate)}}, true), nullptr)
            << joined(scene.warnings()).toStdString();
        ASSERT_TRUE(waitUntil([&] { return !connections->loading(); }));
        runSync(gate.verify());
        scene.settle();
        QQuickItem* label = textItem(scene.window().contentItem(), QStringLiteral("연결 확인 후 시작하기"));
        ASSERT_NE(label, nullptr);
        QQuickItem* button = label;
        while (button && !button->property("fill").isValid()) button = button->parentItem();
        ASSERT_NE(button, nullptr) << "the gate's main action has the primary style";
        expectLooksRight(scene, "ai-setup-gate");
        scene.screenshot("ai-setup-gate");
    }
}
