#pragma once

#include "goals/data/Goal.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// Every read and write of goals. Failures are the backend client's errors, passed on.
class GoalsRepository {
public:
    virtual ~GoalsRepository() = default;

    // The 200 earliest-created active goals, in display order; rows without a UUID are left out.
    virtual QCoro::Task<QList<Goal>> listActiveGoals() = 0;
    // Sets the deadline as the user's (none: the goal runs without one); the stored goal back.
    virtual QCoro::Task<Goal> confirmDeadline(QUuid goalId, std::optional<QDateTime> deadline) = 0;
    // Open to-dos per goal; goals without any have no entry.
    virtual QCoro::Task<QHash<QUuid, int>> openTodoLinks() = 0;
    // A new percentage goal of this year (in Korea) without a deadline.
    virtual QCoro::Task<Goal> createGoal(QString title, std::optional<qint64> targetValue,
                                         std::optional<QString> targetUnit) = 0;
    // The title and the target as the sheet gives them (none clears a target); the stored goal back.
    virtual QCoro::Task<Goal> updateGoal(QUuid goalId, QString title, std::optional<qint64> targetValue,
                                         std::optional<QString> targetUnit) = 0;
    // Takes the goal off the active list, so no page shows it again (the app deletes no goal
    // row: a phone may still hold its history). A goal that no longer exists is no failure.
    virtual QCoro::Task<void> archiveGoal(QUuid goalId) = 0;
};

} // namespace corvel
