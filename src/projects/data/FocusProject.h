#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// One rule of a project: the matcher understands the fields "app", "title" and "url".
struct MappingRule {
    QUuid id;
    QString field;
    QString pattern;

    bool operator==(const MappingRule&) const = default;
};

// A project's display pair.
struct ProjectStyle {
    QString name;
    QString colorHex;

    bool operator==(const ProjectStyle&) const = default;
};

struct FocusProject {
    QUuid id;
    QString name;
    QString colorHex;
    std::optional<QUuid> goalId;
    QList<MappingRule> mappingRules;
    QString status = QStringLiteral("active");
    std::optional<QString> areaDescription;

    bool operator==(const FocusProject&) const = default;

    // A "focus_projects" row: none when its id is no UUID, or when "name", "color" or a rule's
    // "field"/"pattern" is missing or not text. Rules get fresh ids; the stored field names
    // "app_name" and "window_title" become "app" and "title"; a missing status is "active".
    static std::optional<FocusProject> fromRow(const QJsonObject& row);

    // Every project whatever its status; a later project with the same id replaces the earlier.
    static QHash<QUuid, ProjectStyle> styleMap(const QList<FocusProject>& projects);
};

// The body of an insert or an update of a "focus_projects" row: all six keys always, a missing
// goal or description as null (so an update clears them), rules as {"field", "pattern"}.
struct FocusProjectInsert {
    QString name;
    QString color;
    std::optional<QUuid> goalId;
    QList<MappingRule> mappingRules;
    QString status;
    std::optional<QString> description;

    bool operator==(const FocusProjectInsert&) const = default;

    // The project as it stands, for an update.
    static FocusProjectInsert from(const FocusProject& project);
    QJsonObject toJson() const;
};

// Same fields, same encoding.
using FocusProjectUpdate = FocusProjectInsert;

} // namespace corvel
