#include "goals/GoalDetailPresenter.h"

#include "backend/DateHelpers.h"
#include "core/UuidText.h"

#include <QVariantMap>

namespace corvel {

QList<double> GoalDetailValues::monthFillHeights(const QMap<int, double>& progressByMonth)
{
    constexpr double trackHeight = 46;
    double scale = 0;
    for (int m = 1; m <= 12; ++m)
        scale = std::max(scale, progressByMonth.value(m, 0.0));
    if (!(scale > 0)) scale = 1;
    QList<double> heights;
    for (int m = 1; m <= 12; ++m) {
        const double r = progressByMonth.value(m, 0.0) / scale;
        heights << (r > 0 ? std::max(trackHeight * r, 2.0) : 0.0);
    }
    return heights;
}

int GoalDetailValues::currentMonth(const QDateTime& now) { return now.toTimeZone(kstTimeZone()).date().month(); }

GoalDetailValues GoalDetailValues::make(const Goal& goal, const QList<GoalLinkedProject>& linkedProjects,
                                        qint64 linkedTodoCount, const QDateTime& now)
{
    const GoalProgress& progress = goal.progress;
    const std::optional<QString> summary = progress.summaryText();
    GoalDetailValues v;
    v.goalId = canonicalUuidText(goal.id);
    v.title = goal.title.isEmpty() ? QStringLiteral("제목 없는 목표") : goal.title;
    v.headline = summary.value_or(QString());
    v.showsBar = progress.kind == GoalProgress::Kind::Percentage && progress.percentage.has_value();
    v.barFraction = goalBarFraction(progress.percentage);
    v.showsNoProgress = progress.kind != GoalProgress::Kind::Unsupported && !summary && !progress.lastRecordedMonth();

    switch (progress.kind) {
    case GoalProgress::Kind::Percentage: {
        v.monthsMode = QStringLiteral("bars");
        const int current = currentMonth(now);
        const QList<double> heights = monthFillHeights(progress.progressByMonth);
        for (int m = 1; m <= 12; ++m)
            v.monthBars << QVariantMap { { "month", m }, { "fillHeight", heights[m - 1] }, { "isCurrent", m == current } };
        break;
    }
    case GoalProgress::Kind::Monthly:
        v.monthsMode = progress.hasMonthlyStatusRecord ? QStringLiteral("dots") : QStringLiteral("noRecord");
        if (progress.hasMonthlyStatusRecord) {
            for (qsizetype i = 0; i < progress.monthStatuses.size(); ++i) {
                const GoalMonthStatus status = progress.monthStatuses[i];
                v.monthDots << QVariantMap { { "color", goalMonthStatusColor(status) },
                                             { "tip", QStringLiteral("%1월 · %2").arg(i + 1).arg(goalMonthStatusLabel(status)) } };
            }
        }
        break;
    case GoalProgress::Kind::Unsupported: v.monthsMode = QStringLiteral("none"); break;
    }
    v.recordedThroughText = progress.recordedThroughText().value_or(QString());
    // The card's rows serve the panel too.
    v.linkedProjects = GoalCardValues::make(goal, std::nullopt, 0, false, linkedProjects).linkedProjects;
    v.todoTitle = QStringLiteral("이번 달 할일 ") + QString::number(linkedTodoCount);
    v.todoText = linkedTodoCount != 0 ? goalTodoCountText(linkedTodoCount).value_or(QString()) : QString();
    v.hasNoTodos = linkedTodoCount == 0;
    return v;
}

GoalDetailPresenter::GoalDetailPresenter(GoalDetailValues values, QObject* parent)
    : QObject(parent)
    , m_values(std::move(values))
{
}

void GoalDetailPresenter::setValues(const GoalDetailValues& values)
{
    if (m_values == values) return;
    m_values = values;
    Q_EMIT changed();
}

} // namespace corvel
