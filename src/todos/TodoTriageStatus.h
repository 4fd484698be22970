#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvel {

// Where a to-do stands in the user's triage; a to-do without a status counts as active.
enum class TodoTriageStatus {
    Active,   // on today's list
    Someday,  // put off to later
    Released, // let go, not to be done
};

inline constexpr std::array<TodoTriageStatus, 3> allTodoTriageStatuses{
    TodoTriageStatus::Active, TodoTriageStatus::Someday, TodoTriageStatus::Released};

QString toWire(TodoTriageStatus status);
// Exactly one of the three texts; anything else is none.
std::optional<TodoTriageStatus> todoTriageStatusFromWire(QStringView text);

} // namespace corvel
