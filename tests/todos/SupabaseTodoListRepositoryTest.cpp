#include "TodoBackendTest.h"
#include "RunSync.h"

#include "core/UuidText.h"
#include "backend/FocusRepositoryError.h"
#include "todos/SupabaseFocusTodosRepository.h"
#include "todos/SupabaseTodoCategoriesRepository.h"
#include "todos/SupabaseTodoListRepository.h"
#include "todos/TodoErrorSignals.h"

#include <QJsonArray>
#include <algorithm>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class SupabaseTodos : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(1, 2, 3, 456), Qt::UTC));
    }

    void seed(const QJsonArray& rows) { backend.insertRows(QStringLiteral("todos"), rows); }

    std::unique_ptr<SupabaseSync> signedIn()
    {
        storeSession();
        return makeSync();
    }

};

} // namespace

TEST_F(SupabaseTodos, FetchTodos_OpenThenCompleted_WithTheExactQueries)
{
    seed({row("열린 옛것", {{"is_completed", false}, {"created_at", "2026-03-01T00:00:00Z"}}),
          row("열린 새것", {{"is_completed", false}, {"created_at", "2026-03-02T00:00:00Z"}}),
          row("끝난 옛것", {{"is_completed", true}, {"updated_at", "2026-03-03T00:00:00Z"}}),
          row("끝난 새것", {{"is_completed", true}, {"updated_at", "2026-03-04T00:00:00Z"}}),
          row("끝난 아주 옛것", {{"is_completed", true}, {"updated_at", "2026-02-01T00:00:00Z"}})});
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);

    const QList<Todo> todos = runSync(repository.fetchTodos(2));
    EXPECT_EQ(titles(todos), (QStringList{"열린 새것", "열린 옛것", "끝난 새것", "끝난 옛것"}));
    EXPECT_FALSE(todos[0].isCompleted);

    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 2);
    const FakeRequest& open = requests[0].hasQuery("or") ? requests[0] : requests[1];
    const FakeRequest& done = requests[0].hasQuery("or") ? requests[1] : requests[0];
    EXPECT_EQ(open.query, (QList<QPair<QString, QString>>{{"select", "*"},
                                                           {"or", "(is_completed.eq.false,is_completed.is.null)"},
                                                           {"order", "created_at.desc.nullslast,id.desc"},
                                                           {"limit", "1000"},
                                                           {"offset", "0"}}));
    EXPECT_EQ(done.query, (QList<QPair<QString, QString>>{{"select", "*"},
                                                           {"is_completed", "eq.true"},
                                                           {"order", "updated_at.desc.nullslast"},
                                                           {"limit", "2"}}));
}

// However many open to-dos there are, all come, the oldest focus item too, each once, in pages
// that follow one another; a page that fails fails the load.
TEST_F(SupabaseTodos, FetchTodos_EveryOpenTodoInPages)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    QJsonArray rows;
    // Three rows share each instant, so the pages' order must settle ties.
    for (int i = 0; i < 2345; ++i)
        rows.append(row(QStringLiteral("할일 %1").arg(i),
                        {{"is_completed", false}, {"is_active", i == 0}, {"created_at", start.addSecs(i / 3).toString(Qt::ISODateWithMs)}}));
    rows.append(row("끝난 것", {{"is_completed", true}}));
    seed(rows);
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);

    const QList<Todo> todos = runSync(repository.fetchTodos(5));
    ASSERT_EQ(todos.size(), 2346);
    QSet<QUuid> ids;
    for (const Todo& todo : todos) ids.insert(todo.id);
    EXPECT_EQ(ids.size(), 2346) << "a to-do came twice";
    // Rows of one instant come in the order of their random ids.
    EXPECT_TRUE(QStringList({"할일 2342", "할일 2343", "할일 2344"}).contains(todos[0].title)) << todos[0].title.toStdString();
    EXPECT_TRUE(QStringList({"할일 0", "할일 1", "할일 2"}).contains(todos[2344].title)) << todos[2344].title.toStdString();
    EXPECT_TRUE(std::any_of(todos.end() - 4, todos.end() - 1, [](const Todo& t) { return t.title == "할일 0" && t.isActive; }))
        << "the oldest focus item is missing";
    EXPECT_EQ(todos.last().title, "끝난 것");
    QStringList offsets;
    for (const FakeRequest& r : todoRequests())
        if (r.hasQuery("or")) offsets << r.queryValue("offset");
    EXPECT_EQ(offsets, (QStringList{"0", "1000", "2000"}));

    backend.clearRequests();
    backend.respondWhen([](const FakeRequest& r) { return r.queryValue("offset") == "2000"; },
                        FakeResponse::json(503, QJsonObject{{"message", "unavailable"}}));
    EXPECT_EQ(kindOf([&] { runSync(repository.fetchTodos(5)); }), TodoWriteFailureKind::Other);
}

TEST_F(SupabaseTodos, FetchTodos_NeverAPartialList)
{
    seed({row("열린 것", {{"is_completed", false}})});
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);

    backend.respondWhen([](const FakeRequest& r) { return r.queryValue("is_completed") == "eq.true"; },
                        FakeResponse::json(503, QJsonObject{{"message", "unavailable"}}));
    EXPECT_EQ(kindOf([&] { runSync(repository.fetchTodos(20)); }), TodoWriteFailureKind::Other);

    backend.clearRequests();
    backend.respondWhen([](const FakeRequest& r) { return r.hasQuery("or"); },
                        FakeResponse::json(401, QJsonObject{{"code", "PGRST303"}, {"message", "JWT expired"}}));
    EXPECT_EQ(kindOf([&] { runSync(repository.fetchTodos(20)); }), TodoWriteFailureKind::SessionLost);
    EXPECT_EQ(todoRequests().size(), 2);

    // An answer the table could not have given: a member of the wrong type fails the whole
    // answer, not only its row.
    backend.respondWhen([](const FakeRequest& r) { return r.queryValue("is_completed") == "eq.true"; },
                        FakeResponse::json(200, QJsonArray{row("끝난 것", {{"is_completed", true}, {"position", "3"}})}));
    EXPECT_THROW(runSync(repository.fetchTodos(20)), DecodingError);
}

TEST_F(SupabaseTodos, Create_SendsThePayloadAndReadsTheStoredRow)
{
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);
    NewTodoDraft draft = NewTodoDraft::starting(QStringLiteral(" 장보기 "), clock.now());
    draft.category = QStringLiteral("집");
    draft.isFocus = true;

    const Todo created = runSync(repository.create(draft, false));
    EXPECT_EQ(created.title, QStringLiteral("장보기"));
    EXPECT_EQ(created.source, QStringLiteral("user"));
    EXPECT_FALSE(created.isCompleted);
    EXPECT_TRUE(created.isActive);
    EXPECT_EQ(created.createdAt, clock.now());
    EXPECT_EQ(created.category, std::nullopt);

    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("application/json"));
    EXPECT_TRUE(requests[0].header("Prefer").contains("return=representation"));
    EXPECT_EQ(bodyBesideNewId(requests[0]), (QJsonObject{{"user_id", canonicalUuidText(userId)},
                                                          {"title", "장보기"},
                                                          {"status", "active"},
                                                          {"is_active", true}}));
}

TEST_F(SupabaseTodos, Inserts_SignedOut_SendNothing)
{
    auto sync = makeSync();
    SupabaseTodoListRepository repository(*sync);
    SupabaseFocusTodosRepository focusTodos(*sync);
    EXPECT_EQ(kindOf([&] { runSync(repository.create(NewTodoDraft::starting("할일", clock.now()), true)); }),
              TodoWriteFailureKind::SessionLost);
    EXPECT_THROW(runSync(repository.addSuggested(QStringLiteral("제안"), std::nullopt)), NoSessionError);
    EXPECT_THROW(runSync(focusTodos.addTodo(QStringLiteral("메뉴에서"))), NoSessionError);
    EXPECT_TRUE(todoRequests().isEmpty());
}

TEST_F(SupabaseTodos, Patch_SendsOnlyItsColumnsToTheUpperCaseId)
{
    const QJsonObject stored = row("보고서", {{"category", "업무"}, {"urgency", "urgent"}});
    seed({stored});
    const QUuid id(stored.value("id").toString());
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);

    clock.advance(60);
    const Todo cleared = runSync(repository.setActive(id, true, true, 4.0));
    EXPECT_EQ(cleared.category, std::nullopt);
    EXPECT_EQ(cleared.position, 4.0);
    EXPECT_EQ(cleared.updatedAt, clock.now());
    const Todo noUrgency = runSync(repository.setUrgency(id, std::nullopt));
    EXPECT_EQ(noUrgency.urgency, std::nullopt);

    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QByteArray("PATCH"));
    EXPECT_EQ(requests[0].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(id));
    EXPECT_EQ(requests[0].queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("application/vnd.pgrst.object+json"));
    EXPECT_EQ(requests[0].json().toObject(), (QJsonObject{{"is_active", true}, {"category", QJsonValue::Null}, {"position", 4}}));
    EXPECT_EQ(requests[1].json().toObject(), (QJsonObject{{"urgency", QJsonValue::Null}}));

    TodoUpdate update;
    update.memo = TodoUpdate::Change<QString>::set(QStringLiteral("초안"));
    const Todo edited = runSync(repository.update(id, update));
    EXPECT_EQ(edited.memo, QStringLiteral("초안"));
    EXPECT_EQ(backend.requests().last().json().toObject(), (QJsonObject{{"memo", "초안"}}));
}

TEST_F(SupabaseTodos, RowDeletedElsewhere_IsGoneForEveryOneRowCall)
{
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);
    const QUuid missing = QUuid::createUuid();
    EXPECT_EQ(kindOf([&] { runSync(repository.setCompleted(missing, true)); }), TodoWriteFailureKind::Gone);
    EXPECT_EQ(kindOf([&] { runSync(repository.deleteTodo(missing)); }), TodoWriteFailureKind::Gone);
    EXPECT_EQ(kindOf([&] { runSync(repository.fetchTodo(missing)); }), TodoWriteFailureKind::Gone);
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].method, QByteArray("DELETE"));
    EXPECT_EQ(requests[1].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(missing));
    EXPECT_TRUE(requests[1].header("Prefer").contains("return=representation"));
}

TEST_F(SupabaseTodos, OneRowAnswerThatIsNoTodo_IsAMalformedRow)
{
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);
    backend.respond(FakeResponse::json(200, QJsonObject{{"id", "7"}, {"title", "x"}}), QStringLiteral("/rest/v1/todos"));
    EXPECT_THROW(runSync(repository.fetchTodo(QUuid::createUuid())), FocusRepositoryError);
    backend.respond(FakeResponse::json(200, QJsonObject{{"id", 7}}), QStringLiteral("/rest/v1/todos"));
    EXPECT_THROW(runSync(repository.fetchTodo(QUuid::createUuid())), DecodingError);
}

TEST_F(SupabaseTodos, SuggestedTitles_TravelAsValuesAndMatchExactly)
{
    const QStringList tricky{"a, b", "(괄호)", "따옴표 \"x\"", "역슬래시 \\ 끝", " 앞뒤 공백 ", "평범한 제목", "eq.x"};
    QJsonArray rows;
    for (const QString& title : tricky) rows << row(title, {{"source", "companion"}});
    rows << row("앞뒤 공백", {{"source", "companion"}}) << row("a", {{"source", "companion"}})
         << row("평범한 제목 2", {{"source", "user"}}) << row("", {{"source", "companion"}});
    seed(rows);
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);

    QStringList asked = tricky;
    asked << "평범한 제목 2" << "없는 제목";
    const QSet<QString> found = runSync(repository.existingSuggestedTitles(asked));
    EXPECT_EQ(found, QSet<QString>(tricky.begin(), tricky.end()));
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].queryValue("select"), QStringLiteral("title"));
    EXPECT_EQ(requests[0].queryValue("source"), QStringLiteral("eq.companion"));

    backend.clearRequests();
    EXPECT_TRUE(runSync(repository.existingSuggestedTitles({})).isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SupabaseTodos, AddSuggested_AdoptsWithItsGoalOrWithoutTheKey)
{
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);
    const QUuid goal = QUuid::createUuid();
    backend.insertRows(QStringLiteral("goals"), {QJsonObject{{"id", goal.toString(QUuid::WithoutBraces)},
                                                             {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                             {"title", "출시"}, {"type", "percentage"}, {"year", 2026}}});
    const Todo withGoal = runSync(repository.addSuggested(QStringLiteral(" 제안 "), goal));
    EXPECT_EQ(withGoal.source, QStringLiteral("companion"));
    EXPECT_EQ(withGoal.goalId, goal);
    runSync(repository.addSuggested(QStringLiteral("목표 없음"), std::nullopt));
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(bodyBesideNewId(requests[0]), (QJsonObject{{"user_id", canonicalUuidText(userId)},
                                                          {"title", " 제안 "},
                                                          {"source", "companion"},
                                                          {"goal_id", canonicalUuidText(goal)}}));
    EXPECT_FALSE(requests[1].json().toObject().contains("goal_id"));
}

TEST_F(SupabaseTodos, FocusAddTodo_SendsExactlyUserAndTitle)
{
    auto sync = signedIn();
    SupabaseFocusTodosRepository repository(*sync);
    runSync(repository.addTodo(QStringLiteral("메뉴에서 추가")));
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(bodyBesideNewId(requests[0]),
              (QJsonObject{{"user_id", canonicalUuidText(userId)}, {"title", "메뉴에서 추가"}}));
    const QJsonObject stored = backend.rows(QStringLiteral("todos")).first().toObject();
    EXPECT_EQ(stored.value("source"), QJsonValue("user"));
    EXPECT_EQ(stored.value("is_completed"), QJsonValue(false));
}

TEST_F(SupabaseTodos, CategoryProcedures_TakeTheirOwnParameterNamesAndAnswerIntegers)
{
    auto sync = signedIn();
    SupabaseTodoListRepository repository(*sync);
    QList<QJsonObject> bodies;
    backend.onRpc(QStringLiteral("rename_todo_category"), [&](const FakeRequest& r, std::optional<QUuid>) {
        bodies << r.json().toObject();
        return FakeResponse::json(200, QJsonValue(3));
    });
    int reorderAnswers = 0;
    backend.onRpc(QStringLiteral("reorder_todo_categories"), [&](const FakeRequest& r, std::optional<QUuid>) {
        bodies << r.json().toObject();
        return reorderAnswers++ == 0 ? FakeResponse::json(200, QJsonValue(2)) : FakeResponse::json(200, QJsonValue("ok"));
    });

    EXPECT_EQ(runSync(repository.renameCategory(QStringLiteral("업무"), QStringLiteral("회사"))), 3);
    runSync(repository.reorderCategories({QStringLiteral("회사"), QStringLiteral("집")}));
    EXPECT_THROW(runSync(repository.reorderCategories({QStringLiteral("집")})), DecodingError);
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[0], (QJsonObject{{"old_name", "업무"}, {"new_name", "회사"}}));
    EXPECT_EQ(bodies[1], (QJsonObject{{"names", QJsonArray{"회사", "집"}}}));
}

TEST_F(SupabaseTodos, CategoryNames_ByNameWithoutBlanks)
{
    backend.insertRows(QStringLiteral("todo_categories"),
                       {QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces)}, {"name", "집"}},
                        QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces)}, {"name", ""}},
                        QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces)}, {"name", "공부"}}});
    auto sync = signedIn();
    SupabaseTodoCategoriesRepository repository(*sync);
    EXPECT_EQ(runSync(repository.fetchCategoryNames()), (QStringList{"공부", "집"}));
    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/todo_categories"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query,
              (QList<QPair<QString, QString>>{{"select", "name"}, {"order", "name.asc.nullslast"}}));
}
