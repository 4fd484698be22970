#include "menubar/SupabaseMenuBarFocusSource.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "todos/SupabaseTodoListRepository.h"
#include "todos/TodoPatch.h"

#include <QJsonArray>

namespace corvel {

namespace {
const QString focusTodosTable = QStringLiteral("todos");
constexpr int focusFetchLimit = 200;
} // namespace

QCoro::Task<Todo> SupabaseMenuBarFocusSource::createFocusTodo(QString title, double position)
{
    // Signed out: the session request fails before anything is inserted.
    const AuthSession session = co_await m_sync.client().session();
    const QJsonObject row{{QStringLiteral("user_id"), canonicalUuidText(session.user.id)},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("is_active"), true},
                          {QStringLiteral("position"), position}};
    PostgrestQuery query = m_sync.client().from(focusTodosTable);
    query.insertOnce(QUuid::createUuid(), row).returning();
    const QJsonObject stored = co_await query.created();
    co_return todoFromSingleRow(stored);
}

QCoro::Task<QList<Todo>> SupabaseMenuBarFocusSource::fetchFocusTodos()
{
    PostgrestQuery query = m_sync.client().from(focusTodosTable);
    query.select()
        .eq(QStringLiteral("is_active"), true)
        .anyOf({Filter::eq(QStringLiteral("is_completed"), false),
                Filter::is(QStringLiteral("is_completed"), Filter::IsValue::Null)})
        .order(QStringLiteral("position"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("created_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
        .limit(focusFetchLimit);
    const QJsonArray rows = co_await query.rows();
    co_return todosFromRows(rows);
}

QCoro::Task<void> SupabaseMenuBarFocusSource::patch(QUuid id, QJsonObject changes)
{
    PostgrestQuery query = m_sync.client().from(focusTodosTable);
    query.update(changes).eq(QStringLiteral("id"), id).returning();
    // The row is asked back so a to-do deleted elsewhere fails with PGRST116, and so an answer
    // that is not the row with these values (a portal's 200) does not count as written.
    co_await query.writtenRow();
}

QCoro::Task<void> SupabaseMenuBarFocusSource::setCompleted(QUuid id, bool completed)
{
    const QJsonObject changes = TodoPatch::Completed{completed}.toJson();
    co_await patch(id, changes);
}

QCoro::Task<void> SupabaseMenuBarFocusSource::setPosition(QUuid id, double position)
{
    const QJsonObject changes = TodoPatch::Position{position}.toJson();
    co_await patch(id, changes);
}

} // namespace corvel
