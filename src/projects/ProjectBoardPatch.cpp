#include "projects/ProjectBoardPatch.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"

namespace corvel {

bool ProjectBoardPatch::isEmpty() const
{
    return goalId.isUnchanged() && !stage && !priority && !sortOrder && revisitOn.isUnchanged() && !tracked
        && kpiNote.isUnchanged() && memo.isUnchanged();
}

QJsonObject ProjectBoardPatch::toJson(const QDateTime& now) const
{
    QJsonObject body;
    goalId.writeTo(body, QStringLiteral("goal_id"), [](const QUuid& id) { return canonicalUuidText(id); });
    if (stage) {
        body.insert(QStringLiteral("stage"), toWire(*stage));
        body.insert(QStringLiteral("stage_changed_at"), isoPlainFormatter().format(now));
    }
    if (priority)
        body.insert(QStringLiteral("priority"), toWire(*priority));
    if (sortOrder)
        body.insert(QStringLiteral("sort_order"), *sortOrder);
    revisitOn.writeTo(body, QStringLiteral("revisit_on"),
                      [](const QDateTime& day) { return kstDayKeyFormatter().format(day); });
    if (tracked)
        body.insert(QStringLiteral("tracked"), *tracked);
    kpiNote.writeTo(body, QStringLiteral("kpi_note"), [](const QString& text) { return text; });
    memo.writeTo(body, QStringLiteral("memo"), [](const QString& text) { return text; });
    return body;
}

BoardProject ProjectBoardPatch::appliedTo(BoardProject project) const
{
    goalId.applyTo(project.goalId);
    if (stage)
        project.stage = *stage;
    if (priority)
        project.priority = *priority;
    if (sortOrder)
        project.sortOrder = *sortOrder;
    revisitOn.applyTo(project.revisitOn);
    if (tracked)
        project.tracked = *tracked;
    kpiNote.applyTo(project.kpiNote);
    memo.applyTo(project.memo);
    return project;
}

} // namespace corvel
