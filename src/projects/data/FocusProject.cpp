#include "projects/data/FocusProject.h"

#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonValue>

namespace corvel {

namespace {

QString normalizedRuleField(const QString& field)
{
    if (field == QLatin1String("app_name"))
        return QStringLiteral("app");
    if (field == QLatin1String("window_title"))
        return QStringLiteral("title");
    return field;
}

} // namespace

std::optional<FocusProject> FocusProject::fromRow(const QJsonObject& row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    const QJsonValue name = row.value(QLatin1String("name"));
    const QJsonValue color = row.value(QLatin1String("color"));
    if (!id.isString() || !name.isString() || !color.isString())
        return std::nullopt;
    const std::optional<QUuid> projectId = parseUuidText(id.toString());
    if (!projectId)
        return std::nullopt;

    FocusProject project;
    project.id = *projectId;
    project.name = name.toString();
    project.colorHex = color.toString();

    const QJsonValue goal = row.value(QLatin1String("goal_id"));
    if (goal.isString())
        project.goalId = parseUuidText(goal.toString());

    JsonRowReader reader(row);
    const std::optional<QJsonArray> rules = reader.optionalArray("mapping_rules");
    const std::optional<QString> status = reader.optionalText("status");
    if (!reader.ok())
        return std::nullopt;
    if (rules) {
        for (const QJsonValue& entry : *rules) {
            const QJsonObject rule = entry.toObject();
            const QJsonValue field = rule.value(QLatin1String("field"));
            const QJsonValue pattern = rule.value(QLatin1String("pattern"));
            if (!entry.isObject() || !field.isString() || !pattern.isString())
                return std::nullopt;
            project.mappingRules.append(
                {QUuid::createUuid(), normalizedRuleField(field.toString()), pattern.toString()});
        }
    }

    if (status)
        project.status = *status;

    const QJsonValue description = row.value(QLatin1String("description"));
    if (description.isString() && !description.toString().isEmpty())
        project.areaDescription = description.toString();
    return project;
}

FocusProjectInsert FocusProjectInsert::from(const FocusProject& project)
{
    return {project.name, project.colorHex, project.goalId, project.mappingRules, project.status,
            project.areaDescription};
}

QJsonObject FocusProjectInsert::toJson() const
{
    QJsonArray rules;
    for (const MappingRule& rule : mappingRules)
        rules.append(QJsonObject{{QStringLiteral("field"), rule.field}, {QStringLiteral("pattern"), rule.pattern}});
    return {{QStringLiteral("name"), name},
            {QStringLiteral("color"), color},
            {QStringLiteral("goal_id"), goalId ? QJsonValue(canonicalUuidText(*goalId)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("mapping_rules"), rules},
            {QStringLiteral("status"), status},
            {QStringLiteral("description"), description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)}};
}

QHash<QUuid, ProjectStyle> FocusProject::styleMap(const QList<FocusProject>& projects)
{
    QHash<QUuid, ProjectStyle> styles;
    for (const FocusProject& project : projects)
        styles.insert(project.id, ProjectStyle{project.name, project.colorHex});
    return styles;
}

} // namespace corvel
