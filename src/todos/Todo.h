#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace corvel {

enum class TodoUrgency { Urgent, Important };

// In this order wherever urgencies are listed or ranked.
inline constexpr std::array<TodoUrgency, 2> allTodoUrgencies{TodoUrgency::Urgent, TodoUrgency::Important};

// "urgent" / "important": what rows hold, what writes send and what the badges read.
QString toWire(TodoUrgency urgency);
// Only the exact texts; any other spelling is no urgency.
std::optional<TodoUrgency> todoUrgencyFromWire(QStringView text);
// The toast after changing the urgency of `count` to-dos: "3개를 긴급으로 바꿨어요".
QString bulkChangedMessage(TodoUrgency urgency, int count);

// A row of "todos" as read from the backend (never written in this form). Rows may come from
// the mobile edition, so every member but "id" may be missing or null.
struct TodoRow {
    QString id;
    std::optional<QString> title;
    std::optional<QString> memo;
    std::optional<bool> isCompleted;
    std::optional<QString> urgency;
    std::optional<QString> dueDate;
    std::optional<QString> category;
    std::optional<QString> goalId;
    std::optional<QString> source;
    std::optional<QString> reminderOffset;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<bool> isActive;
    std::optional<double> position;

    bool operator==(const TodoRow&) const = default;

    // None when "id" is not a string or a present member has the wrong JSON type; such a row
    // makes the whole answer that carries it unreadable.
    static std::optional<TodoRow> fromJson(const QJsonObject& json);
};

// The application's value of one to-do.
struct Todo {
    QUuid id;
    QString title;
    std::optional<QString> memo; // never empty
    bool isCompleted = false;
    std::optional<TodoUrgency> urgency;
    // 23:59 in Korean time means "by the end of that day", without a time of day.
    std::optional<QDateTime> dueDate;
    std::optional<QString> category; // never empty
    std::optional<QUuid> goalId;
    QString source = QStringLiteral("user");
    std::optional<QString> reminderOffset; // kept as stored
    std::optional<QString> status;         // kept as stored
    QDateTime createdAt = distantPast();
    std::optional<QDateTime> updatedAt;
    bool isActive = false; // on the focus list
    std::optional<double> position;

    bool operator==(const Todo&) const = default;

    // The phone owns the reminder of a dated to-do, so this app never moves such a due date.
    bool hasPhoneReminder() const { return dueDate.has_value() && reminderOffset.has_value(); }

    // What a row without a creation time counts as: older than everything.
    static QDateTime distantPast();

    // The label beside a title that says when a to-do is due, in Korean time, and its colour
    // ("#" and six hex digits): "오늘 14:00 지남", "내일까지", "3/18 08:00까지", …
    struct DueBadge {
        QString label;
        QString colorHex;
        bool operator==(const DueBadge&) const = default;
    };
    // None without a due date; `now` comes from the caller's clock.
    static std::optional<DueBadge> dueBadge(const std::optional<QDateTime>& dueDate, const QDateTime& now);

    // None only when the row's id is not UUID text; every other member falls back leniently.
    static std::optional<Todo> fromRow(const TodoRow& row);
};

// A due instant at 23:59 Korean time stands for the whole day, with no time of day.
bool isWholeDayDue(const QDateTime& due);
// The due instant a form's date fields stand for: 23:59:00 Korean time of the picked day, or the
// picked time cut to the whole minute.
QDateTime resolveDueDate(const QDateTime& picked, bool specifiesTime);

} // namespace corvel
