#include "todos/TodoTriageStatus.h"

namespace corvel {

QString toWire(TodoTriageStatus status)
{
    switch (status) {
    case TodoTriageStatus::Active: return QStringLiteral("active");
    case TodoTriageStatus::Someday: return QStringLiteral("someday");
    case TodoTriageStatus::Released: return QStringLiteral("released");
    }
    return QStringLiteral("active");
}

std::optional<TodoTriageStatus> todoTriageStatusFromWire(QStringView text)
{
    for (const TodoTriageStatus status : allTodoTriageStatuses)
        if (text == toWire(status)) return status;
    return std::nullopt;
}

} // namespace corvel
