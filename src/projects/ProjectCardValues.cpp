#include "projects/ProjectCardValues.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/UuidText.h"
#include "projects/ProjectBoardViewModel.h"
#include "ui/ColorText.h"

namespace corvel {

namespace {

QString stageLabel(ProjectStage stage)
{
    switch (stage) {
    case ProjectStage::Go: return QStringLiteral("하는 중");
    case ProjectStage::Hold: return QStringLiteral("잠시 멈춤");
    case ProjectStage::Drop: return QStringLiteral("그만둠");
    }
    return {};
}

} // namespace

ProjectCardValues ProjectCardValues::of(const BoardProject& project, const ProjectBoardViewModel& model)
{
    const QDateTime now = model.clock().now();
    const QTimeZone& zone = model.localDay().zone();
    ProjectCardValues card;
    card.id = canonicalUuidText(project.id);
    card.name = project.name;
    card.color = projectColor(project.colorHex);
    for (const ProjectBoardViewModel::Goal& goal : model.goals()) {
        if (project.goalId == goal.id) {
            card.goalTitle = goal.title;
            break;
        }
    }
    card.showsGoalMenu = card.goalTitle.isEmpty() && !model.goals().isEmpty();
    card.revisitDue = !model.isRevisitNotDue(project);
    card.trendCaption = project.trendCaption().value_or(QString());
    card.expanded = model.expanded().contains(project.id);
    card.selected = model.selectedProjectId() == project.id;
    card.checked = model.checked().contains(project.id);

    const qsizetype works = project.recentWork.size();
    const qsizetype shown = card.expanded || works < 4 ? works : 3;
    for (qsizetype i = 0; i < shown; ++i) {
        const BoardWork& work = project.recentWork[i];
        card.workDays << (work.day ? storedDayLabel(*work.day, now) : QStringLiteral("언젠가"));
        card.workNames << work.name;
        card.workDurations << (work.minutes >= 1 ? formatKoreanDuration(work.minutes) : QString());
    }
    if (works >= 4)
        card.moreText = card.expanded ? QStringLiteral("접기")
                                      : QStringLiteral("그 밖에 ") + QString::number(works - 3) + QStringLiteral("개");
    card.showsUntrackedNote = shown == 0 && !project.tracked;

    card.parked = project.isParked();
    if (project.stage == ProjectStage::Drop) {
        card.parkedLine = QStringLiteral("그만둠");
    } else if (project.stage == ProjectStage::Hold) {
        card.parkedLine = QStringLiteral("잠시 멈춤");
        if (project.revisitOn)
            card.parkedLine += QStringLiteral(" · ") + kstMonthDayFormatter().format(*project.revisitOn)
                + QStringLiteral("에 다시");
    }
    card.opacity = card.parked ? 0.55 : project.isStale(now, zone) ? 0.5 : 1.0;
    card.stageIndex = int(project.stage);
    // The stored day is a Korean day; showing it in the local zone would give the day before
    // west of UTC.
    card.revisitDayText = kstMonthDayFormatter().format(project.revisitOn.value_or(now));
    card.revisitDay = project.revisitOn.value_or(now).toTimeZone(kstTimeZone()).date();
    card.tracked = project.tracked;

    QStringList parts{project.name, stageLabel(project.stage)};
    if (!card.trendCaption.isEmpty())
        parts << card.trendCaption;
    if (card.revisitDue)
        parts << QStringLiteral("다시 볼 날이에요");
    card.accessibleText = parts.join(QStringLiteral(", "));
    return card;
}

} // namespace corvel
