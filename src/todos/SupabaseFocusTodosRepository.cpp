#include "todos/SupabaseFocusTodosRepository.h"

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"

namespace corvel {

QCoro::Task<void> SupabaseFocusTodosRepository::addTodo(QString title)
{
    const AuthSession session = co_await m_sync.client().session();
    const QJsonObject row{{QStringLiteral("user_id"), canonicalUuidText(session.user.id)},
                          {QStringLiteral("title"), title}};
    PostgrestQuery query = m_sync.client().from(QStringLiteral("todos"));
    query.insert(row);
    co_await query.execute();
}

} // namespace corvel
