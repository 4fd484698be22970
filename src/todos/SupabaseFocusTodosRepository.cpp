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
    query.insertOnce(QUuid::createUuid(), row);
    co_await query.created();
}

} // namespace corvel
