#include "BoardFixtures.h"
#include "BackendTest.h"
#include "QmlScene.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "core/Clock.h"
#include "projects/PreviewProjectBoardRepository.h"
#include "projects/ProjectBoardPresenter.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/SupabaseProjectBoardRepository.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {






bool invokeDrop(QQuickItem* target, const char* method, const QVariantList& args)
{
    QVariant result;
    if (args.size() == 3) {
        QMetaObject::invokeMethod(target, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args[0]),
                                  Q_ARG(QVariant, args[1]), Q_ARG(QVariant, args[2]));
    } else {
        QMetaObject::invokeMethod(target, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args[0]));
    }
    return result.toBool();
}

} // namespace

TEST(ProjectBoardView, EmptyAndFilledBoardsInBothAppearances)
{
    ScopedTimeZone tz("America/Los_Angeles");
    ManualClock clock{QDateTime(QDate(2025, 3, 12), QTime(20, 0), Qt::UTC)};
    const QDateTime noon(QDate(2025, 3, 12), QTime(12, 0), kLosAngeles);
    const QUuid goal = QUuid::createUuid();

    BoardProject writing = boardProject("원고 쓰기", ProjectStage::Go, ProjectPriority::Focus, 1);
    writing.goalId = goal;
    writing.weekMinutes = {60, 60, 90, 90};
    for (int i = 0; i < 5; ++i)
        writing.recentWork << BoardWork{QUuid::createUuid(), QStringLiteral("3장 고치기 %1").arg(i), noon.addDays(-i), 45};
    writing.lastActiveOn = noon;
    BoardProject site = boardProject("<b>웹사이트</b>", ProjectStage::Go, ProjectPriority::Normal, 1);
    site.tracked = false;
    BoardProject old = boardProject("오래된 일", ProjectStage::Go, ProjectPriority::Later, 1);
    old.lastActiveOn = noon.addDays(-40);
    old.weekMinutes = {30, 0, 0, 0};
    BoardProject held = boardProject("잠깐 쉼", ProjectStage::Hold);
    held.revisitOn = noon.addDays(-2);

    for (bool filled : {false, true}) {
        QHash<QUuid, BoardProject> store;
        if (filled) {
            for (const BoardProject& p : {writing, site, old, held})
                store.insert(p.id, p);
        }
        auto repository = std::make_shared<PreviewProjectBoardRepository>(store, ProjectReviewSettings::defaults(), clock);
        ProjectBoardViewModel model(repository, nullptr, clock, kLosAngeles);
        if (filled)
            model.setGoals({{goal, "올해 책 내기"}, {QUuid::createUuid(), "건강"}});
        ProjectBoardPresenter presenter(model);
        runSync(model.reload());
        if (filled) {
            model.setExpanded({writing.id});
            model.setSelectedProjectId(site.id);
        }
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            QmlScene scene(appearance, {1400, 900});
            QQuickItem* view = scene.load("projects/ProjectBoardView.qml",
                                          {{"presenter", QVariant::fromValue(&presenter)}}, true);
            ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
            scene.settle(100);
            scene.screenshot(filled ? "project-board-cards" : "project-board-empty");
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
            EXPECT_NE(findItem(view, "column-parked"), nullptr);
            if (filled) {
                EXPECT_NE(findItem(view, "card-" + upperId(writing.id)), nullptr);
                EXPECT_NE(findItem(view, "goal-none"), nullptr);
                // Every rail row shows its dot, and its title starts where its count line does.
                for (const QString& name : {"goal-" + upperId(goal), QStringLiteral("goal-none")}) {
                    QQuickItem* row = findItem(view, name);
                    ASSERT_NE(row, nullptr) << name.toStdString();
                    QQuickItem* dot = findItem(row, "railDot");
                    QQuickItem* title = findItem(row, "railTitle");
                    QQuickItem* count = findItem(row, "railCount");
                    ASSERT_TRUE(dot && title && count);
                    EXPECT_EQ(dot->size(), QSizeF(8, 8)) << name.toStdString();
                    EXPECT_EQ(title->mapToScene({0, 0}).x(), count->mapToScene({0, 0}).x()) << name.toStdString();
                }
            }
        }
    }
}

class ProjectBoardViewBackend : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        clock.set(QDateTime(QDate(2025, 3, 12), QTime(20, 0), Qt::UTC));
        backend.onRpc(QStringLiteral("project_week_minutes"),
                      [](const FakeRequest&, auto) { return FakeResponse::json(200, QJsonArray{}); });
        storeSession();
        sync = makeSync();
        backend.insertRows("focus_projects",
                           QJsonArray{QJsonObject{{"id", upperId(projectId)}, {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                  {"name", "원고"}, {"stage", "go"}, {"priority", "normal"}}});
        model = std::make_unique<ProjectBoardViewModel>(std::make_shared<SupabaseProjectBoardRepository>(*sync, clock),
                                                        nullptr, clock, kLosAngeles);
        model->setGoals({{goalId, "책"}});
        presenter = std::make_unique<ProjectBoardPresenter>(*model);
        runSync(model->reload());
        view = scene.load("projects/ProjectBoardView.qml", {{"presenter", QVariant::fromValue(presenter.get())}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        backend.clearRequests();
    }

    // The PATCH bodies sent to the project's row.
    QList<QJsonObject> patches() const
    {
        QList<QJsonObject> bodies;
        for (const FakeRequest& request : backend.requestsTo("/rest/v1/focus_projects")) {
            if (request.method == "PATCH")
                bodies << request.json().toObject();
        }
        return bodies;
    }

    // The PATCHes sent to project rows, each as the row's upper-case id and the body.
    QList<QPair<QString, QJsonObject>> rowPatches() const
    {
        QList<QPair<QString, QJsonObject>> sent;
        for (const FakeRequest& request : backend.requestsTo("/rest/v1/focus_projects")) {
            if (request.method == "PATCH")
                sent.append({request.queryValue("id").mid(3).toUpper(), request.json().toObject()});
        }
        return sent;
    }

    QUuid addProject(const QString& name, int sortOrder)
    {
        const QUuid id = QUuid::createUuid();
        backend.insertRows("focus_projects", QJsonArray{QJsonObject{{"id", upperId(id)},
                                                                    {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                                    {"name", name}, {"stage", "go"},
                                                                    {"priority", "normal"}, {"sort_order", sortOrder}}});
        runSync(model->reload());
        scene.settle();
        backend.clearRequests();
        return id;
    }

    // Presses near the card's right edge (the drop lands under the pointer wherever the card
    // was taken) and moves.
    void pressAndMove(QQuickItem& card, QQuickItem& target, QPointF to)
    {
        pointer = card.mapToScene({card.width() - 24, 24});
        scene.mouse(QEvent::MouseButtonPress, pointer);
        moveTo(target, to);
    }

    // Moves the pointer in steps to `to` in `target`, the button still down.
    void moveTo(QQuickItem& target, QPointF to)
    {
        const QPointF from = pointer;
        pointer = target.mapToScene(to);
        for (int step = 1; step <= 12; ++step) {
            scene.mouse(QEvent::MouseMove, from + (pointer - from) * step / 12.0);
            scene.settle(5);
        }
        scene.settle();
    }

    // The drop writes at once, if at all: the writes it sent have their answers when this returns.
    void release(QQuickItem& target, QPointF at)
    {
        scene.mouse(QEvent::MouseButtonRelease, target.mapToScene(at));
        drainRequests();
        scene.settle(100);
    }

    QQuickItem* card(const QUuid& id) const { return findItem(view, "card-" + upperId(id)); }

    void waitForPatch()
    {
        EXPECT_TRUE(waitUntil([&] { return !patches().isEmpty(); }));
        drainRequests();
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    QUuid projectId = QUuid::createUuid();
    QUuid goalId = QUuid::createUuid();
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<ProjectBoardViewModel> model;
    std::unique_ptr<ProjectBoardPresenter> presenter;
    QmlScene scene{Appearance::Light, {1400, 900}};
    QQuickItem* view = nullptr;
    QPointF pointer;
};

TEST_F(ProjectBoardViewBackend, CardOnParkedColumn_OnePatchWithStageStampAndRevisitDay)
{
    QQuickItem* parked = findItem(view, "column-parked");
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(invokeDrop(parked, "handleDrop", {QStringList{"x"}, 0, true}));
    EXPECT_TRUE(invokeDrop(parked, "handleDrop", {QStringList{upperId(projectId)}, 0, true}));
    waitForPatch();
    ASSERT_EQ(patches().size(), 1);
    QStringList keys = patches()[0].keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"revisit_on", "stage", "stage_changed_at"}));
    EXPECT_EQ(patches()[0].value("stage").toString(), QStringLiteral("hold"));
    scene.settle();
    EXPECT_NE(findItem(parked, "card-" + upperId(projectId)), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(ProjectBoardViewBackend, CardOnRailGoal_LinksIt)
{
    QQuickItem* row = findItem(view, "goal-" + upperId(goalId));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(invokeDrop(row, "handleDrop", {QStringList{upperId(projectId)}}));
    waitForPatch();
    EXPECT_EQ(patches(), (QList<QJsonObject>{QJsonObject{{"goal_id", upperId(goalId)}}}));
}

TEST_F(ProjectBoardViewBackend, ExpandedCard_TrackingUnticked)
{
    model->setExpanded({projectId});
    scene.settle();
    QQuickItem* toggle = findItem(view, "trackedToggle");
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isVisible());
    scene.click(*toggle);
    waitForPatch();
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(QJsonDocument(patches()[0]).toJson(QJsonDocument::Compact), QByteArray(R"({"tracked":false})"));
    scene.screenshot("project-board-expanded");
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(ProjectBoardViewBackend, ParkedCard_RevisitDayPickedFromTheDayPicker)
{
    QQuickItem* parked = findItem(view, "column-parked");
    EXPECT_TRUE(invokeDrop(parked, "handleDrop", {QStringList{upperId(projectId)}, 0, true}));
    waitForPatch();
    backend.clearRequests();
    model->setExpanded({projectId});
    scene.settle(200);
    QQuickItem* picker = findItem(view, "revisitPicker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    // Parked until 14 days after today in Los Angeles (12 March): 26 March, the stored day.
    EXPECT_EQ(picker->property("month").toInt(), 3);
    EXPECT_EQ(picker->property("day").toInt(), 26);
    QMetaObject::invokeMethod(picker, "picked", Q_ARG(int, 2025), Q_ARG(int, 4), Q_ARG(int, 2));
    waitForPatch();
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(patches()[0], (QJsonObject{{"revisit_on", "2025-04-02"}}));
    scene.settle(100);
    EXPECT_EQ(picker->property("month").toInt(), 4);
    EXPECT_EQ(picker->property("day").toInt(), 2);
    scene.screenshot("project-board-revisit-picker");
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}


TEST_F(ProjectBoardViewBackend, MouseDrag_OntoParkedColumn_OneWriteAtRelease)
{
    QQuickItem* parked = findItem(view, "column-parked");
    ASSERT_NE(parked, nullptr);
    ASSERT_NE(card(projectId), nullptr);
    pressAndMove(*card(projectId), *parked, {60, 90});
    EXPECT_TRUE(parked->property("isTargeted").toBool());
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());
    scene.screenshot("project-board-hovered-column");
    scene.setAppearance(Appearance::Dark);
    scene.screenshot("project-board-hovered-column");
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());

    release(*parked, {60, 90});
    EXPECT_EQ(rowPatches(), (QList<QPair<QString, QJsonObject>>{
                                {upperId(projectId), QJsonObject{{"stage", "hold"},
                                                                 {"stage_changed_at", "2025-03-12T20:00:00Z"},
                                                                 {"revisit_on", "2025-03-26"}}}}));
    EXPECT_FALSE(parked->property("isTargeted").toBool());
    EXPECT_NE(findItem(parked, "card-" + upperId(projectId)), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(ProjectBoardViewBackend, MouseDrag_OntoARailGoal_LinksIt)
{
    QQuickItem* row = findItem(view, "goal-" + upperId(goalId));
    ASSERT_NE(row, nullptr);
    pressAndMove(*card(projectId), *row, {20, 20});
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());
    release(*row, {20, 20});
    EXPECT_EQ(rowPatches(), (QList<QPair<QString, QJsonObject>>{
                                {upperId(projectId), QJsonObject{{"goal_id", upperId(goalId)}}}}));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(ProjectBoardViewBackend, MouseDrag_OntoTheCardAbove_OneReorder)
{
    const QUuid second = addProject("교정", 5);
    ASSERT_NE(card(second), nullptr);
    pressAndMove(*card(second), *card(projectId), {20, 20});
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());
    release(*card(projectId), {20, 20});
    EXPECT_EQ(rowPatches(), (QList<QPair<QString, QJsonObject>>{
                                {upperId(second), QJsonObject{{"sort_order", 1}}},
                                {upperId(projectId), QJsonObject{{"sort_order", 2}}}}));
    EXPECT_EQ(model->toast()->message(), QStringLiteral("교정의 순서를 바꿨어요"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(ProjectBoardViewBackend, MouseDrag_TinyOrBackToItsPlace_WritesNothing)
{
    addProject("교정", 5);
    QQuickItem* own = card(projectId);
    ASSERT_NE(own, nullptr);
    // Below the drag distance: a press that wandered, no drag.
    pressAndMove(*own, *own, {23, 22});
    release(*own, {23, 22});
    // Out to the parked column and back onto its own place.
    QQuickItem* parked = findItem(view, "column-parked");
    pressAndMove(*own, *parked, {60, 90});
    EXPECT_TRUE(parked->property("isTargeted").toBool());
    moveTo(*own, {20, 20});
    release(*own, {20, 20});
    // Onto its own column's background below the cards.
    QQuickItem* column = findItem(view, "column-priority:normal");
    ASSERT_NE(column, nullptr);
    pressAndMove(*own, *column, {40, column->height() - 10});
    EXPECT_TRUE(column->property("isTargeted").toBool());
    release(*column, {40, column->height() - 10});
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());
    EXPECT_FALSE(model->toast()->isShown());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}
