#include "todos/SupabaseTodoListRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "backend/FocusRepositoryError.h"
#include "todos/TodoPatch.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <exception>

namespace corvel {

namespace {

const QString todosTable = QStringLiteral("todos");
// Open to-dos come a page at a time, as many pages as there are: a list cut at any length would
// hide its oldest to-dos, focus items among them.
constexpr int openTodoPage = 1000;

QCoro::Task<QJsonArray> fetchRows(PostgrestQuery query)
{
    co_return co_await query.rows();
}

} // namespace

Todo todoFromSingleRow(const QJsonObject& row)
{
    const auto decoded = TodoRow::fromJson(row);
    if (!decoded) throw DecodingError();
    auto todo = Todo::fromRow(*decoded);
    if (!todo) throw FocusRepositoryError::malformedRow();
    return *todo;
}

QList<Todo> todosFromRows(const QJsonArray& rows)
{
    QList<Todo> todos;
    todos.reserve(rows.size());
    for (const TodoRow& row : decodeRows<TodoRow>(rows)) {
        if (auto todo = Todo::fromRow(row)) todos.append(std::move(*todo));
    }
    return todos;
}

PostgrestQuery SupabaseTodoListRepository::todos()
{
    return m_sync.client().from(todosTable);
}

QCoro::Task<QList<Todo>> fetchAllOpenTodos(SupabaseSync& sync)
{
    const auto page = [&sync](qsizetype offset) {
        PostgrestQuery query = sync.client().from(todosTable);
        // The id settles rows made at the same instant, so no row falls between two pages.
        query.select()
            .anyOf({Filter::eq(QStringLiteral("is_completed"), false),
                    Filter::is(QStringLiteral("is_completed"), Filter::IsValue::Null)})
            .order(QStringLiteral("created_at"), PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
            .order(QStringLiteral("id"), PostgrestQuery::Order::Descending)
            .range(int(offset), int(offset) + openTodoPage - 1);
        return fetchRows(query);
    };
    QList<Todo> all;
    // A short page is the last one; a failed page fails the whole load, never a partial list.
    for (qsizetype got = openTodoPage; got == openTodoPage;) {
        auto next = page(all.size());
        const QJsonArray rows = co_await std::move(next);
        got = rows.size();
        all.append(todosFromRows(rows));
    }
    // A to-do added while the pages came moves the later ones down by one: it is seen twice.
    QSet<QUuid> seen;
    seen.reserve(all.size());
    all.removeIf([&seen](const Todo& todo) {
        if (seen.contains(todo.id)) return true;
        seen.insert(todo.id);
        return false;
    });
    co_return all;
}

QCoro::Task<QList<Todo>> SupabaseTodoListRepository::fetchTodos(int completedLimit)
{
    PostgrestQuery completedQuery = todos();
    completedQuery.select()
        .eq(QStringLiteral("is_completed"), true)
        .order(QStringLiteral("updated_at"), PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
        .limit(completedLimit);

    // The completed ones are under way while the open ones come.
    auto completedRows = fetchRows(completedQuery);

    QList<Todo> all;
    std::exception_ptr openFailure;
    try {
        auto open = fetchAllOpenTodos(m_sync);
        all = co_await std::move(open);
    } catch (...) {
        openFailure = std::current_exception();
    }
    if (openFailure) {
        // Never leave the other request running behind a failed load; its outcome does not matter.
        try {
            co_await std::move(completedRows);
        } catch (...) {
        }
        std::rethrow_exception(openFailure);
    }
    const QJsonArray completed = co_await std::move(completedRows);
    all.append(todosFromRows(completed));
    co_return all;
}

QCoro::Task<Todo> SupabaseTodoListRepository::fetchTodo(QUuid id)
{
    PostgrestQuery query = todos();
    query.select().eq(QStringLiteral("id"), id);
    const QJsonObject row = co_await query.single();
    co_return todoFromSingleRow(row);
}

QCoro::Task<Todo> SupabaseTodoListRepository::insert(QJsonObject row)
{
    PostgrestQuery query = todos();
    query.insertOnce(QUuid::createUuid(), row).returning();
    const QJsonObject stored = co_await query.created();
    co_return todoFromSingleRow(stored);
}

QCoro::Task<Todo> SupabaseTodoListRepository::create(NewTodoDraft draft, bool includeCategory)
{
    // Signed out: the session request fails and nothing reaches the table.
    const AuthSession session = co_await m_sync.client().session();
    const QJsonObject row = NewTodoPayload::make(draft, session.user.id, includeCategory).toJson();
    co_return co_await insert(row);
}

QCoro::Task<Todo> SupabaseTodoListRepository::addSuggested(QString title, std::optional<QUuid> goalId)
{
    const AuthSession session = co_await m_sync.client().session();
    QJsonObject row{{QStringLiteral("user_id"), canonicalUuidText(session.user.id)},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("source"), QStringLiteral("companion")}};
    if (goalId) row.insert(QStringLiteral("goal_id"), canonicalUuidText(*goalId));
    co_return co_await insert(row);
}

QCoro::Task<Todo> SupabaseTodoListRepository::patch(QUuid id, QJsonObject changes)
{
    PostgrestQuery query = todos();
    query.update(changes).eq(QStringLiteral("id"), id).returning();
    const QJsonObject row = co_await query.single();
    co_return todoFromSingleRow(row);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setCompleted(QUuid id, bool isCompleted)
{
    const QJsonObject changes = TodoPatch::Completed{isCompleted}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setUrgency(QUuid id, std::optional<TodoUrgency> urgency)
{
    const QJsonObject changes = TodoPatch::Urgency{urgency}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setDueDate(QUuid id, std::optional<QDateTime> dueDate)
{
    const QJsonObject changes = TodoPatch::DueDate{dueDate}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setActive(QUuid id, bool isActive, bool clearCategory,
                                                        std::optional<double> position)
{
    const QJsonObject changes = TodoPatch::Active{isActive, clearCategory, position}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setStatus(QUuid id, QString status, QDateTime changedAt)
{
    const QJsonObject changes = TodoPatch::Status{status, changedAt}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setCategory(QUuid id, std::optional<QString> category)
{
    const QJsonObject changes = TodoPatch::Category{category}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::setPosition(QUuid id, double position)
{
    const QJsonObject changes = TodoPatch::Position{position}.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<Todo> SupabaseTodoListRepository::update(QUuid id, TodoUpdate update)
{
    const QJsonObject changes = update.toJson();
    co_return co_await patch(id, changes);
}

QCoro::Task<void> SupabaseTodoListRepository::deleteTodo(QUuid id)
{
    // One row asked back, so a to-do already deleted elsewhere fails with PGRST116.
    PostgrestQuery query = todos();
    query.remove().eq(QStringLiteral("id"), id).returning();
    co_await query.writtenRow();
}

QCoro::Task<int> SupabaseTodoListRepository::integerProcedure(QString name, QJsonObject params)
{
    const PostgrestQuery query = m_sync.client().rpc(name, params);
    const QJsonValue answer = co_await query.value();
    const double number = answer.toDouble(std::nan(""));
    if (!answer.isDouble() || std::trunc(number) != number) throw DecodingError();
    co_return static_cast<int>(number);
}

QCoro::Task<int> SupabaseTodoListRepository::renameCategory(QString from, QString to)
{
    const QJsonObject params{{QStringLiteral("old_name"), from}, {QStringLiteral("new_name"), to}};
    const QString procedure = QStringLiteral("rename_todo_category");
    co_return co_await integerProcedure(procedure, params);
}

QCoro::Task<void> SupabaseTodoListRepository::reorderCategories(QStringList names)
{
    const QJsonObject params{{QStringLiteral("names"), QJsonArray::fromStringList(names)}};
    const QString procedure = QStringLiteral("reorder_todo_categories");
    co_await integerProcedure(procedure, params);
}

QCoro::Task<QSet<QString>> SupabaseTodoListRepository::existingSuggestedTitles(QStringList titles)
{
    QSet<QString> found;
    if (titles.isEmpty()) co_return found;
    QList<FilterValue> values;
    values.reserve(titles.size());
    for (const QString& title : titles) values.append(FilterValue(title));
    PostgrestQuery query = todos();
    query.select(QStringLiteral("title")).eq(QStringLiteral("source"), "companion").in(QStringLiteral("title"), values);
    const QJsonArray rows = co_await query.rows();
    for (const QJsonValue& row : rows) {
        if (!row.isObject()) throw DecodingError();
        const QJsonValue title = row.toObject().value(QLatin1String("title"));
        if (title.isString())
            found.insert(title.toString());
        else if (!title.isNull() && !title.isUndefined())
            throw DecodingError();
    }
    co_return found;
}

} // namespace corvel
