#include "todos/NewTodoDraft.h"

#include "core/Blanks.h"
#include "backend/DateHelpers.h"
#include "core/UuidText.h"

namespace corvel {

QString toWire(TodoReminderChoice choice)
{
    switch (choice) {
    case TodoReminderChoice::AtTime: return QStringLiteral("at_time");
    case TodoReminderChoice::TenMinutes: return QStringLiteral("10m");
    case TodoReminderChoice::ThirtyMinutes: return QStringLiteral("30m");
    case TodoReminderChoice::OneHour: return QStringLiteral("1h");
    case TodoReminderChoice::OneDay: return QStringLiteral("1d");
    }
    return QStringLiteral("at_time");
}

std::optional<TodoReminderChoice> todoReminderChoiceFromWire(QStringView text)
{
    for (const TodoReminderChoice choice : allTodoReminderChoices)
        if (text == toWire(choice)) return choice;
    return std::nullopt;
}

qint64 secondsBeforeDue(TodoReminderChoice choice)
{
    switch (choice) {
    case TodoReminderChoice::AtTime: return 0;
    case TodoReminderChoice::TenMinutes: return 600;
    case TodoReminderChoice::ThirtyMinutes: return 1'800;
    case TodoReminderChoice::OneHour: return 3'600;
    case TodoReminderChoice::OneDay: return 86'400;
    }
    return 0;
}

QString reminderChoiceLabel(TodoReminderChoice choice)
{
    switch (choice) {
    case TodoReminderChoice::AtTime: return QStringLiteral("마감 시");
    case TodoReminderChoice::TenMinutes: return QStringLiteral("10분 전");
    case TodoReminderChoice::ThirtyMinutes: return QStringLiteral("30분 전");
    case TodoReminderChoice::OneHour: return QStringLiteral("1시간 전");
    case TodoReminderChoice::OneDay: return QStringLiteral("하루 전");
    }
    return {};
}

std::optional<QString> todoTitleValidationMessage(const QString& title)
{
    if (title.trimmed().isEmpty()) return QStringLiteral("할일 내용을 적어주세요");
    return std::nullopt;
}

NewTodoDraft NewTodoDraft::starting(const QString& title, const QDateTime& now)
{
    NewTodoDraft draft;
    draft.title = title;
    draft.dueDate = now;
    return draft;
}

std::optional<QDateTime> NewTodoDraft::effectiveDueDate() const
{
    if (!hasDueDate) return std::nullopt;
    return resolveDueDate(dueDate, specifiesTime);
}

std::optional<QDateTime> NewTodoDraft::reminderFireDate() const
{
    const auto due = effectiveDueDate();
    if (!due || !reminder) return std::nullopt;
    return due->addSecs(-secondsBeforeDue(*reminder));
}

NewTodoPayload NewTodoPayload::make(const NewTodoDraft& draft, const QUuid& userId, bool includeCategory)
{
    NewTodoPayload payload;
    payload.userId = canonicalUuidText(userId);
    payload.title = oneLine(draft.title);
    const QString memo = draft.memo.trimmed();
    if (!memo.isEmpty()) payload.memo = memo;
    payload.dueDate = draft.effectiveDueDate();
    // A reminder needs a due time to count back from.
    if (draft.hasDueDate) payload.reminder = draft.reminder;
    payload.urgency = draft.urgency;
    if (includeCategory) payload.category = draft.category;
    payload.status = draft.status;
    payload.isFocus = draft.isFocus;
    return payload;
}

QJsonObject NewTodoPayload::toJson() const
{
    QJsonObject json{{QStringLiteral("user_id"), userId},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("status"), toWire(status)}};
    if (memo) json.insert(QStringLiteral("memo"), *memo);
    if (dueDate) json.insert(QStringLiteral("due_date"), backendTimestampFormatter().format(*dueDate));
    if (urgency) json.insert(QStringLiteral("urgency"), toWire(*urgency));
    if (category) json.insert(QStringLiteral("category"), *category);
    if (reminder) {
        json.insert(QStringLiteral("reminder_offset"), toWire(*reminder));
        json.insert(QStringLiteral("reminder_source"), QStringLiteral("server"));
    }
    if (isFocus) json.insert(QStringLiteral("is_active"), true);
    return json;
}

} // namespace corvel
