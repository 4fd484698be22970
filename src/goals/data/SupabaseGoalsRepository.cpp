#include "goals/data/SupabaseGoalsRepository.h"

#include "backend/BackendClient.h"
#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "backend/SupabaseSync.h"
#include "backend/SyncError.h"
#include "core/Blanks.h"
#include "core/Clock.h"
#include "core/UuidText.h"
#include "backend/FocusRepositoryError.h"

#include <QJsonArray>

#include <algorithm>

namespace corvel {

namespace {

const QString goalsTable = QStringLiteral("goals");

// A row of the to-do read: both members optional, a wrong type fails the whole read.
struct TodoGoalLinkRow {
    std::optional<QString> goalId;
    std::optional<bool> isCompleted;

    static std::optional<TodoGoalLinkRow> fromJson(const QJsonObject& o)
    {
        JsonRowReader r(o);
        TodoGoalLinkRow row{r.optionalText("goal_id"), r.optionalBool("is_completed")};
        if (!r.ok()) return std::nullopt;
        return row;
    }
};

Goal writtenGoal(const QJsonObject& object)
{
    const auto row = GoalRow::fromJson(object);
    if (!row) throw DecodingError();
    auto goal = Goal::fromRow(*row);
    if (!goal) throw FocusRepositoryError::malformedRow();
    return *goal;
}

} // namespace

SupabaseGoalsRepository::SupabaseGoalsRepository(SupabaseSync& sync, const Clock* clock)
    : m_sync(sync), m_clock(clock ? *clock : Clock::system())
{
}

QCoro::Task<QList<Goal>> SupabaseGoalsRepository::listActiveGoals()
{
    auto query = m_sync.client().from(goalsTable);
    query.select(QStringLiteral("*"))
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .order(QStringLiteral("created_at"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last)
        .limit(200);
    const QJsonArray rows = co_await query.rows();
    QList<Goal> goals;
    for (const GoalRow& row : decodeRows<GoalRow>(rows))
        if (auto goal = Goal::fromRow(row)) goals.append(std::move(*goal));
    std::sort(goals.begin(), goals.end(), Goal::displayOrder);
    co_return goals;
}

QJsonObject SupabaseGoalsRepository::deadlinePatch(const std::optional<QDateTime>& deadline)
{
    return QJsonObject{
        {QStringLiteral("target_date"), deadline ? QJsonValue(kstDayKeyFormatter().format(*deadline)) : QJsonValue()},
        {QStringLiteral("target_date_source"), QStringLiteral("user")},
    };
}

QCoro::Task<Goal> SupabaseGoalsRepository::confirmDeadline(QUuid goalId, std::optional<QDateTime> deadline)
{
    auto query = m_sync.client().from(goalsTable);
    query.update(deadlinePatch(deadline)).eq(QStringLiteral("id"), goalId).returning(QStringLiteral("*"));
    const QJsonObject row = co_await query.single();
    co_return writtenGoal(row);
}

QCoro::Task<QHash<QUuid, int>> SupabaseGoalsRepository::openTodoLinks()
{
    const QList<Filter> open{Filter::eq(QStringLiteral("is_completed"), false),
                             Filter::isNull(QStringLiteral("is_completed"))};
    auto query = m_sync.client().from(QStringLiteral("todos"));
    query.select(QStringLiteral("goal_id, is_completed")).anyOf(open).limit(1000);
    const QJsonArray rows = co_await query.rows();
    QHash<QUuid, int> counts;
    for (const auto& row : decodeRows<TodoGoalLinkRow>(rows)) {
        if (row.isCompleted.value_or(false) || !row.goalId) continue;
        if (const auto id = parseUuidText(*row.goalId)) ++counts[*id];
    }
    co_return counts;
}

QString SupabaseGoalsRepository::trimBlanks(const QString& title)
{
    return trimmedBlanks(title).toString();
}

QJsonObject SupabaseGoalsRepository::insertPayload(const QUuid& userId, const QString& title, int year,
                                                   std::optional<qint64> targetValue,
                                                   const std::optional<QString>& targetUnit)
{
    QJsonObject body{
        {QStringLiteral("user_id"), canonicalUuidText(userId)},
        {QStringLiteral("title"), trimBlanks(title)},
        {QStringLiteral("type"), QStringLiteral("percentage")},
        {QStringLiteral("year"), year},
        {QStringLiteral("percentage"), 0},
        {QStringLiteral("target_date_source"), QStringLiteral("user")},
    };
    if (targetValue) body.insert(QStringLiteral("target_value"), *targetValue);
    if (targetUnit && !targetUnit->isEmpty()) body.insert(QStringLiteral("target_unit"), *targetUnit);
    return body;
}

QCoro::Task<Goal> SupabaseGoalsRepository::createGoal(QString title, std::optional<qint64> targetValue,
                                                      std::optional<QString> targetUnit)
{
    QUuid userId;
    try {
        const AuthSession session = co_await m_sync.client().session();
        userId = session.user.id;
    } catch (const NoSessionError&) {
        throw SyncError::notSignedIn();
    }
    const int year = m_clock.now().toTimeZone(kstTimeZone()).date().year();
    const QJsonObject body = insertPayload(userId, title, year, targetValue, targetUnit);
    auto query = m_sync.client().from(goalsTable);
    query.insertOnce(QUuid::createUuid(), body).returning(QStringLiteral("*"));
    const QJsonObject row = co_await query.created();
    co_return writtenGoal(row);
}

QJsonObject SupabaseGoalsRepository::editPatch(const QString& title, std::optional<qint64> targetValue,
                                               const std::optional<QString>& targetUnit)
{
    const bool hasUnit = targetUnit && !targetUnit->isEmpty();
    return {
        {QStringLiteral("title"), trimBlanks(title)},
        {QStringLiteral("target_value"), targetValue ? QJsonValue(*targetValue) : QJsonValue()},
        {QStringLiteral("target_unit"), hasUnit ? QJsonValue(*targetUnit) : QJsonValue()},
    };
}

QCoro::Task<Goal> SupabaseGoalsRepository::updateGoal(QUuid goalId, QString title, std::optional<qint64> targetValue,
                                                      std::optional<QString> targetUnit)
{
    const QJsonObject patch = editPatch(title, targetValue, targetUnit);
    auto query = m_sync.client().from(goalsTable);
    query.update(patch).eq(QStringLiteral("id"), goalId).returning(QStringLiteral("*"));
    const QJsonObject row = co_await query.single();
    co_return writtenGoal(row);
}

QCoro::Task<void> SupabaseGoalsRepository::archiveGoal(QUuid goalId)
{
    const QJsonObject patch{{QStringLiteral("status"), QStringLiteral("archived")}};
    auto query = m_sync.client().from(goalsTable);
    query.update(patch).eq(QStringLiteral("id"), goalId).returning();
    co_await query.execute();
}

} // namespace corvel
