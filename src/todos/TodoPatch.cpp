#include "todos/TodoPatch.h"

#include "backend/DateHelpers.h"

namespace corvel {

namespace {

QJsonValue orNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject TodoPatch::Completed::toJson() const
{
    return {{QStringLiteral("is_completed"), isCompleted}};
}

QJsonObject TodoPatch::Urgency::toJson() const
{
    return {{QStringLiteral("urgency"), orNull(urgency ? std::optional(toWire(*urgency)) : std::nullopt)}};
}

QJsonObject TodoPatch::DueDate::toJson() const
{
    return {{QStringLiteral("due_date"),
             orNull(dueDate ? std::optional(backendTimestampFormatter().format(*dueDate)) : std::nullopt)}};
}

QJsonObject TodoPatch::Active::toJson() const
{
    QJsonObject json{{QStringLiteral("is_active"), isActive}};
    if (clearCategory) json.insert(QStringLiteral("category"), QJsonValue::Null);
    if (position) json.insert(QStringLiteral("position"), *position);
    return json;
}

QJsonObject TodoPatch::Position::toJson() const
{
    return {{QStringLiteral("position"), position}};
}

QJsonObject TodoPatch::Status::toJson() const
{
    return {{QStringLiteral("status"), status},
            {QStringLiteral("status_changed_at"), backendTimestampFormatter().format(changedAt)}};
}

QJsonObject TodoPatch::Category::toJson() const
{
    return {{QStringLiteral("category"), orNull(category)}};
}

} // namespace corvel
