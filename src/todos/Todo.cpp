#include "todos/Todo.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

namespace corvel {

namespace {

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
    JsonRowReader read(json);
    TodoRow row;
    row.id = read.requiredText("id");
    row.title = read.optionalText("title");
    row.memo = read.optionalText("memo");
    row.isCompleted = read.optionalBool("is_completed");
    row.urgency = read.optionalText("urgency");
    row.dueDate = read.optionalText("due_date");
    row.category = read.optionalText("category");
    row.goalId = read.optionalText("goal_id");
    row.source = read.optionalText("source");
    row.reminderOffset = read.optionalText("reminder_offset");
    row.status = read.optionalText("status");
    row.createdAt = read.optionalText("created_at");
    row.updatedAt = read.optionalText("updated_at");
    row.isActive = read.optionalBool("is_active");
    row.position = read.optionalDouble("position");
    if (!read.ok()) return std::nullopt;
    return row;
}

QDateTime Todo::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<Todo::DueBadge> Todo::dueBadge(const std::optional<QDateTime>& dueDate, const QDateTime& now)
{
    if (!dueDate || !dueDate->isValid()) return std::nullopt;
    const QDateTime due = dueDate->toTimeZone(kstTimeZone());
    const QDate day = due.date();
    const QTime time = due.time();
    const bool endOfDay = isWholeDayDue(*dueDate);
    const QString timeText = endOfDay ? QString() : QString::asprintf(" %02d:%02d", time.hour(), time.minute());
    // Another year than this one says which: "8/1 지남" for a day two years ago reads as this year's.
    const bool thisYear = day.year() == now.toTimeZone(kstTimeZone()).date().year();
    const QString monthDay = (thisYear ? QString() : QString::number(day.year()) + u'/') + QString::number(day.month()) + u'/'
                             + QString::number(day.day());

    const QString overdue = QStringLiteral("#EF4444");
    const QString today = QStringLiteral("#F59E0B");
    const QString later = QStringLiteral("#9AA0A6");
    const int days = calendarDaysBetweenKST(now, *dueDate);
    if (days < 0) return DueBadge{monthDay + QStringLiteral(" 지남"), overdue};
    if (days == 0) {
        if (!endOfDay && *dueDate < now) return DueBadge{QStringLiteral("오늘") + timeText + QStringLiteral(" 지남"), overdue};
        return DueBadge{QStringLiteral("오늘") + timeText + QStringLiteral("까지"), today};
    }
    if (days == 1) return DueBadge{QStringLiteral("내일") + timeText + QStringLiteral("까지"), later};
    return DueBadge{monthDay + timeText + QStringLiteral("까지"), later};
}

bool isWholeDayDue(const QDateTime& due)
{
    const QTime time = due.toTimeZone(kstTimeZone()).time();
    return time.hour() == 23 && time.minute() == 59;
}

QDateTime resolveDueDate(const QDateTime& picked, bool specifiesTime)
{
    const QDateTime local = picked.toTimeZone(kstTimeZone());
    const QTime time = specifiesTime ? QTime(local.time().hour(), local.time().minute()) : QTime(23, 59);
    return QDateTime(local.date(), time, kstTimeZone()).toUTC();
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
