#include "projects/BoardProject.h"

#include "backend/DateHelpers.h"

#include <numeric>

namespace corvel {

QString toWire(ProjectStage stage)
{
    switch (stage) {
    case ProjectStage::Go: return QStringLiteral("go");
    case ProjectStage::Hold: return QStringLiteral("hold");
    case ProjectStage::Drop: return QStringLiteral("drop");
    }
    return {};
}

std::optional<ProjectStage> projectStageFromWire(QStringView text)
{
    for (ProjectStage stage : allProjectStages) {
        if (toWire(stage) == text)
            return stage;
    }
    return std::nullopt;
}

QString toWire(ProjectPriority priority)
{
    switch (priority) {
    case ProjectPriority::Focus: return QStringLiteral("focus");
    case ProjectPriority::Normal: return QStringLiteral("normal");
    case ProjectPriority::Later: return QStringLiteral("later");
    }
    return {};
}

std::optional<ProjectPriority> projectPriorityFromWire(QStringView text)
{
    for (ProjectPriority priority : allProjectPriorities) {
        if (toWire(priority) == text)
            return priority;
    }
    return std::nullopt;
}

QString priorityTitle(ProjectPriority priority)
{
    switch (priority) {
    case ProjectPriority::Focus: return QStringLiteral("집중");
    case ProjectPriority::Normal: return QStringLiteral("보통");
    case ProjectPriority::Later: return QStringLiteral("나중에");
    }
    return {};
}

qint64 BoardProject::totalWeekMinutes() const
{
    return std::accumulate(weekMinutes.cbegin(), weekMinutes.cend(), qint64(0));
}

bool BoardProject::isStale(const QDateTime& now, const QTimeZone& zone) const
{
    if (!tracked || !lastActiveOn)
        return false;
    return calendarDaysBetween(*lastActiveOn, now, zone) >= 28;
}

std::optional<QString> BoardProject::trendCaption() const
{
    if (!tracked)
        return std::nullopt;
    const qint64 total = totalWeekMinutes();
    if (total <= 0)
        return QStringLiteral("기록을 모으는 중");

    QString caption = QStringLiteral("4주 ") + formatKoreanDuration(total);
    if (weekMinutes.size() != 4)
        return caption;
    const qint64 older = weekMinutes[0] + weekMinutes[1];
    const qint64 recent = weekMinutes[2] + weekMinutes[3];
    if (older > 0 && recent > 0) {
        const double ratio = double(recent) / double(older);
        if (ratio >= 1.3)
            caption += QStringLiteral(" · 지난 2주보다 늘었어요");
        else if (ratio <= 0.7)
            caption += QStringLiteral(" · 지난 2주보다 줄었어요");
    } else if (recent > 0 && older == 0) {
        caption += QStringLiteral(" · 최근에 시작했어요");
    } else if (recent == 0) {
        caption += QStringLiteral(" · 최근 2주는 안 했어요");
    }
    return caption;
}

namespace {

std::optional<QString> recentDayLabel(qint64 days)
{
    if (days == 0)
        return QStringLiteral("오늘");
    if (days == 1)
        return QStringLiteral("어제");
    if (days >= 2 && days <= 29)
        return QString::number(days) + QStringLiteral("일 전");
    return std::nullopt;
}

} // namespace

QString relativeDayLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone)
{
    return recentDayLabel(calendarDaysBetween(date, now, zone)).value_or(kstMonthDayFormatter().format(date));
}

QString storedDayLabel(const QDateTime& storedDay, const QDateTime& now)
{
    return relativeDayLabel(storedDay.toTimeZone(kstTimeZone()).date(), now.toTimeZone(kstTimeZone()).date());
}

QString relativeDayLabel(const QDate& day, const QDate& today)
{
    if (!day.isValid() || !today.isValid())
        return recentDayLabel(0).value();
    return recentDayLabel(day.daysTo(today)).value_or(QStringLiteral("%1월 %2일").arg(day.month()).arg(day.day()));
}

} // namespace corvel
