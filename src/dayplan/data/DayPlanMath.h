#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// Minutes of a plan day (0 at its start, 1440 at its end) in Korean time.
namespace DayPlanMath {

// The start of `day`'s day plus `minute` minutes; not clamped.
QDateTime dateAtMinute(int minute, const QDateTime& day);
// Whole minutes from the start of `day`'s day to `date`, clamped to 0…1440.
int minuteOfDay(const QDateTime& date, const QDateTime& day);
// 23:59 stands for a deadline on the day without a time of day; seconds do not matter.
bool isEndOfDayTime(const QDateTime& date);
// The minute of a deadline that has a time of day on `day`'s day; none otherwise.
std::optional<int> timedDeadlineMinute(const std::optional<QDateTime>& deadline, const QDateTime& day);

} // namespace DayPlanMath

struct ScheduleEvent;

struct DayPlanBlock;

// One free gap of today between events and blocks; its id is new on every computation.
struct FreeSlot {
    QUuid id;
    QDateTime start;
    QDateTime end;
};

// One group of the to-do panel: "__focus__", "__uncategorized__" or a category name.
struct DayPlanTodoGroup {
    QString id;
    QString title;
    QList<Todo> todos;
};

struct LanePlace {
    int lane = 0;
    int laneCount = 1;

    bool operator==(const LanePlace&) const = default;
};

struct LaneItem {
    QString key;
    int startMinute = 0;
    int endMinute = 0;
};

namespace DayPlanMath {

// A timeline position (one point per minute) to the nearest half hour in 0…1440; 15 and 45 round up.
int snappedMinute(double y);
// Today's gaps of at least 10 minutes between 08:00 (or now, when later) and 20:00.
QList<FreeSlot> freeSlots(const QList<ScheduleEvent>& events, const QList<DayPlanBlock>& blocks, const QDateTime& now);
// The panel's groups: focus first, the categories by name, the uncategorised last; placed
// to-dos are left out.
QList<DayPlanTodoGroup> todoGroups(const QList<Todo>& briefingPlan, const QList<Todo>& remaining,
                                   const QList<Todo>& focus, const QSet<QUuid>& placedIds);
// Overlapping items side by side; a short item takes at least 20 minutes of room.
QHash<QString, LanePlace> laneLayout(QList<LaneItem> items);
int totalFreeMinutes(const QList<FreeSlot>& freeSlotList);
QString summaryText(const QList<ScheduleEvent>& events, const QList<FreeSlot>& freeSlotList, int placedCount,
                    bool calendarConnected);
QString placedCountText(int planned, int done);

} // namespace DayPlanMath

} // namespace corvel
