#include "todos/Todo.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"

#include <QJsonValue>

namespace corvel {

namespace {

// Missing and null are alike; a member of another JSON type fails the row.
template <typename T, typename Read>
bool readMember(const QJsonObject& json, const char* key, Read read, std::optional<T>& out)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return true;
    out = read(value);
    return out.has_value();
}

std::optional<QString> text(const QJsonValue& v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<bool> boolean(const QJsonValue& v)
{
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<double> number(const QJsonValue& v)
{
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QString> nonEmpty(const std::optional<QString>& s)
{
    return s && !s->isEmpty() ? s : std::nullopt;
}

std::optional<QDateTime> timestamp(const std::optional<QString>& s)
{
    return s ? parseBackendTimestamp(*s) : std::nullopt;
}

} // namespace

QString toWire(TodoUrgency urgency)
{
    return urgency == TodoUrgency::Urgent ? QStringLiteral("urgent") : QStringLiteral("important");
}

std::optional<TodoUrgency> todoUrgencyFromWire(QStringView text)
{
    if (text == u"urgent") return TodoUrgency::Urgent;
    if (text == u"important") return TodoUrgency::Important;
    return std::nullopt;
}

QString bulkChangedMessage(TodoUrgency urgency, int count)
{
    return QString::number(count)
        + (urgency == TodoUrgency::Urgent ? QStringLiteral("개를 긴급으로 바꿨어요")
                                          : QStringLiteral("개를 중요로 바꿨어요"));
}

std::optional<TodoRow> TodoRow::fromJson(const QJsonObject& json)
{
    const QJsonValue id = json.value(QLatin1String("id"));
    if (!id.isString()) return std::nullopt;
    TodoRow row;
    row.id = id.toString();
    const bool readable = readMember(json, "title", text, row.title)
        && readMember(json, "memo", text, row.memo)
        && readMember(json, "is_completed", boolean, row.isCompleted)
        && readMember(json, "urgency", text, row.urgency)
        && readMember(json, "due_date", text, row.dueDate)
        && readMember(json, "category", text, row.category)
        && readMember(json, "goal_id", text, row.goalId)
        && readMember(json, "source", text, row.source)
        && readMember(json, "reminder_offset", text, row.reminderOffset)
        && readMember(json, "status", text, row.status)
        && readMember(json, "created_at", text, row.createdAt)
        && readMember(json, "updated_at", text, row.updatedAt)
        && readMember(json, "is_active", boolean, row.isActive)
        && readMember(json, "position", number, row.position);
    if (!readable) return std::nullopt;
    return row;
}

QDateTime Todo::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<Todo> Todo::fromRow(const TodoRow& row)
{
    const std::optional<QUuid> id = parseUuidText(row.id);
    if (!id) return std::nullopt;
    Todo todo;
    todo.id = *id;
    todo.title = row.title.value_or(QString());
    todo.memo = nonEmpty(row.memo);
    todo.isCompleted = row.isCompleted.value_or(false);
    todo.urgency = row.urgency ? todoUrgencyFromWire(*row.urgency) : std::nullopt;
    todo.dueDate = timestamp(row.dueDate);
    todo.category = nonEmpty(row.category);
    todo.goalId = row.goalId ? parseUuidText(*row.goalId) : std::nullopt;
    todo.source = row.source.value_or(QStringLiteral("user"));
    todo.reminderOffset = row.reminderOffset;
    todo.status = row.status;
    todo.createdAt = timestamp(row.createdAt).value_or(distantPast());
    todo.updatedAt = timestamp(row.updatedAt);
    todo.isActive = row.isActive.value_or(false);
    todo.position = row.position;
    return todo;
}

} // namespace corvel
