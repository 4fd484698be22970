#include "PlanViewFixture.h"
#include "PlanFakes.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "RunSync.h"

#include "ai/FocusLiveClient.h"
#include "backend/BackendError.h"
#include "collect/NowActivity.h"
#include "core/NotificationCenter.h"
#include "core/RefreshCue.h"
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
    const qsizetype briefingAsks = h.briefings.askedDays.size();
    EXPECT_GE(briefingAsks, 1);
    page->setShowingCompleted(true);
    NotificationCenter::instance().post(Notifications::newTodo);
    EXPECT_FALSE(plan->isPresentingAdd());
    page->setViewMode(QStringLiteral("board")); // Ctrl+2 over the archive
    EXPECT_EQ(page->viewMode(), QStringLiteral("list"));
    h.clock.advanceMs(3'600'000);
    page->applicationBecameActive();
    page->tick();
    drain();
    EXPECT_EQ(h.repository.fetchCount, 1);
    EXPECT_NE(plan->now(), h.clock.now());

    page->setShowingCompleted(false); // the list comes on screen anew
    drain();
    EXPECT_EQ(h.repository.fetchCount, 2);
    EXPECT_GT(h.briefings.askedDays.size(), briefingAsks); // the briefing is read again too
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

// A reminded to-do's row locks its due date only where a phone shares the backend.
TEST_F(PlanPage, RowsLockTheDueOfARemindedTodoOnlyWithAPhone)
{
    Todo reminded = makeTodo("약 먹기");
    reminded.dueDate = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    reminded.reminderOffset = QStringLiteral("30m");
    const Todo plain = makeTodo("장보기");
    h.repository.rows = {reminded, plain};
    for (const bool hasPhone : {true, false}) {
        SCOPED_TRACE(hasPhone);
        page.reset();
        plan = h.makeModel();
        plan->setHasPhone(hasPhone);
        page = std::make_unique<PlanPageModel>(*plan, nullptr);
        runSync(plan->load());
        drain();
        QHash<QString, bool> locked;
        for (const PlanListModel::Row& row : page->listRows()->rows())
            if (row.properties.value("rowKind").toString() == u"todo")
                locked.insert(row.properties.value("displayTitle").toString(), row.properties.value("dueLocked").toBool());
        ASSERT_EQ(locked.size(), 2);
        EXPECT_EQ(locked.value("약 먹기"), hasPhone);
        EXPECT_FALSE(locked.value("장보기"));
    }
}

TEST_F(PlanPage, ListForm_OneListOfSectionTitlesAndRows_FollowedRowByRow)
{
    Todo a = makeTodo("첫째"), b = makeTodo("둘째"), c = makeTodo("빨래"), done = makeTodo("끝낸 일");
    a.isActive = b.isActive = true;
    a.position = 1;
    b.position = 2;
    c.category = QStringLiteral("집");
    done.isCompleted = true;
    h.categories.names = {"집", "회사"};
    plan->setCategories(h.categories.names);
    h.repository.rows = {a, b, c, done};
    runSync(plan->load());
    drain();
    const auto shape = [&] {
        QStringList out;
        for (const PlanListModel::Row& row : page->listRows()->rows()) {
            const QString kind = row.properties.value("rowKind").toString();
            out << (kind == u"todo" ? row.properties.value("displayTitle").toString()
                                    + (row.properties.value("isLastInSection").toBool() ? QStringLiteral(" (끝)") : QString())
                                    : kind + u' ' + row.properties.value("sectionKind").toString());
        }
        return out;
    };
    // "회사" holds nothing, so it takes no row; the completed column is one row.
    EXPECT_EQ(shape(), (QStringList{"section focus", "첫째", "둘째 (끝)", "section category", "빨래 (끝)", "completed completed"}));
    const PlanListModel::Row home = page->listRows()->rows()[3];
    EXPECT_EQ(home.properties.value("sectionTitle").toString(), QStringLiteral("집"));
    EXPECT_EQ(home.properties.value("sectionCount").toInt(), 1);

    // Into focus: the category's title row goes, the to-do's row stays where it stood (same
    // key) and only its values change.
    int resets = 0, inserts = 0, removes = 0, moves = 0;
    QList<int> changed;
    PlanListModel* rows = page->listRows();
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&] { ++removes; });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, [&] { ++moves; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) { changed << from.row(); });
    c.isActive = true;
    c.position = 3;
    h.repository.rows = {a, b, c, done};
    runSync(plan->load());
    drain();
    EXPECT_EQ(shape(), (QStringList{"section focus", "첫째", "둘째", "빨래 (끝)", "completed completed"}));
    EXPECT_EQ(resets + inserts + moves, 0);
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(changed, (QList<int>{0, 2, 3})); // the count, the last-row mark, the row itself

    // Board form empties the one list.
    plan->setViewMode(PlanViewModel::PlanViewMode::Board);
    drain();
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(resets, 0);
}

TEST_F(PlanPage, ContentInBoardFormUnlessAnEmptyStateHolds)
{
    runSync(plan->load());
    page->setViewMode(QStringLiteral("board"));
    EXPECT_EQ(page->content(), QStringLiteral("empty"));
    h.repository.rows = {makeTodo("설거지")};
    runSync(plan->load());
    EXPECT_EQ(page->content(), QStringLiteral("board"));
    EXPECT_TRUE(page->subtitle().startsWith(QStringLiteral("칸 ")));
    page->setViewMode(QStringLiteral("list"));
    EXPECT_EQ(page->content(), QStringLiteral("list"));
    EXPECT_EQ(h.defaults.text(QLatin1String(PlanViewModel::viewModeKey)), QStringLiteral("list"));
}

TEST_F(PlanPage, SubtitleByFormAndHiddenColumns)
{
    h.repository.rows = {makeTodo("설거지")};
    h.categories.names = {"집", "일", "운동", "공부"};
    runSync(plan->load());
    runSync(plan->loadCategories());
    EXPECT_EQ(page->subtitle(), QStringLiteral("프로젝트 먼저, 그다음 카테고리. 칸 보기와 같은 순서예요"));
    page->setViewMode(QStringLiteral("board"));
    plan->setHiddenColumnNames({QStringLiteral("운동")});
    EXPECT_EQ(page->subtitle(), QStringLiteral("칸 6개 · 숨긴 칸 1개 · 옆으로 밀어 더 보기"));
    plan->setHiddenColumnNames({QStringLiteral("운동"), QStringLiteral("공부")});
    EXPECT_EQ(page->subtitle(), QStringLiteral("칸 5개 · 숨긴 칸 2개 · 옆으로 밀어 더 보기"));
    plan->setHiddenColumnNames({});
    EXPECT_EQ(page->subtitle(), QStringLiteral("칸 7개 · 옆으로 밀어 더 보기"));
}

TEST_F(PlanPage, ActivationWithinThirtySecondsOfALoadDoesNotReload)
{
    runSync(page->startTask());
    const int loads = h.repository.fetchCount;
    h.clock.advanceMs(20'000);
    page->applicationBecameActive();
    page->applicationBecameActive();
    drain();
    EXPECT_EQ(h.repository.fetchCount, loads);
    h.clock.advanceMs(11'000);
    page->applicationBecameActive();
    drain();
    EXPECT_EQ(h.repository.fetchCount, loads + 1);
}

// The open page reads again at its refresh cue (the window back in front, or the period) as at
// the window's return, so a to-do another computer added shows without opening the page again.
TEST_F(PlanPage, TheRefreshCueReadsAgainWithTheSamePauseBetweenReads)
{
    runSync(page->startTask());
    auto* cue = page->findChild<RefreshCue*>();
    ASSERT_TRUE(cue);
    const int loads = h.repository.fetchCount;
    h.clock.advanceMs(20'000);
    Q_EMIT cue->due();
    drain();
    EXPECT_EQ(h.repository.fetchCount, loads);
    h.clock.advanceMs(RefreshCue::defaultPeriodMs);
    Q_EMIT cue->due();
    drain();
    EXPECT_EQ(h.repository.fetchCount, loads + 1);
}

TEST_F(PlanPage, HeaderSortFilterAndSelectionControls)
{
    Todo done = makeTodo("끝낸 일");
    done.isCompleted = true;
    h.repository.rows = {makeTodo("설거지"), makeTodo("빨래"), done};
    h.categories.names = {"집"};
    runSync(plan->load());
    runSync(plan->loadCategories());

    EXPECT_EQ(page->sortHelp(), QStringLiteral("정렬: 기본 (중요도·마감순)"));
    page->setSort(QStringLiteral("due"));
    EXPECT_EQ(plan->sort(), TodoListSort::Due);
    EXPECT_EQ(page->sortHelp(), QStringLiteral("정렬: 마감 임박순"));
    EXPECT_EQ(h.defaults.text(QLatin1String(PlanViewModel::sortKey)), QStringLiteral("due"));

    EXPECT_FALSE(page->isFiltered());
    page->setHidesCompleted(true);
    EXPECT_TRUE(page->isFiltered());
    page->selectCategory(QStringLiteral("집"));
    EXPECT_EQ(page->selectedCategory(), QStringLiteral("집"));
    page->selectCategory(QString()); // "카테고리 전체", or the chosen one turned off
    EXPECT_EQ(plan->selectedCategory(), std::nullopt);
    page->clearFilters();
    EXPECT_FALSE(page->isFiltered());

    // "여러 개 선택" → "전체 선택" ⇄ "선택 해제" without leaving the mode → "선택 끝내기".
    EXPECT_TRUE(page->canBeginSelection());
    EXPECT_TRUE(page->showsNewTodoButton());
    page->beginSelection();
    EXPECT_TRUE(page->isSelecting());
    EXPECT_FALSE(page->showsNewTodoButton()); // the selection bar's place
    EXPECT_FALSE(page->canBeginSelection());
    EXPECT_EQ(page->selectAllLabel(), QStringLiteral("전체 선택"));
    page->toggleSelectAll();
    EXPECT_EQ(plan->selectionCount(), plan->visibleTodos().size());
    EXPECT_EQ(page->selectAllLabel(), QStringLiteral("선택 해제"));
    page->toggleSelectAll();
    EXPECT_EQ(plan->selectionCount(), 0);
    EXPECT_TRUE(page->isSelecting());
    page->endSelection();
    EXPECT_FALSE(page->isSelecting());
    EXPECT_TRUE(page->showsNewTodoButton());
}

TEST_F(PlanPage, DropIndexFromTheReportedFrames)
{
    Todo a = makeTodo("가"), b = makeTodo("나"), c = makeTodo("다");
    a.isActive = b.isActive = c.isActive = true;
    a.position = 1;
    b.position = 2;
    c.position = 3;
    const struct {
        const char* name;
        const Todo& dragged;
        qreal dropY;
        bool framed;
        int index;
        QStringList order; // the writes, as id letter and position
    } cases[] = {
        {"above the first", c, 5, true, 0, {"다1", "가2", "나3"}},
        {"below every row", a, 500, true, 2, {"나1", "다2", "가3"}},
        {"back in its place", b, 50, true, 1, {}},
        {"no frames reported", c, 500, false, 0, {"다1", "가2", "나3"}},
    };
    const QHash<QUuid, QString> letters{{a.id, "가"}, {b.id, "나"}, {c.id, "다"}};
    for (const auto& test : cases) {
        h.repository.rows = {a, b, c};
        h.repository.calls.clear();
        runSync(plan->load());
        ReorderController reorder;
        if (test.framed) {
            for (const Todo* todo : {&a, &b, &c})
                reorder.reportFrame(todo->id.toString(), 0, 40 * (*todo->position - 1), 300, 40);
        }
        EXPECT_EQ(page->dropFocusRow(test.dragged.id.toString(QUuid::WithoutBraces), test.dropY, &reorder), test.index)
            << test.name;
        drain();
        QStringList written;
        for (const auto& call : h.repository.calls) written << letters.value(call.id) + call.value;
        EXPECT_EQ(written, test.order) << test.name;
    }
    ReorderController none;
    EXPECT_EQ(page->dropFocusRow(makeTodo("밖").id.toString(), 0, &none), -1);
}

TEST_F(PlanPage, TriageCardRowsAndActions)
{
    Todo untitled = makeTodo("");
    h.repository.rows = {makeTodo("서랍 정리"), makeTodo("책 반납"), untitled, makeTodo("사진 백업")};
    runSync(plan->load());
    drain();
    ASSERT_TRUE(page->hasTriage());
    EXPECT_EQ(page->triageMoveTitle(), QStringLiteral("나중에로"));
    EXPECT_EQ(page->triageAllTitle(), QStringLiteral("모두 나중에로"));
    EXPECT_EQ(page->triageNote(), QStringLiteral("나중에로 옮겨 오늘 리스트를 가볍게 만들 수 있어요 · 언제든 꺼낼 수 있어요"));
    EXPECT_EQ(page->triageOverflow(), 0);
    const auto rows = page->triageRows()->rows();
    ASSERT_EQ(rows.size(), 4);
    const auto blank = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return QUuid(r.key) == untitled.id; });
    ASSERT_NE(blank, rows.end());
    EXPECT_EQ(blank->properties.value("displayTitle").toString(), QStringLiteral("제목 없는 할일"));
    EXPECT_EQ(blank->properties.value("title").toString(), QString()); // the tooltip's text

    page->triageMoveOne(untitled.id.toString(QUuid::WithoutBraces));
    drain();
    ASSERT_EQ(h.repository.calls.size(), 1);
    EXPECT_EQ(h.repository.calls[0].name, QStringLiteral("setStatus"));
    EXPECT_EQ(h.repository.calls[0].id, untitled.id);
    EXPECT_EQ(page->triageRows()->rows().size(), 3);

    page->dismissTriage();
    drain();
    EXPECT_FALSE(page->hasTriage());
    EXPECT_EQ(page->triageRows()->rows().size(), 0);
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
        qint64 endedMsAgo;
        bool completed;
        bool otherTodo;
        bool hasActivity;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"600 s", 600'000, false, false, true, QStringLiteral("하는 중 12분째")},
        {"600.5 s", 600'500, false, false, true, std::nullopt},
        {"601 s", 601'000, false, false, true, std::nullopt},
        {"completed", 0, true, false, true, std::nullopt},
        {"another to-do", 0, false, true, true, std::nullopt},
        {"no activity", 0, false, false, false, QStringLiteral("하는 중")},
    };
    for (const Case& c : cases) {
        Todo t = todo;
        t.isCompleted = c.completed;
        LiveActivityLabel l = live;
        l.endedAt = now.addMSecs(-c.endedMsAgo);
        if (c.otherTodo) l.todoId = QUuid::createUuid();
        const auto text = PlanPageModel::nowText(t, now, l, c.hasActivity ? std::optional(activity) : std::nullopt);
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_EQ(PlanPageModel::nowText(todo, now, std::nullopt, activity), std::nullopt);
}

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

// The loading placeholder's bars at the heights they are given, not the bar's own default.
TEST_F(PlanViewTest, Loading_PlaceholderIsOneBarOf44ThenThreeOf34)
{
    backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {760, 560});
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    scene.settle();
    ASSERT_EQ(page.content(), QStringLiteral("loading"));
    QList<qreal> heights;
    for (QQuickItem* child : findItem(view, "loadingState")->childItems())
        if (QByteArray(child->metaObject()->className()).startsWith("SkeletonBar")) heights << child->height();
    EXPECT_EQ(heights, (QList<qreal>{44, 34, 34, 34}));
    backend.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return page.content() != QStringLiteral("loading"); }));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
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
    EXPECT_EQ(bodyBesideNewId(writes()[0]), (QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces).toUpper()},
                                                          {"title", "우유 사기"},
                                                          {"status", "active"}}));
    EXPECT_EQ(page.draftTitle(), QString());

    // Typed in Korean through an input method: Escape drops the composing syllable and keeps the
    // draft; Return waits for the last syllable and adds the whole title.
    backend.clearRequests();
    field->forceActiveFocus();
    sendInputMethod(scene.window(), QStringLiteral("회"), QStringLiteral("의"));
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    EXPECT_EQ(page.draftTitle(), QStringLiteral("회"));
    sendInputMethod(scene.window(), QString(), QStringLiteral("의"));
    corvel::test::pressKey(scene.window(), Qt::Key_Return);
    scene.settle(20);
    EXPECT_TRUE(writes().isEmpty()) << "added without the composing syllable";
    sendInputMethod(scene.window(), QStringLiteral("의"), QString());
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 1 && !plan->isAdding(); }));
    EXPECT_EQ(bodyBesideNewId(writes()[0]).value("title").toString(), QStringLiteral("회의"));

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

// Each visit of the page makes a new page model over the same plan: a to-do left open shows its
// form again, so another row opens through the usual question instead of waiting behind a form
// that no visit would show.
TEST_F(PlanPage, Inspector_ToDoLeftOpenShowsAgainOnTheNextVisit)
{
    const Todo a = makeTodo("가"), b = makeTodo("나");
    h.repository.rows = {a, b};
    runSync(plan->load());
    page->open(a.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(page->editModel(), nullptr);

    page = std::make_unique<PlanPageModel>(*plan, nullptr);
    ASSERT_NE(page->editModel(), nullptr);
    EXPECT_EQ(page->editModel()->todoId(), a.id);
    page->open(b.id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(page->wantsSwitch());
    plan->closeEditor();
    ASSERT_NE(page->editModel(), nullptr);
    EXPECT_EQ(page->editModel()->todoId(), b.id);
}

TEST_F(PlanViewTest, FocusDrag_ThirdRowAboveTheFirstWritesThePositionsInTheNewOrder)
{
    const QUuid first = seed("첫째", {{"is_active", true}, {"position", 1}});
    const QUuid second = seed("둘째", {{"is_active", true}, {"position", 2}});
    const QUuid third = seed("셋째", {{"is_active", true}, {"position", 3}});
    seed("빨래 개기", {{"updated_at", "2026-03-14T01:00:00.000Z"}});
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {760, 620});
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list"); }));
    scene.settle(100);
    backend.clearRequests();

    QQuickItem* top = findItem(view, "row-첫째");
    QQuickItem* dragged = findItem(view, "row-셋째");
    ASSERT_TRUE(top && dragged);
    QQuickItem* handle = findItem(dragged->parentItem(), "handle");
    ASSERT_NE(handle, nullptr);
    const QPointF start = handle->mapToScene({handle->width() / 2, handle->height() / 2});
    const QPointF end(start.x(), top->mapToScene({0, 3}).y());
    scene.mouse(QEvent::MouseButtonPress, start);
    scene.mouse(QEvent::MouseMove, start - QPointF(0, 5));
    scene.mouse(QEvent::MouseMove, end);
    scene.settle();
    EXPECT_EQ(dragged->parentItem()->parentItem()->z(), 1); // lifted above its neighbours
    scene.screenshot(QStringLiteral("PlanView-focus-drag"));
    EXPECT_TRUE(writes().isEmpty()); // nothing moves before the drop
    scene.mouse(QEvent::MouseButtonRelease, end);

    ASSERT_TRUE(waitUntil([&] { return writes().size() == 3 && plan->inFlight().isEmpty(); }));
    const struct {
        QUuid id;
        int position;
    } expected[] = {{third, 1}, {first, 2}, {second, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(writes()[i].method, "PATCH");
        EXPECT_TRUE(writes()[i].queryValue("id").contains(expected[i].id.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
        EXPECT_EQ(writes()[i].json().toObject(), (QJsonObject{{"position", expected[i].position}}));
    }
    scene.settle(100);
    EXPECT_LT(findItem(view, "row-셋째")->mapToScene({0, 0}).y(), findItem(view, "row-첫째")->mapToScene({0, 0}).y());

    // The handle shows on the row under the pointer only, in place of its number.
    QQuickItem* firstRow = findItem(view, "row-첫째");
    QQuickItem* secondRow = findItem(view, "row-둘째");
    const auto handleOpacity = [&](QQuickItem* row) { return findItem(row->parentItem(), "handle")->opacity(); };
    scene.hover(firstRow->mapToScene({200, firstRow->height() / 2}));
    scene.settle();
    EXPECT_DOUBLE_EQ(handleOpacity(firstRow), 1);
    EXPECT_DOUBLE_EQ(handleOpacity(secondRow), 0);
    scene.hover(secondRow->mapToScene({200, secondRow->height() / 2}));
    scene.settle();
    EXPECT_DOUBLE_EQ(handleOpacity(firstRow), 0);
    EXPECT_DOUBLE_EQ(handleOpacity(secondRow), 1);

    // Selecting: the numbers stay, the handles go.
    page.beginSelection();
    scene.settle(100);
    scene.screenshot(QStringLiteral("PlanView-selecting"));
    EXPECT_FALSE(findItem(findItem(view, "row-첫째")->parentItem(), "handle")->isVisible());
    page.endSelection();
    scene.settle(100);
    EXPECT_TRUE(findItem(findItem(view, "row-첫째")->parentItem(), "handle")->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanViewTest, HeaderMenusReorderAndFilter_Ctrl2ShowsTheBoardForm)
{
    seed("오래된 긴급", {{"urgency", "urgent"}});
    seed("새로 적은 일", {{"created_at", "2026-03-14T00:00:00.000Z"}, {"updated_at", "2026-03-14T00:00:00.000Z"}});
    seed("집 청소", {{"category", "집"}});
    h.categories.names = {"집"};
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {760, 620});
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list") && plan->categories().size() == 1; }));
    scene.window().requestActivate();
    scene.settle(100);
    QQuickItem* overlay = scene.window().contentItem();
    const auto chooseFrom = [&](const char* button, const QString& item, const QString& shot = {}) {
        scene.click(*findItem(view, QLatin1String(button)));
        scene.settle(100);
        if (!shot.isEmpty()) scene.screenshot(shot);
        QQuickItem* entry = findItem(overlay, item);
        EXPECT_NE(entry, nullptr) << item.toStdString();
        if (entry) scene.click(*entry);
        scene.settle(100);
        return entry;
    };

    const auto above = [&](const char* upper, const char* lower) {
        QQuickItem* a = findItem(view, QString::fromUtf8(upper));
        QQuickItem* b = findItem(view, QString::fromUtf8(lower));
        return a && b && a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    };
    // Urgency first, once the list has placed its rows.
    EXPECT_TRUE(waitUntil([&] { return above("row-오래된 긴급", "row-새로 적은 일"); }));
    chooseFrom("sortButton", QStringLiteral("sort-newest"), QStringLiteral("PlanView-sort-menu"));
    EXPECT_EQ(plan->sort(), TodoListSort::Newest);
    // The rows move with the list's own animation, which a loaded run outlasts.
    EXPECT_TRUE(waitUntil([&] { return above("row-새로 적은 일", "row-오래된 긴급"); }));
    EXPECT_EQ(page.sortHelp(), QStringLiteral("정렬: 최근 추가순"));
    // Choosing the current order again keeps it (and its check mark).
    QQuickItem* current = chooseFrom("sortButton", QStringLiteral("sort-newest"));
    EXPECT_EQ(plan->sort(), TodoListSort::Newest);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->property("checked").toBool());

    chooseFrom("filterButton", QStringLiteral("category-집"), QStringLiteral("PlanView-filter-menu"));
    EXPECT_EQ(plan->selectedCategory(), std::optional<QString>(QStringLiteral("집")));
    EXPECT_TRUE(waitUntil([&] {
        scene.settle(10);
        return findItem(view, "row-새로 적은 일") == nullptr;
    }));
    EXPECT_EQ(findItem(view, "row-오래된 긴급"), nullptr);
    EXPECT_NE(findItem(view, "row-집 청소"), nullptr);
    scene.screenshot(QStringLiteral("PlanView-filtered-by-category"));
    // Turning the chosen category off shows every category again.
    QQuickItem* chosen = chooseFrom("filterButton", QStringLiteral("category-집"));
    EXPECT_EQ(plan->selectedCategory(), std::nullopt);
    ASSERT_NE(chosen, nullptr);
    EXPECT_FALSE(chosen->property("checked").toBool());
    scene.settle(100);
    EXPECT_NE(findItem(view, "row-새로 적은 일"), nullptr);

    key(scene, Qt::Key_2, {}, Qt::ControlModifier);
    scene.settle();
    EXPECT_EQ(page.viewMode(), QStringLiteral("board"));
    EXPECT_FALSE(findItem(view, "sortButton")->isVisible());
    EXPECT_FALSE(findItem(view, "beginSelectionButton")->isVisible());
    key(scene, Qt::Key_1, {}, Qt::ControlModifier);
    scene.settle();
    EXPECT_EQ(page.viewMode(), QStringLiteral("list"));

    // Over the completed archive the keys do nothing.
    page.setShowingCompleted(true);
    scene.settle();
    key(scene, Qt::Key_2, {}, Qt::ControlModifier);
    scene.settle();
    EXPECT_EQ(page.viewMode(), QStringLiteral("list"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanViewTest, EverySectionKindAndTheFilteredEmptyState_LightAndDark)
{
    seed("기획서 초안", {{"is_active", true}, {"position", 1}, {"urgency", "important"}});
    seed("장보기", {{"category", "집"}});
    seed("영수증 정리", {});
    seed("어제 끝낸 일", {{"is_completed", true}, {"updated_at", "2026-03-14T01:00:00.000Z"}});
    h.categories.names = {"집", "운동"};
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        PlanPageModel page(*plan, nullptr);
        QmlScene scene(appearance, {760, 680});
        QQuickItem* view = load(scene, page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list") && plan->categories().size() == 2; }));
        scene.settle(100);
        EXPECT_TRUE(findItem(view, "triageCard")->isVisible());
        for (const char* title : {"row-기획서 초안", "row-장보기", "row-영수증 정리"})
            EXPECT_NE(findItem(view, QString::fromUtf8(title)), nullptr) << title;
        EXPECT_TRUE(findItem(view, "completedButton")->isVisible());
        scene.screenshot(QStringLiteral("PlanView-sections"));

        page.selectCategory(QStringLiteral("운동")); // nothing open there
        scene.settle(100);
        EXPECT_EQ(page.content(), QStringLiteral("filtered"));
        EXPECT_TRUE(findItem(view, "emptyState")->isVisible());
        EXPECT_TRUE(findItem(view, "filterButton")->isVisible());
        scene.screenshot(QStringLiteral("PlanView-filtered"));
        page.clearFilters();
        scene.settle(100);
        EXPECT_EQ(page.content(), QStringLiteral("list"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}
