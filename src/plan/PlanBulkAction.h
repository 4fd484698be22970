#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// A due choice of a row: a picked date, today, tomorrow or none.
struct PlanDueChoice {
    enum class Kind { At, Today, Tomorrow, Clear };
    Kind kind = Kind::Clear;
    QDateTime date; // At only
    bool operator==(const PlanDueChoice&) const = default;
};

// What one bulk run does to each to-do.
struct PlanBulkAction {
    enum class Kind { Urgency, Due, Complete, Delete };
    Kind kind = Kind::Complete;
    std::optional<TodoUrgency> urgency;   // Urgency: none clears it
    PlanDueChoice dueChoice;              // Due: the choice and the date it gave when the run was made
    std::optional<QDateTime> dueDate;

    bool operator==(const PlanBulkAction&) const = default;

    static PlanBulkAction toUrgency(std::optional<TodoUrgency> value) { return {Kind::Urgency, value, {}, {}}; }
    static PlanBulkAction due(PlanDueChoice choice, std::optional<QDateTime> date)
    {
        return {Kind::Due, std::nullopt, std::move(choice), std::move(date)};
    }
    static PlanBulkAction complete() { return {Kind::Complete, std::nullopt, {}, {}}; }
    static PlanBulkAction remove() { return {Kind::Delete, std::nullopt, {}, {}}; }

    // The toast after a run that wrote `count` to-dos.
    QString doneMessage(int count) const;
};

struct BulkProgress {
    PlanBulkAction action;
    int total = 0;
    int settled = 0;

    bool operator==(const BulkProgress&) const = default;
    // "저장 중… 3/7"
    QString label() const;
};

struct BulkFailure {
    PlanBulkAction action;
    int total = 0;
    QList<QUuid> failedIds; // in the order they were sent

    bool operator==(const BulkFailure&) const = default;
    // "5개 중 2개는 저장하지 못했어요"
    QString message() const;
};

// The toast when due changes left out to-dos whose due date belongs to a phone reminder.
QString bulkReminderSkipMessage(int total, int skipped);

} // namespace corvel
