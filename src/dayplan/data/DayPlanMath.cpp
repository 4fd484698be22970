#include "dayplan/data/DayPlanMath.h"

#include "backend/DateHelpers.h"
#include "calendar/data/ScheduleEvent.h"
#include "core/TextOrder.h"
#include "dayplan/data/DayPlanRepository.h"
#include "todos/Todo.h"

#include <algorithm>
#include <limits>

namespace corvel::DayPlanMath {

namespace {

QDateTime startOfDay(const QDateTime& day)
{
    return QDateTime(day.toTimeZone(kstTimeZone()).date(), QTime(0, 0), kstTimeZone());
}

} // namespace

QDateTime dateAtMinute(int minute, const QDateTime& day)
{
    return startOfDay(day).addSecs(qint64(minute) * 60).toUTC();
}

int minuteOfDay(const QDateTime& date, const QDateTime& day)
{
    const qint64 minutes = startOfDay(day).secsTo(date) / 60; // truncates toward zero
    return int(std::clamp<qint64>(minutes, 0, 1440));
}

bool isEndOfDayTime(const QDateTime& date)
{
    const QTime time = date.toTimeZone(kstTimeZone()).time();
    return time.hour() == 23 && time.minute() == 59;
}

std::optional<int> timedDeadlineMinute(const std::optional<QDateTime>& deadline, const QDateTime& day)
{
    if (!deadline || isEndOfDayTime(*deadline)) return std::nullopt;
    if (deadline->toTimeZone(kstTimeZone()).date() != day.toTimeZone(kstTimeZone()).date()) return std::nullopt;
    return minuteOfDay(*deadline, day);
}

} // namespace corvel::DayPlanMath

namespace corvel::DayPlanMath {

int snappedMinute(double y)
{
    const qint64 minute = std::max<qint64>(qint64(y / 60 * 60), 0);
    return int(std::min<qint64>((minute + 15) / 30 * 30, 1440));
}

QList<FreeSlot> freeSlots(const QList<ScheduleEvent>& events, const QList<DayPlanBlock>& blocks, const QDateTime& now)
{
    const QDateTime dayStart = dateAtMinute(0, now);
    const QDateTime eight = dayStart.addSecs(8 * 3600);
    const QDateTime twenty = dayStart.addSecs(20 * 3600);
    const QDateTime windowStart = std::max(now, eight);
    if (!(windowStart < twenty)) return {};

    QList<QPair<QDateTime, QDateTime>> busy;
    auto add = [&](const QDateTime& start, const QDateTime& end) {
        if (end > windowStart && start < twenty) busy.append({ std::max(windowStart, start), std::min(twenty, end) });
    };
    for (const auto& event : events)
        add(event.start, event.end);
    for (const auto& block : blocks)
        add(dayStart.addSecs(qint64(block.startMinute) * 60), dayStart.addSecs(qint64(block.endMinute) * 60));
    std::stable_sort(busy.begin(), busy.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<QPair<QDateTime, QDateTime>> gaps;
    QDateTime cursor = windowStart;
    for (const auto& [start, end] : busy) {
        if (start > cursor) gaps.append({ cursor, start });
        cursor = std::max(cursor, end);
    }
    if (cursor < twenty) gaps.append({ cursor, twenty });

    QList<FreeSlot> freeSlotList;
    for (const auto& [start, end] : gaps)
        if (start.secsTo(end) / 60 >= 10) freeSlotList.append({ QUuid::createUuid(), start, end });
    return freeSlotList;
}

QList<DayPlanTodoGroup> todoGroups(const QList<Todo>& briefingPlan, const QList<Todo>& remaining,
                                   const QList<Todo>& focus, const QSet<QUuid>& placedIds)
{
    QList<DayPlanTodoGroup> groups;
    QList<Todo> focusLeft;
    for (const auto& todo : focus)
        if (!placedIds.contains(todo.id)) focusLeft.append(todo);
    if (!focusLeft.isEmpty()) groups.append({ QStringLiteral("__focus__"), QStringLiteral("집중"), focusLeft });

    QList<QString> names;
    QHash<QString, QList<Todo>> byCategory;
    QList<Todo> uncategorised;
    for (const auto* list : { &briefingPlan, &remaining }) {
        for (const auto& todo : *list) {
            if (placedIds.contains(todo.id)) continue;
            if (!todo.category || todo.category->isEmpty()) {
                uncategorised.append(todo);
                continue;
            }
            if (!byCategory.contains(*todo.category)) names.append(*todo.category);
            byCategory[*todo.category].append(todo);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareCanonical(a, b) < 0; });
    for (const auto& name : names)
        groups.append({ name, name, byCategory.value(name) });
    if (!uncategorised.isEmpty())
        groups.append({ QStringLiteral("__uncategorized__"), QStringLiteral("미지정"), uncategorised });
    return groups;
}

QHash<QString, LanePlace> laneLayout(QList<LaneItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const LaneItem& a, const LaneItem& b) {
        if (a.startMinute != b.startMinute) return a.startMinute < b.startMinute;
        return (a.endMinute - a.startMinute) > (b.endMinute - b.startMinute);
    });
    QHash<QString, LanePlace> result;
    int clusterEnd = std::numeric_limits<int>::min();
    QList<int> laneEnds;
    QList<QPair<QString, int>> members;
    auto close = [&] {
        const int count = std::max<int>(1, int(laneEnds.size()));
        for (const auto& [key, lane] : members)
            result.insert(key, { lane, count });
        laneEnds.clear();
        members.clear();
    };
    for (const auto& item : items) {
        const int end = std::max(item.endMinute, item.startMinute + 20);
        if (item.startMinute >= clusterEnd) close();
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > item.startMinute)
            ++lane;
        if (lane < laneEnds.size()) laneEnds[lane] = end;
        else laneEnds.append(end);
        members.append({ item.key, lane });
        clusterEnd = std::max(clusterEnd, end);
    }
    close();
    return result;
}

int totalFreeMinutes(const QList<FreeSlot>& freeSlotList)
{
    qint64 total = 0;
    for (const auto& slot : freeSlotList)
        total += slot.start.secsTo(slot.end) / 60;
    return int(total);
}

QString summaryText(const QList<ScheduleEvent>& events, const QList<FreeSlot>& freeSlotList, int placedCount,
                    bool calendarConnected)
{
    const QString free = formatScheduleDuration(totalFreeMinutes(freeSlotList));
    if (placedCount >= 1) return QStringLiteral("%1개 놓음 · 남은 빈 시간 ").arg(placedCount) + free;
    if (!calendarConnected) return QStringLiteral("캘린더가 연결돼 있지 않아요");
    if (!events.isEmpty()) return QStringLiteral("오늘은 일정 %1개 · 빈 시간 ").arg(events.size()) + free;
    return QStringLiteral("오늘 일정이 없어요 · 빈 시간 ") + free;
}

QString placedCountText(int planned, int done)
{
    return QStringLiteral("계획한 %1개 중 %2개 끝냄").arg(planned).arg(done);
}

} // namespace corvel::DayPlanMath
