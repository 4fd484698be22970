#include "goals/GoalCardPresenter.h"

#include "core/Color.h"
#include "core/UuidText.h"
#include "hanil/HanilDuration.h"

#include <QVariantMap>

#include <cmath>

namespace corvel {

QString goalMonthStatusColor(GoalMonthStatus status)
{
    switch (status) {
    case GoalMonthStatus::Complete: return QStringLiteral("#3DBE6E");
    case GoalMonthStatus::Partial: return QStringLiteral("#F59E0B");
    case GoalMonthStatus::Failed: return QStringLiteral("#EF4444");
    case GoalMonthStatus::Pending: break;
    }
    return QStringLiteral("#C5CAD3");
}

QString goalMonthStatusLabel(GoalMonthStatus status)
{
    switch (status) {
    case GoalMonthStatus::Complete: return QStringLiteral("달성");
    case GoalMonthStatus::Partial: return QStringLiteral("부분");
    case GoalMonthStatus::Failed: return QStringLiteral("실패");
    case GoalMonthStatus::Pending: break;
    }
    return QStringLiteral("대기");
}

QString drawnProjectColor(const QString& colorHex)
{
    const auto rgb = parseHexRGB(colorHex);
    if (!rgb) return defaultProjectColorHex;
    return QStringLiteral("#%1%2%3")
        .arg(qRound(rgb->red * 255), 2, 16, QLatin1Char('0'))
        .arg(qRound(rgb->green * 255), 2, 16, QLatin1Char('0'))
        .arg(qRound(rgb->blue * 255), 2, 16, QLatin1Char('0'))
        .toUpper();
}

double goalBarFraction(std::optional<double> percentage)
{
    if (!percentage || std::isnan(*percentage)) return 0;
    return std::clamp(*percentage / 100.0, 0.0, 1.0);
}

GoalCardValues GoalCardValues::make(const Goal& goal, const std::optional<PacingSnapshot>& snapshot,
                                    qint64 linkedTodoCount, bool isConfirming,
                                    const QList<GoalLinkedProject>& linkedProjects)
{
    const GoalProgress& progress = goal.progress;
    GoalCardValues v;
    v.goalId = canonicalUuidText(goal.id);
    v.title = goal.title.isEmpty() ? QStringLiteral("제목 없는 목표") : goal.title;
    if (snapshot && snapshot->deadlineConfirmed && snapshot->remainingDays)
        v.deadlineBadge = deadlineCountdownText(*snapshot->remainingDays);
    v.isComplete = progress.isComplete();
    const std::optional<QString> summary = progress.summaryText();
    v.summaryText = summary.value_or(QString());
    v.description = goal.description.value_or(QString());
    v.showsMonthStrip = progress.kind == GoalProgress::Kind::Monthly && progress.hasMonthlyStatusRecord;
    if (v.showsMonthStrip) {
        for (qsizetype i = 0; i < progress.monthStatuses.size(); ++i) {
            const GoalMonthStatus status = progress.monthStatuses[i];
            v.months << QVariantMap { { "color", goalMonthStatusColor(status) },
                                      { "tip", QStringLiteral("%1월 · %2").arg(i + 1).arg(goalMonthStatusLabel(status)) } };
        }
    }
    v.paceText = weeklyPaceText(snapshot).value_or(QString());
    v.reasonText = paceReasonText(snapshot, goal.title).value_or(QString());
    v.showsBar = progress.kind == GoalProgress::Kind::Percentage && progress.percentage.has_value();
    v.barFraction = goalBarFraction(progress.percentage);
    v.showsNoProgress = progress.kind != GoalProgress::Kind::Unsupported && !summary && !progress.lastRecordedMonth();
    for (const GoalLinkedProject& linked : linkedProjects) {
        v.linkedProjects << QVariantMap {
            { "key", canonicalUuidText(linked.project.id) },
            { "name", linked.project.name },
            { "color", drawnProjectColor(linked.project.colorHex) },
            { "weekText", linked.weekMinutes > 0 ? QStringLiteral("이번 주 ") + hanilDurationText(linked.weekMinutes) : QString() },
        };
    }
    v.recordedThroughText = progress.recordedThroughText().value_or(QString());
    v.todoText = goalTodoCountText(linkedTodoCount).value_or(QString());
    v.needsDeadlineConfirmation = goal.needsDeadlineConfirmation();
    v.isConfirming = isConfirming;

    QStringList parts { v.title };
    if (v.isComplete) parts << QStringLiteral("완료");
    else if (summary) parts << *summary;
    if (!v.deadlineBadge.isEmpty()) parts << v.deadlineBadge;
    if (!v.paceText.isEmpty()) parts << v.paceText;
    if (v.showsNoProgress) parts << QStringLiteral("아직 진행을 기록하지 않았어요.");
    if (!v.recordedThroughText.isEmpty()) parts << v.recordedThroughText;
    if (!v.todoText.isEmpty()) parts << v.todoText;
    if (!linkedProjects.isEmpty()) parts << QStringLiteral("연결된 프로젝트 %1개").arg(linkedProjects.size());
    v.accessibilitySummary = parts.join(QStringLiteral(", "));
    return v;
}

GoalCardPresenter::GoalCardPresenter(GoalCardValues values, QObject* parent)
    : QObject(parent)
    , m_values(std::move(values))
{
}

void GoalCardPresenter::setValues(const GoalCardValues& values)
{
    if (m_values == values) return;
    m_values = values;
    Q_EMIT changed();
}

} // namespace corvel
