#include "projects/ProjectReviewSnapshot.h"

#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QJsonArray>

namespace corvel {

QJsonObject ProjectReviewSnapshot::Entry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("stage"), stage},
        {QStringLiteral("sort_order"), sortOrder},
        {QStringLiteral("minutes_28d"), minutes28d},
    };
    if (goalId)
        object.insert(QStringLiteral("goal_id"), *goalId);
    return object;
}

std::optional<ProjectReviewSnapshot::Entry> ProjectReviewSnapshot::Entry::fromJson(const QJsonObject& object)
{
    JsonRowReader reader(object);
    Entry entry;
    entry.stage = reader.requiredText("stage");
    entry.goalId = reader.optionalText("goal_id");
    const std::optional<qint64> sortOrder = reader.optionalInteger("sort_order");
    const std::optional<qint64> minutes = reader.optionalInteger("minutes_28d");
    if (!reader.ok() || !sortOrder || !minutes)
        return std::nullopt;
    entry.sortOrder = *sortOrder;
    entry.minutes28d = *minutes;
    return entry;
}

QJsonObject ProjectReviewSnapshot::toJson() const
{
    QJsonObject entries;
    for (auto it = projects.cbegin(); it != projects.cend(); ++it)
        entries.insert(it.key(), it.value().toJson());
    return QJsonObject{
        {QStringLiteral("goals"), QJsonArray::fromStringList(goals)},
        {QStringLiteral("projects"), entries},
    };
}

std::optional<ProjectReviewSnapshot> ProjectReviewSnapshot::fromJson(const QJsonObject& object)
{
    JsonRowReader reader(object);
    const QJsonArray goals = reader.requiredArray("goals");
    const QJsonObject entries = reader.requiredObject("projects");
    if (!reader.ok())
        return std::nullopt;

    ProjectReviewSnapshot snapshot;
    for (const QJsonValue& goal : goals) {
        if (!goal.isString())
            return std::nullopt;
        snapshot.goals.append(goal.toString());
    }
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        std::optional<Entry> entry = Entry::fromJson(it.value().toObject());
        if (!entry)
            return std::nullopt;
        snapshot.projects.insert(it.key(), *entry);
    }
    return snapshot;
}

ProjectReviewSnapshot ProjectReviewSnapshot::capture(const QList<QUuid>& goalIds,
                                                     const QList<BoardProject>& projects)
{
    ProjectReviewSnapshot snapshot;
    for (const QUuid& goal : goalIds)
        snapshot.goals.append(canonicalUuidText(goal));
    for (const BoardProject& project : projects) {
        Entry entry;
        entry.stage = toWire(project.stage);
        if (project.goalId)
            entry.goalId = canonicalUuidText(*project.goalId);
        entry.sortOrder = project.sortOrder;
        entry.minutes28d = project.totalWeekMinutes();
        snapshot.projects.insert(canonicalUuidText(project.id), entry);
    }
    return snapshot;
}

} // namespace corvel
