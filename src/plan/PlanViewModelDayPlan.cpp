#include "plan/PlanViewModel.h"

#include "core/KoreanParticles.h"
#include "backend/DateHelpers.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "dayplan/data/DayPlanMath.h"

#include <algorithm>

namespace corvel {

namespace {

constexpr int halfHour = 30;
constexpr int dayMinutes = 1440;
const QString syncFailedText = QStringLiteral("마감은 저장했어요. 하루 계획에는 반영하지 못했어요");

QDate kstDate(const QDateTime& instant)
{
    return instant.toTimeZone(kstTimeZone()).date();
}

} // namespace

std::optional<int> PlanViewModel::firstFreeSlot(int start, const QList<DayPlanBlock>& blocks)
{
    int s = start;
    while (s + halfHour <= dayMinutes) {
        int latestEnd = -1;
        for (const DayPlanBlock& block : blocks)
            if (block.startMinute < s + halfHour && s < block.endMinute) latestEnd = std::max(latestEnd, block.endMinute);
        if (latestEnd < 0) return s;
        s = (latestEnd + halfHour - 1) / halfHour * halfHour; // past s, since every overlap ends after s
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QList<DayPlanBlock>>> PlanViewModel::fetchTodaysBlocks(QString day, QString failureText)
{
    QPointer<PlanViewModel> self(this);
    std::optional<QList<DayPlanBlock>> blocks;
    try {
        blocks = co_await m_dayPlanRepository->fetchBlocks(day);
    } catch (...) {
        blocks.reset();
    }
    if (self && !blocks) setToast(failureText);
    co_return std::optional<QList<DayPlanBlock>>(blocks);
}

QCoro::Task<void> PlanViewModel::placeOnTodayPlan()
{
    if (!m_dayPlanRepository) co_return;
    const QList<Todo> selected = selectedTodosInOrder();
    if (selected.isEmpty()) co_return;
    const Todo todo = selected.first();
    QPointer<PlanViewModel> self(this);
    const QDateTime now = m_now;
    const QString day = kstDayKeyFormatter().format(now);
    const QString unreadable = QStringLiteral("하루 계획을 불러오지 못했어요");
    const std::optional<QList<DayPlanBlock>> fetched = co_await fetchTodaysBlocks(day, unreadable);
    if (!self || !fetched) co_return;
    const QList<DayPlanBlock>& blocks = *fetched;
    if (std::any_of(blocks.begin(), blocks.end(), [&](const DayPlanBlock& b) { return b.todoId == todo.id; })) {
        setToast(QStringLiteral("이미 오늘 계획에 있어요"));
        co_return;
    }
    const QTime time = now.toTimeZone(kstTimeZone()).time();
    const int minute = time.hour() * 60 + time.minute();
    const int earliest = std::clamp((minute + halfHour - 1) / halfHour * halfHour, 0, dayMinutes);
    const std::optional<int> slot = firstFreeSlot(earliest, blocks);
    if (!slot) {
        setToast(QStringLiteral("오늘은 빈 시간이 없어요"));
        co_return;
    }
    bool stored = true;
    try {
        co_await m_dayPlanRepository->insertBlock(day, *slot, *slot + halfHour, todo.id, todo.title, std::nullopt);
    } catch (...) {
        stored = false;
    }
    if (!self) co_return;
    if (!stored) {
        setToast(QStringLiteral("하루 계획에 놓지 못했어요"));
        co_return;
    }
    const DueAlignment alignment = co_await alignDueDate(todo.id, *slot);
    if (!self) co_return;
    QString message = QStringLiteral("하루 계획에 놓았어요 · ") + dayPlanClockText(*slot);
    if (alignment.kind == DueAlignment::Kind::Changed) message += QStringLiteral(" · 마감도 맞췄어요");
    if (alignment.kind == DueAlignment::Kind::Failed) message += QStringLiteral(" · 마감은 맞추지 못했어요");
    setToast(message);
}

QCoro::Task<PlanViewModel::DueAlignment> PlanViewModel::alignDueDate(QUuid todoId, int toDayMinute)
{
    const std::optional<Todo> todo = findTodo(todoId);
    if (!todo || isDueLockedByReminder(*todo)) co_return DueAlignment::unchanged();
    if (todo->dueDate && kstDate(*todo->dueDate) != kstDate(m_now)) co_return DueAlignment::unchanged();
    const QDateTime target = DayPlanMath::dateAtMinute(toDayMinute, m_now);
    if (todo->dueDate && std::abs(todo->dueDate->msecsTo(target)) < 60'000) co_return DueAlignment::unchanged();
    co_return co_await writeAlignedDue(target, *todo);
}

QCoro::Task<PlanViewModel::DueAlignment> PlanViewModel::alignDueDateToBlockAt(QUuid todoId, int blockMinute)
{
    const std::optional<Todo> todo = findTodo(todoId);
    if (!todo || isDueLockedByReminder(*todo) || !todo->dueDate) co_return DueAlignment::unchanged();
    const QDateTime due = *todo->dueDate;
    if (DayPlanMath::isEndOfDayTime(due) || kstDate(due) != kstDate(m_now)) co_return DueAlignment::unchanged();
    if (DayPlanMath::minuteOfDay(due, m_now) != blockMinute) co_return DueAlignment::unchanged();
    const QDateTime endOfDay = QDateTime(kstDate(m_now), QTime(23, 59), kstTimeZone()).toUTC();
    co_return co_await writeAlignedDue(endOfDay, *todo);
}

QCoro::Task<PlanViewModel::DueAlignment> PlanViewModel::writeAlignedDue(QDateTime target, Todo todo)
{
    QPointer<PlanViewModel> self(this);
    DueChoice choice;
    choice.kind = DueChoice::Kind::At;
    choice.date = target;
    const PendingWrite write = PendingWrite::due(choice, target);
    co_await performWrite(write, todo);
    if (!self) co_return DueAlignment::failed();
    const std::optional<Todo> now = findTodo(todo.id);
    if (!now || !now->dueDate || std::abs(now->dueDate->msecsTo(target)) >= 1000) co_return DueAlignment::failed();
    co_return DueAlignment::changed(target);
}

QCoro::Task<void> PlanViewModel::syncDayPlanAfterDueChange(Todo before, Todo after)
{
    if (!m_dayPlanRepository) co_return;
    const QDateTime now = m_now;
    const std::optional<int> newMinute = DayPlanMath::timedDeadlineMinute(after.dueDate, now);
    const std::optional<int> oldMinute = DayPlanMath::timedDeadlineMinute(before.dueDate, now);
    if (newMinute == oldMinute) co_return;
    QPointer<PlanViewModel> self(this);
    const QString day = kstDayKeyFormatter().format(now);
    const std::optional<QList<DayPlanBlock>> fetched = co_await fetchTodaysBlocks(day, syncFailedText);
    if (!self || !fetched) co_return;
    const QList<DayPlanBlock>& blocks = *fetched;
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const DayPlanBlock& b) { return b.todoId == after.id; });
    const std::optional<DayPlanBlock> own = block == blocks.end() ? std::nullopt : std::optional<DayPlanBlock>(*block);

    std::optional<QString> done;
    try {
        if (!newMinute) {
            // Only a block that still sits on the old due time leaves with it.
            if (own && oldMinute && *oldMinute == own->startMinute) {
                co_await m_dayPlanRepository->deleteBlock(own->id);
                done = QStringLiteral("저장했어요 · 오늘 하루 계획에서는 뺐어요");
            }
        } else if (!own) {
            const int start = *newMinute;
            co_await m_dayPlanRepository->insertBlock(day, start, std::min(start + halfHour, dayMinutes), after.id,
                                                      after.title, std::nullopt);
            done = QStringLiteral("저장했어요 · 하루 계획 ") + dayPlanClockText(start) + QStringLiteral("에 놓았어요");
        } else if (own->startMinute != *newMinute) {
            const int start = *newMinute;
            const int end = std::min(own->endMinute - own->startMinute + start, dayMinutes);
            co_await m_dayPlanRepository->updateBlockTimes(own->id, start, end);
            const QString clock = dayPlanClockText(start);
            done = QStringLiteral("저장했어요 · 하루 계획도 ") + clock + directionParticle(clock) + QStringLiteral(" 옮겼어요");
        }
    } catch (...) {
        done = syncFailedText;
    }
    if (!self) co_return;
    if (done) setToast(*done);
}

} // namespace corvel
