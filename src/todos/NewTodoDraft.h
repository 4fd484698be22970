#pragma once

#include "todos/Todo.h"
#include "todos/TodoTriageStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvel {

// When the phone rings before a due time; the wire codes of "reminder_offset".
enum class TodoReminderChoice { AtTime, TenMinutes, ThirtyMinutes, OneHour, OneDay };

inline constexpr std::array<TodoReminderChoice, 5> allTodoReminderChoices{
    TodoReminderChoice::AtTime, TodoReminderChoice::TenMinutes, TodoReminderChoice::ThirtyMinutes,
    TodoReminderChoice::OneHour, TodoReminderChoice::OneDay};

QString toWire(TodoReminderChoice choice);
std::optional<TodoReminderChoice> todoReminderChoiceFromWire(QStringView text);
qint64 secondsBeforeDue(TodoReminderChoice choice);
// "마감 시", "10분 전", …
QString reminderChoiceLabel(TodoReminderChoice choice);

// "할일 내용을 적어주세요" when the title is blank once trimmed, else none.
std::optional<QString> todoTitleValidationMessage(const QString& title);

// The add form's state.
struct NewTodoDraft {
    QString title;
    QString memo;
    TodoTriageStatus status = TodoTriageStatus::Active;
    bool isFocus = false;
    bool hasDueDate = false;
    QDateTime dueDate;          // meaningful only with hasDueDate
    bool specifiesTime = false; // false: the whole day
    std::optional<TodoReminderChoice> reminder;
    std::optional<TodoUrgency> urgency;
    std::optional<QString> category;

    bool operator==(const NewTodoDraft&) const = default;

    // The starting draft: the given title, due "now" if the user turns a due date on.
    static NewTodoDraft starting(const QString& title, const QDateTime& now);

    // 23:59 Korean time of the picked day, or the picked time cut to the minute; none without a due date.
    std::optional<QDateTime> effectiveDueDate() const;
    // When the phone will ring; none without a due date or a reminder.
    std::optional<QDateTime> reminderFireDate() const;
};

// The insert row of a new to-do. Members without a value are left out (never null), so the
// table's defaults apply.
struct NewTodoPayload {
    QString userId; // upper-case UUID text
    QString title;
    std::optional<QString> memo;
    std::optional<QDateTime> dueDate;
    std::optional<TodoReminderChoice> reminder;
    std::optional<TodoUrgency> urgency;
    std::optional<QString> category;
    TodoTriageStatus status = TodoTriageStatus::Active;
    bool isFocus = false;

    bool operator==(const NewTodoPayload&) const = default;

    static NewTodoPayload make(const NewTodoDraft& draft, const QUuid& userId, bool includeCategory);
    QJsonObject toJson() const;
};

} // namespace corvel
