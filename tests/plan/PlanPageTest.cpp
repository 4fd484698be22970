#include "TodoBackendTest.h"
#include "PlanFakes.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "ai/FocusLiveClient.h"
#include "backend/BackendError.h"
#include "collect/NowActivity.h"
#include "core/NotificationCenter.h"
#include "plan/PlanPageModel.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

QString joined(const QStringList& warnings)
{
    return warnings.join(u'\n');
}

// Lets the page's queued rebuild and spawned tasks run.
void drain()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class PlanPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        plan = h.makeModel();
        page = std::make_unique<PlanPageModel>(*plan, nullptr);
    }

    PlanHarness h;
    std::unique_ptr<PlanViewModel> plan;
    std::unique_ptr<PlanPageModel> page;
};

} // namespace

TEST_F(PlanPage, CompletedArchiveIgnoresNewTodoTicksAndActivation_LeavingItLoadsAgain)
{
    runSync(page->startTask());
    EXPECT_EQ(h.repository.fetchCount, 1);
    page->setShowingCompleted(true);
    NotificationCenter::instance().post(Notifications::newTodo);
    EXPECT_FALSE(plan->isPresentingAdd());
    h.clock.advanceMs(3'600'000);
    page->applicationBecameActive();
    page->tick();
    drain();
    EXPECT_EQ(h.repository.fetchCount, 1);
    EXPECT_NE(plan->now(), h.clock.now());

    page->setShowingCompleted(false); // the list comes on screen anew
    drain();
    EXPECT_EQ(h.repository.fetchCount, 2);
    NotificationCenter::instance().post(Notifications::newTodo);
    EXPECT_TRUE(plan->isPresentingAdd());
}

TEST_F(PlanPage, AddSheet_PrefillTrimmedOnlyOnceAndClosingClearsIt)
{
    runSync(page->startTask());
    page->setDraftTitle(QStringLiteral("  빨래 개기\n"));
    page->openAddSheetWithDraft();
    EXPECT_TRUE(page->isPresentingAdd());
    ASSERT_NE(page->addModel(), nullptr);
    EXPECT_EQ(page->addModel()->title(), QStringLiteral("빨래 개기"));
    EXPECT_EQ(page->draftTitle(), QStringLiteral("  빨래 개기\n")); // the field keeps its text

    page->setDraftTitle(QStringLiteral("다른 것"));
    page->openAddSheetWithDraft(); // already shown: nothing changes
    EXPECT_EQ(plan->addPrefillTitle(), QStringLiteral("빨래 개기"));

    page->addSheetClosed();
    EXPECT_FALSE(page->isPresentingAdd());
    EXPECT_EQ(plan->addPrefillTitle(), QString());
    EXPECT_EQ(page->addModel(), nullptr);

    page->setDraftTitle(QStringLiteral("   "));
    page->openAddSheetWithDraft();
    EXPECT_EQ(page->addModel()->title(), QString());
}

TEST_F(PlanPage, ContentFollowsLoadSessionAndEmptyState)
{
    EXPECT_EQ(page->content(), QStringLiteral("loading"));

    h.repository.failures.push_back(std::make_exception_ptr(HttpError(500, {})));
    runSync(plan->load());
    EXPECT_EQ(page->content(), QStringLiteral("failed"));
    EXPECT_FALSE(page->failureMessage().isEmpty());

    runSync(plan->load());
    EXPECT_EQ(page->content(), QStringLiteral("empty"));

    Todo someday = makeTodo("언젠가");
    someday.status = "someday";
    h.repository.rows = {someday};
    runSync(plan->load());
    EXPECT_EQ(page->content(), QStringLiteral("empty")); // nothing on today's list

    h.categories.names = {"집"};
    runSync(plan->loadCategories());
    Todo open = makeTodo("설거지");
    h.repository.rows = {open};
    runSync(plan->load());
    EXPECT_EQ(page->content(), QStringLiteral("list"));
    plan->setSelectedCategory(QStringLiteral("집"));
    EXPECT_EQ(page->content(), QStringLiteral("filtered"));
    page->clearFilters();
    EXPECT_EQ(page->content(), QStringLiteral("list"));
    EXPECT_TRUE(page->showsNewTodoButton());

    h.session.signedIn = false;
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    EXPECT_FALSE(page->showsNewTodoButton());
    EXPECT_NE(page->content(), QStringLiteral("list"));
}

TEST_F(PlanPage, SectionsCarryRowsWithTheirPlaceAndMoves)
{
    Todo a = makeTodo("첫째"), b = makeTodo("둘째"), c = makeTodo("일반");
    a.isActive = b.isActive = true;
    a.position = 1;
    b.position = 2;
    h.repository.rows = {a, b, c};
    runSync(plan->load());
    drain();
    const auto columns = page->columns()->columns();
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(columns.first().kind, QStringLiteral("focus"));
    const auto focusRows = page->columns()->rowsOf(columns.first().id)->rows();
    ASSERT_EQ(focusRows.size(), 2);
    struct Expect {
        bool up, down;
        int position;
    };
    const Expect expected[] = {{false, true, 1}, {true, false, 2}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(focusRows[i].properties.value("canMoveUp").toBool(), expected[i].up);
        EXPECT_EQ(focusRows[i].properties.value("canMoveDown").toBool(), expected[i].down);
        EXPECT_EQ(focusRows[i].properties.value("position").toInt(), expected[i].position);
        EXPECT_FALSE(focusRows[i].properties.value("showsFlameButton").toBool());
        EXPECT_EQ(focusRows[i].properties.value("leadingPadding").toInt(), 30);
    }
    const auto other = page->columns()->rowsOf(columns[1].id)->rows();
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other[0].properties.value("showsFlameButton").toBool());
    EXPECT_FALSE(other[0].properties.value("canMoveUp").toBool());
}

TEST(PlanPageNowText, LabelWithinTenMinutesOfNowMarksItsTodo)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);
    Todo todo = makeTodo("기획서");
    LiveActivityLabel live;
    live.todoId = todo.id;
    NowActivity activity;
    activity.startedAt = now.addSecs(-12 * 60);
    struct Case {
        const char* name;
        int endedSecondsAgo;
        bool completed;
        bool otherTodo;
        bool hasActivity;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"600 s", 600, false, false, true, QStringLiteral("하는 중 12분째")},
        {"601 s", 601, false, false, true, std::nullopt},
        {"completed", 0, true, false, true, std::nullopt},
        {"another to-do", 0, false, true, true, std::nullopt},
        {"no activity", 0, false, false, false, QStringLiteral("하는 중")},
    };
    for (const Case& c : cases) {
        Todo t = todo;
        t.isCompleted = c.completed;
        LiveActivityLabel l = live;
        l.endedAt = now.addSecs(-c.endedSecondsAgo);
        if (c.otherTodo) l.todoId = QUuid::createUuid();
        const auto text = PlanPageModel::nowText(t, now, l, c.hasActivity ? std::optional(activity) : std::nullopt);
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_EQ(PlanPageModel::nowText(todo, now, std::nullopt, activity), std::nullopt);
}

namespace {

void key(QmlScene& scene, int code, const QString& text = {})
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, Qt::NoModifier, text);
        QGuiApplication::sendEvent(&scene.window(), &event);
    }
}

// The page through its QML over the real to-do repository on the fake backend.
class PlanViewTest : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC));
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
        h.clock.set(clock.now());
        plan = makePlan();
    }

    std::unique_ptr<PlanViewModel> makePlan()
    {
        PlanViewModel::Dependencies d{*repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
        d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return std::make_unique<PlanViewModel>(std::move(d));
    }

    QQuickItem* load(QmlScene& scene, PlanPageModel& page)
    {
        QQuickItem* view = scene.load(QStringLiteral("plan/PlanView.qml"), {{"page", QVariant::fromValue(&page)}}, true);
        EXPECT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        return view;
    }

    PlanHarness h;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> repository;
    std::unique_ptr<PlanViewModel> plan;
};

} // namespace

TEST_F(PlanViewTest, States_LightAndDark)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        // Loading: the first load is held.
        {
            backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
            auto fresh = makePlan();
            PlanPageModel page(*fresh, nullptr);
            QmlScene scene(appearance, {760, 560});
            QQuickItem* view = load(scene, page);
            ASSERT_NE(view, nullptr);
            scene.settle();
            EXPECT_EQ(page.content(), QStringLiteral("loading"));
            scene.screenshot(QStringLiteral("PlanView-loading"));
            backend.releaseHeld();
            ASSERT_TRUE(waitUntil([&] { return page.content() != QStringLiteral("loading"); }));
            scene.settle();
            EXPECT_EQ(page.content(), QStringLiteral("empty"));
            scene.screenshot(QStringLiteral("PlanView-empty"));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
        {
            backend.respond(FakeResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "boom"}}),
                            QStringLiteral("/rest/v1/todos"));
            auto fresh = makePlan();
            PlanPageModel page(*fresh, nullptr);
            QmlScene scene(appearance, {760, 560});
            ASSERT_NE(load(scene, page), nullptr);
            ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("failed"); }));
            scene.settle();
            scene.screenshot(QStringLiteral("PlanView-failed"));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
    }
}

TEST_F(PlanViewTest, List_CheckBoxCompletesAndQuickAddPosts)
{
    const QUuid first = seed("첫 집중", {{"is_active", true}, {"position", 1}, {"memo", "자료 모으기"}});
    seed("둘째 집중", {{"is_active", true}, {"position", 2}, {"urgency", "urgent"}});
    const QUuid target = seed("빨래 개기", {{"category", "집"}});
    seed("어제 끝낸 일", {{"is_completed", true}, {"updated_at", "2026-03-14T01:00:00.000Z"}});
    h.categories.names = {"집"};
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        PlanPageModel page(*plan, nullptr);
        QmlScene scene(appearance, {760, 620});
        QQuickItem* view = load(scene, page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list") && plan->categories().size() == 1; }));
        scene.settle(100);
        scene.screenshot(QStringLiteral("PlanView-list"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }

    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {760, 620});
    QQuickItem* view = load(scene, page);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list"); }));
    scene.settle(100);
    backend.clearRequests();

    QQuickItem* row = findItem(view, "row-빨래 개기");
    ASSERT_NE(row, nullptr);
    scene.click(*findItem(row, "checkControl"));
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 1 && plan->inFlight().isEmpty(); }));
    EXPECT_EQ(writes()[0].method, "PATCH");
    EXPECT_TRUE(writes()[0].queryValue("id").contains(target.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    EXPECT_EQ(writes()[0].json().toObject(), (QJsonObject{{"is_completed", true}}));
    ASSERT_TRUE(waitUntil([&] {
        scene.settle(10);
        return findItem(view, "row-빨래 개기") == nullptr;
    }));

    backend.clearRequests();
    QQuickItem* field = findItem(view, "quickAddField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("우유 사기"));
    QGuiApplication::sendEvent(&scene.window(), &typed);
    key(scene, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 1 && !plan->isAdding(); }));
    EXPECT_EQ(writes()[0].method, "POST");
    EXPECT_EQ(writes()[0].json().toObject(), (QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces).toUpper()},
                                                          {"title", "우유 사기"},
                                                          {"status", "active"}}));
    EXPECT_EQ(page.draftTitle(), QString());

    // Opening a row shows its form in the inspector beside the list.
    page.open(first.toString(QUuid::WithoutBraces));
    ASSERT_NE(page.editModel(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.editModel()->state().isLoaded(); }));
    scene.settle(100);
    EXPECT_TRUE(findItem(view, "inspector")->isVisible());
    scene.screenshot(QStringLiteral("PlanView-inspector"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanPage, Inspector_OneFormPerEditedIdAndSwitchQuestion)
{
    Todo a = makeTodo("가"), b = makeTodo("나"), c = makeTodo("다");
    a.isActive = b.isActive = c.isActive = true;
    a.position = 1;
    b.position = 2;
    c.position = 3;
    h.repository.rows = {a, b, c};
    EXPECT_EQ(page->inspectorFocusControl(), QVariant());
    runSync(plan->load());
    page->open(c.id.toString(QUuid::WithoutBraces));
    TodoEditViewModel* form = page->editModel();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->todoId(), c.id);
    EXPECT_EQ(page->inspectorFocusControl(), QVariant(QVariantMap{{"isOn", true}, {"order", 3}}));

    page->open(a.id.toString(QUuid::WithoutBraces)); // parked while c is open
    EXPECT_TRUE(page->wantsSwitch());
    EXPECT_EQ(page->editModel(), form);
    page->cancelSwitch(); // "계속 고치기"
    EXPECT_FALSE(page->wantsSwitch());
    EXPECT_EQ(page->editModel(), form);

    page->open(a.id.toString(QUuid::WithoutBraces));
    plan->closeEditor(); // the form closed: the parked to-do opens with a new form
    ASSERT_NE(page->editModel(), nullptr);
    EXPECT_EQ(page->editModel()->todoId(), a.id);
}
