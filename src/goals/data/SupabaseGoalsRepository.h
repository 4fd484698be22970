#pragma once

#include "goals/data/GoalsRepository.h"

namespace corvel {

class Clock;
class SupabaseSync;

// Goals in the backend table "goals"; open to-dos counted from "todos".
class SupabaseGoalsRepository final : public GoalsRepository {
public:
    // `clock` gives the year of a new goal; none: the system clock.
    explicit SupabaseGoalsRepository(SupabaseSync& sync, const Clock* clock = nullptr);

    QCoro::Task<QList<Goal>> listActiveGoals() override;
    QCoro::Task<Goal> confirmDeadline(QUuid goalId, std::optional<QDateTime> deadline) override;
    QCoro::Task<QHash<QUuid, int>> openTodoLinks() override;
    QCoro::Task<Goal> createGoal(QString title, std::optional<qint64> targetValue,
                                 std::optional<QString> targetUnit) override;
    QCoro::Task<Goal> updateGoal(QUuid goalId, QString title, std::optional<qint64> targetValue,
                                 std::optional<QString> targetUnit) override;
    QCoro::Task<void> archiveGoal(QUuid goalId) override;

    // The edit patch: the trimmed title, and the target and its unit, null when none.
    static QJsonObject editPatch(const QString& title, std::optional<qint64> targetValue,
                                 const std::optional<QString>& targetUnit);

    // The deadline patch: the UTC+9 day, or null, and "user" as its source.
    static QJsonObject deadlinePatch(const std::optional<QDateTime>& deadline);
    // The insert body of a new goal; absent target keys are left out.
    static QJsonObject insertPayload(const QUuid& userId, const QString& title, int year,
                                     std::optional<qint64> targetValue, const std::optional<QString>& targetUnit);
    // Spaces and tabs off both ends; line breaks stay.
    static QString trimBlanks(const QString& title);

private:
    SupabaseSync& m_sync;
    const Clock& m_clock;
};

} // namespace corvel
