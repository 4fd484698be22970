#include "TodoBackendTest.h"
#include "PlanFakes.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "plan/TodoAddViewModel.h"
#include "plan/TodoEditViewModel.h"
#include "todos/SupabaseTodoListRepository.h"
#include "ui/LoadStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QTimeZone koreaZone(9 * 3600);

QDateTime modelKst(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), koreaZone).toUTC();
}

// The sheets' models over the real to-do repository and the fake backend, at 10:00 on
// 15 March 2026 in Korea.
class SheetModels : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(modelKst(2026, 3, 15, 10, 0));
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
    }

    std::unique_ptr<TodoAddViewModel> addModel(const QString& prefill = {}, QStringList categories = {})
    {
        TodoAddViewModel::Actions actions;
        actions.onCreated = [this](const Todo& t) { created.append(t); };
        actions.onClose = [this] { ++closes; };
        return std::make_unique<TodoAddViewModel>(NewTodoDraft::starting(prefill, clock.now()), *repository,
                                                  std::move(categories), clock.now(), std::move(actions));
    }

    std::unique_ptr<TodoEditViewModel> editModel(const QUuid& id, QStringList categories = {},
                                                 GoalsRepository* goalsRepository = nullptr)
    {
        TodoEditViewModel::Actions actions;
        actions.onSaved = [this](const Todo& t) { saved.append(t); };
        actions.onDeleted = [this](const Todo& t, const QString& message) { deleted.append({t.title, message}); };
        actions.onClose = [this] { ++closes; };
        actions.onRefreshList = [this] { ++refreshes; };
        return std::make_unique<TodoEditViewModel>(id, *repository, std::move(categories), goalsRepository,
                                                   clock.now(), std::move(actions));
    }

    QUuid seed(QJsonObject extra) { return TodoBackendTest::seed(QStringLiteral("보고서 쓰기"), std::move(extra)); }

    void failNext(int status, const char* code)
    {
        backend.respond(FakeResponse::json(status, QJsonObject{{"code", code}, {"message", "안 돼요"}}),
                        QStringLiteral("/rest/v1/todos"));
    }

    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> repository;
    QList<Todo> created;
    QList<Todo> saved;
    QList<QPair<QString, QString>> deleted;
    int closes = 0;
    int refreshes = 0;
};

} // namespace

TEST_F(SheetModels, AddModel_IsDirtyOnlyWhenTheDraftDiffersFromTheEmptyOne)
{
    struct Case {
        const char* name;
        QString prefill;
        std::function<void(TodoAddViewModel&)> edit;
        bool dirty;
    };
    const Case cases[] = {
        {"untouched", {}, [](TodoAddViewModel&) {}, false},
        {"prefilled", QStringLiteral("우유 사기"), [](TodoAddViewModel&) {}, true},
        {"typed then deleted", {}, [](TodoAddViewModel& m) { m.setTitle("우유"); m.setTitle(""); }, false},
        {"due on then off", {}, [](TodoAddViewModel& m) { m.setHasDueDate(true); m.setHasDueDate(false); }, false},
        {"due on, day changed, off", {},
         [](TodoAddViewModel& m) {
             m.setHasDueDate(true);
             m.setDueDay(2026, 3, 20);
             m.setHasDueDate(false);
         },
         true},
        {"someday", {}, [](TodoAddViewModel& m) { m.setStatusIndex(1); }, true},
    };
    for (const Case& c : cases) {
        auto model = addModel(c.prefill);
        c.edit(*model);
        EXPECT_EQ(model->isDirty(), c.dirty) << c.name;
        const int before = closes;
        model->requestClose();
        EXPECT_EQ(model->isConfirmingDiscard(), c.dirty) << c.name;
        EXPECT_EQ(closes - before, c.dirty ? 0 : 1) << c.name;
    }
}

TEST_F(SheetModels, AddModel_TwoQuickSavesSendOnePostAndTheCategoryFollowsTheFlag)
{
    for (const bool withCategories : {true, false}) {
        backend.clearRequests();
        created.clear();
        auto model = addModel(QStringLiteral("  장보기 "), withCategories ? QStringList{"집", "회사"} : QStringList{});
        if (withCategories) model->setCategoryIndex(1);
        auto first = model->saveTask();
        auto second = model->saveTask();
        runSync(std::move(second));
        EXPECT_TRUE(model->isSaving());
        runSync(std::move(first));
        EXPECT_FALSE(model->isSaving());
        ASSERT_EQ(writes().size(), 1);
        const QJsonObject body = writes()[0].json().toObject();
        EXPECT_EQ(body.value("title").toString(), QStringLiteral("장보기"));
        EXPECT_EQ(body.contains("category"), withCategories);
        if (withCategories) {
            EXPECT_EQ(body.value("category").toString(), QStringLiteral("집"));
        }
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(created[0].title, QStringLiteral("장보기"));
    }
}

TEST_F(SheetModels, AddModel_BlankTitleNeverReachesTheBackend)
{
    auto model = addModel(QStringLiteral("   "));
    EXPECT_FALSE(model->canSave());
    EXPECT_EQ(model->titleMessage(), QStringLiteral("할일 내용을 적어주세요"));
    runSync(model->saveTask());
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_FALSE(model->isSaving());
    EXPECT_FALSE(model->errorMessage().has_value());

    auto empty = addModel();
    EXPECT_FALSE(empty->canSave());
    EXPECT_EQ(empty->titleMessage(), QString()); // nothing typed: no message yet
}

TEST_F(SheetModels, AddModel_FailedCreateKeepsTheDraftAndSaysWhy)
{
    struct Case {
        std::function<void()> fail;
        QString message;
    };
    const Case cases[] = {
        {[&] { failNext(401, "PGRST301"); }, QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.")},
        {[&] { backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/rest/v1/todos"), -1); },
         QStringLiteral("인터넷이 끊겨서 지금은 추가할 수 없어요.")},
        {[&] { failNext(406, "PGRST116"); }, QStringLiteral("추가하지 못했어요. 잠시 후 다시 시도해 주세요.")},
        {[&] { failNext(500, "XX000"); }, QStringLiteral("추가하지 못했어요. 잠시 후 다시 시도해 주세요.")},
    };
    for (const Case& c : cases) {
        auto model = addModel(QStringLiteral("우유 사기"));
        model->setUrgencyIndex(1);
        const NewTodoDraft before = model->draft();
        c.fail();
        runSync(model->saveTask());
        EXPECT_EQ(model->errorMessage().value_or(""), c.message);
        EXPECT_FALSE(model->isSaving());
        EXPECT_EQ(model->draft(), before);
        EXPECT_TRUE(created.isEmpty());
        backend.clearFailures();
    }
    // The next attempt clears the message first and goes through.
    auto model = addModel(QStringLiteral("우유 사기"));
    failNext(500, "XX000");
    runSync(model->saveTask());
    runSync(model->saveTask());
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_EQ(created.size(), 1);
}

TEST_F(SheetModels, WithoutAPhoneTheSheetsNameNeitherAPhoneNorTheInternet)
{
    auto add = addModel(QStringLiteral("우유 사기"));
    add->setHasPhone(false);
    EXPECT_FALSE(add->property("fillsCategoryLater").toBool());
    backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/rest/v1/todos"), -1);
    runSync(add->saveTask());
    EXPECT_EQ(add->errorMessage().value_or(""), QStringLiteral("서버가 응답하지 않아서 지금은 추가할 수 없어요."));
    backend.clearFailures();

    auto edit = editModel(seed({}));
    edit->setHasPhone(false);
    EXPECT_FALSE(edit->property("hasPhone").toBool());
    failNext(406, "PGRST116");
    runSync(edit->loadTask());
    EXPECT_TRUE(edit->isMissingOnServer());
    EXPECT_EQ(edit->state().message(), QStringLiteral("이미 지운 할일이에요."));
}

// The ring line is worked out in Korean time whatever the machine's zone.
TEST_F(SheetModels, AddModel_RingLineInKoreanTime)
{
    ScopedTimeZone zone("America/Los_Angeles");
    struct Case {
        const char* name;
        bool specifiesTime;
        int hour, minute;
        int reminderIndex; // 0 마감 시 … 4 하루 전
        QString line;
        bool warning;
    };
    const Case cases[] = {
        {"day only, at due", false, 0, 0, 0, QStringLiteral("3월 15일 오후 11:59에 울려요 · 알림은 폰으로 가요."), false},
        {"day only, a day before", false, 0, 0, 4, TodoAddViewModel::pastRingText, true},
        {"fire equals now", true, 10, 30, 2, TodoAddViewModel::pastRingText, true},
        {"fire a minute ahead", true, 10, 31, 2, QStringLiteral("3월 15일 오전 10:01에 울려요 · 알림은 폰으로 가요."), false},
    };
    for (const Case& c : cases) {
        auto model = addModel(QStringLiteral("약 먹기"));
        EXPECT_EQ(model->ringLine(), QString()) << c.name;
        model->setHasDueDate(true);
        model->setSpecifiesTime(c.specifiesTime);
        model->setDueTime(c.hour, c.minute);
        model->setHasReminder(true);
        EXPECT_EQ(model->reminderIndex(), 2) << c.name; // "30분 전" first
        model->setReminderIndex(c.reminderIndex);
        EXPECT_EQ(model->ringLine(), c.line) << c.name;
        EXPECT_EQ(model->ringLineIsWarning(), c.warning) << c.name;
    }
}

TEST_F(SheetModels, AddModel_PickedDayUnderForeignZoneIsThatKoreanDay)
{
    ScopedTimeZone zone("America/Los_Angeles");
    auto model = addModel(QStringLiteral("마감 있는 일"));
    EXPECT_EQ(model->today().value("day").toInt(), 15);
    model->setHasDueDate(true);
    model->setDueDay(2026, 3, 20);
    EXPECT_EQ(model->due().value("day").toInt(), 20);
    EXPECT_EQ(model->draft().effectiveDueDate(), modelKst(2026, 3, 20, 23, 59));
    model->setSpecifiesTime(true);
    model->setDueTime(0, 15);
    EXPECT_EQ(model->draft().effectiveDueDate(), modelKst(2026, 3, 20, 0, 15));
}

TEST_F(SheetModels, EditModel_LoadFailuresSayWhyAndGoalsStillLoad)
{
    FakeGoalsRepository goals;
    Goal goal;
    goal.id = QUuid::createUuid();
    goals.goals = {goal};

    auto gone = editModel(QUuid::createUuid(), {}, &goals);
    runSync(gone->loadTask());
    EXPECT_TRUE(gone->state().isFailed());
    EXPECT_EQ(gone->state().message(), QStringLiteral("폰에서 이미 지운 할일이에요."));
    EXPECT_TRUE(gone->isMissingOnServer());
    EXPECT_EQ(gone->goalItems(), (QStringList{"없음", "(제목 없음)"}));
    EXPECT_TRUE(gone->status()->isFailed());

    const QUuid id = seed({});
    failNext(401, "PGRST301");
    auto lost = editModel(id, {}, &goals);
    runSync(lost->loadTask());
    EXPECT_EQ(lost->state().message(), QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요."));
    EXPECT_FALSE(lost->isMissingOnServer());

    failNext(500, "XX000");
    goals.fails = true;
    auto other = editModel(id, {}, &goals);
    runSync(other->loadTask());
    EXPECT_EQ(other->state().message(), QStringLiteral("이 할일을 불러오지 못했어요. 잠시 후 다시 시도해 주세요."));
    EXPECT_TRUE(other->goalsLoadFailed());

    // "다시 시도" loads again; without a goals repository there is nothing to fail.
    auto plain = editModel(id);
    runSync(plain->loadTask());
    EXPECT_TRUE(plain->state().isLoaded());
    EXPECT_TRUE(plain->goals().isEmpty());
    EXPECT_FALSE(plain->goalsLoadFailed());
}

TEST_F(SheetModels, EditModel_SendsOnlyWhatChanged)
{
    struct Case {
        const char* name;
        QJsonObject row;
        std::function<void(TodoEditViewModel&)> edit;
        std::optional<QJsonObject> patch; // none: nothing sent, onSaved with the loaded copy
        bool dirty; // whether closing asks before it drops the edit
    };
    const Case cases[] = {
        {"untouched", {{"memo", "메모"}}, [](TodoEditViewModel&) {}, std::nullopt, false},
        {"trailing blank", {}, [](TodoEditViewModel& m) { m.setTitle(m.title() + " "); }, std::nullopt, false},
        {"memo cleared", {{"memo", "메모"}}, [](TodoEditViewModel& m) { m.setMemo(""); },
         QJsonObject{{"memo", QJsonValue::Null}}, true},
        {"memo changed", {{"memo", "메모"}}, [](TodoEditViewModel& m) { m.setMemo("새 메모"); },
         QJsonObject{{"memo", "새 메모"}}, true},
        {"whole day at 23:59:00", {{"due_date", "2026-03-20T14:59:00.000Z"}},
         [](TodoEditViewModel& m) { m.setSpecifiesTime(true); }, std::nullopt, false},
        // Seconds stored elsewhere are sent cut to the minute, but alone they are no edit.
        {"whole day at 23:59:30", {{"due_date", "2026-03-20T14:59:30.000Z"}}, [](TodoEditViewModel&) {},
         QJsonObject{{"due_date", "2026-03-20T14:59:00.000Z"}}, false},
        {"14:30:45 untouched", {{"due_date", "2026-03-20T05:30:45.000Z"}}, [](TodoEditViewModel&) {},
         QJsonObject{{"due_date", "2026-03-20T05:30:00.000Z"}}, false},
        {"14:30:45, memo added", {{"due_date", "2026-03-20T05:30:45.000Z"}},
         [](TodoEditViewModel& m) { m.setMemo("메모"); },
         QJsonObject{{"due_date", "2026-03-20T05:30:00.000Z"}, {"memo", "메모"}}, true},
        {"14:30:45 moved to 15:00", {{"due_date", "2026-03-20T05:30:45.000Z"}},
         [](TodoEditViewModel& m) { m.setDueTime(15, 0); }, QJsonObject{{"due_date", "2026-03-20T06:00:00.000Z"}},
         true},
        {"no due turned on", {}, [](TodoEditViewModel& m) { m.setHasDueDate(true); },
         QJsonObject{{"due_date", "2026-03-15T14:59:00.000Z"}}, true},
    };
    for (const Case& c : cases) {
        backend.clearRequests();
        saved.clear();
        const QUuid id = seed(c.row);
        auto model = editModel(id);
        runSync(model->loadTask());
        ASSERT_TRUE(model->state().isLoaded()) << c.name;
        c.edit(*model);
        EXPECT_EQ(model->isDirty(), c.dirty) << c.name;
        const int closesBefore = closes;
        model->requestClose();
        EXPECT_EQ(model->isConfirmingDiscard(), c.dirty) << c.name;
        EXPECT_EQ(closes - closesBefore, c.dirty ? 0 : 1) << c.name;
        model->setConfirmingDiscard(false);
        runSync(model->saveTask());
        if (c.patch) {
            ASSERT_EQ(writes().size(), 1) << c.name;
            EXPECT_EQ(writes()[0].method, "PATCH") << c.name;
            EXPECT_EQ(writes()[0].json().toObject(), *c.patch) << c.name;
        } else {
            EXPECT_TRUE(writes().isEmpty()) << c.name;
            EXPECT_FALSE(model->isSaving()) << c.name;
        }
        ASSERT_EQ(saved.size(), 1) << c.name;
        EXPECT_EQ(saved[0].id, id) << c.name;
    }
}

TEST_F(SheetModels, EditModel_SaveAndDeleteFailures)
{
    struct Case {
        const char* name;
        bool isDelete;
        std::function<void()> fail;
        QString errorMessage;  // empty: none
        QString deletedMessage; // empty: onDeleted not called
    };
    const Case cases[] = {
        {"save offline", false, [&] { backend.fail(FakeBackend::Failure::Disconnect, "/rest/v1/todos", -1); },
         QStringLiteral("저장하지 못했어요. 잠시 후 다시 시도해 주세요."), {}},
        {"save sign-in lost", false, [&] { failNext(401, "PGRST303"); },
         QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요."), {}},
        {"save gone", false, [&] { failNext(406, "PGRST116"); }, {}, QStringLiteral("폰에서 이미 지운 할일이에요")},
        {"delete other", true, [&] { failNext(500, "XX000"); },
         QStringLiteral("지우지 못했어요. 잠시 후 다시 시도해 주세요."), {}},
        {"delete gone", true, [&] { failNext(406, "PGRST116"); }, {}, QStringLiteral("폰에서 이미 지운 할일이에요")},
        {"delete done", true, [] {}, {}, QStringLiteral("할일을 지웠어요")},
    };
    for (const Case& c : cases) {
        deleted.clear();
        saved.clear();
        const QUuid id = seed({{"memo", "메모"}});
        auto model = editModel(id);
        runSync(model->loadTask());
        model->setMemo(QStringLiteral("고친 메모"));
        c.fail();
        if (c.isDelete) {
            model->requestDelete();
            EXPECT_TRUE(model->isConfirmingDelete()) << c.name;
            runSync(model->deleteTask());
            EXPECT_FALSE(model->isConfirmingDelete()) << c.name;
        } else {
            runSync(model->saveTask());
        }
        EXPECT_EQ(model->errorMessage().value_or(""), c.errorMessage) << c.name;
        EXPECT_EQ(deleted.isEmpty() ? QString() : deleted[0].second, c.deletedMessage) << c.name;
        EXPECT_FALSE(model->isSaving() || model->isDeleting()) << c.name;
        EXPECT_EQ(model->memo(), QStringLiteral("고친 메모")) << c.name;
        EXPECT_TRUE(saved.isEmpty()) << c.name;
        backend.clearFailures();
    }
}

TEST_F(SheetModels, EditModel_ReminderLocksTheDueAndIsDescribed)
{
    const QUuid locked = seed({{"due_date", "2026-03-20T05:00:00.000Z"}, {"reminder_offset", "1d"}});
    const QUuid offsetOnly = seed({{"reminder_offset", "custom"}});
    const QUuid plain = seed({});
    struct Case {
        QUuid id;
        bool locked;
        QString text;
    };
    for (const Case& c : {Case{locked, true, "알림: 하루 전"}, Case{offsetOnly, false, "알림: 직접 지정"},
                          Case{plain, false, ""}}) {
        auto model = editModel(c.id);
        EXPECT_FALSE(model->hasPhoneReminder()); // nothing loaded yet
        runSync(model->loadTask());
        EXPECT_EQ(model->hasPhoneReminder(), c.locked);
        EXPECT_EQ(model->reminderText().value_or(""), c.text);
        // Without a phone beside the backend nothing rings: the reminder neither shows nor locks.
        model->setHasPhone(false);
        EXPECT_FALSE(model->hasPhoneReminder());
        EXPECT_EQ(model->reminderText(), std::nullopt);
    }
}

TEST_F(SheetModels, EditModel_WithoutAPhoneAReminderedDueDateIsSaved)
{
    const QUuid id = seed({{"due_date", "2026-03-20T05:00:00.000Z"}, {"reminder_offset", "1d"}});
    auto model = editModel(id);
    model->setHasPhone(false);
    runSync(model->loadTask());
    model->setDueDay(2026, 3, 22);
    runSync(model->saveTask());
    ASSERT_EQ(writes().size(), 1);
    EXPECT_TRUE(writes()[0].json().toObject().value("due_date").toString().startsWith("2026-03-22"))
        << writes()[0].body.toStdString();
}

TEST_F(SheetModels, AddModel_WithoutAPhoneOffersNoReminderAndStoresNone)
{
    auto model = addModel(QStringLiteral("약 먹기"));
    model->setHasDueDate(true);
    model->setHasReminder(true);
    ASSERT_TRUE(model->offersReminder());
    model->setHasPhone(false);
    EXPECT_FALSE(model->offersReminder());
    EXPECT_FALSE(model->hasReminder()) << "a reminder chosen before is dropped";
    model->setHasReminder(true);
    model->setReminderIndex(1);
    EXPECT_FALSE(model->hasReminder());
    EXPECT_EQ(model->ringLine(), QString());
    runSync(model->saveTask());
    ASSERT_EQ(writes().size(), 1);
    const QJsonValue offset = writes()[0].json().toObject().value("reminder_offset");
    EXPECT_TRUE(offset.isUndefined() || offset.isNull()) << writes()[0].body.toStdString();
}

// The plan model builds both sheet models with its own state and takes their outcomes.
TEST(PlanSheetHandOff, AddAndEditModelsReportBackToThePlan)
{
    PlanHarness h;
    h.categories.names = {"집"};
    auto plan = h.makeModel();
    runSync(plan->loadCategories());
    plan->presentAdd(QStringLiteral("  빨래 "));

    QObject owner;
    TodoAddViewModel* add = plan->makeAddViewModel(&owner);
    EXPECT_EQ(add->parent(), &owner);
    EXPECT_EQ(add->title(), QStringLiteral("빨래"));
    EXPECT_EQ(add->categories(), QStringList{"집"});
    EXPECT_EQ(add->now(), h.clock.now());
    EXPECT_TRUE(add->isDirty());
    runSync(add->saveTask());
    EXPECT_FALSE(plan->isPresentingAdd());
    EXPECT_EQ(plan->addPrefillTitle(), QString());
    EXPECT_EQ(plan->toast().value_or(""), QStringLiteral("할일을 추가했어요"));
    EXPECT_EQ(titlesOf(plan->todos()), QStringList{"빨래"});

    const Todo todo = plan->todos().first();
    plan->openEditor(todo);
    TodoEditViewModel* edit = plan->makeEditViewModel(todo, &owner);
    EXPECT_EQ(edit->todoId(), todo.id);
    EXPECT_TRUE(edit->hasGoalsRepository());
    runSync(edit->loadTask());
    runSync(edit->saveTask()); // nothing changed: handed back as saved
    EXPECT_EQ(plan->toast().value_or(""), QStringLiteral("저장했어요"));
    EXPECT_FALSE(plan->editingTodo().has_value());
}
