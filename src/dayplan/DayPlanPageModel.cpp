#include "dayplan/DayPlanPageModel.h"

#include "backend/DateHelpers.h"
#include "calendar/GoogleCalendarService.h"
#include "calendar/SyncedEventsRepository.h"
#include "calendar/TodayScheduleViewModel.h"
#include "collect/CollectorService.h"
#include "collect/TimelineBlockSource.h"
#include "collect/TimelineViewModel.h"
#include "core/Clock.h"
#include "core/Error.h"
#include "core/RefreshCue.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "projects/data/FocusProjectsRepository.h"
#include "ui/HeaderDate.h"

#include <QCoroSignal>

#include <algorithm>

namespace corvel {

// One placed block's insert while it runs: a removal of the local block waits for it and then
// deletes the stored row.
class DayPlanPendingInsert : public QObject {
    Q_OBJECT
public:
    bool isDone = false;
    bool isRemoved = false;
    std::optional<DayPlanBlock> stored;

    void finish(std::optional<DayPlanBlock> block)
    {
        stored = std::move(block);
        isDone = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

namespace {

const QString removedText = QStringLiteral("하루 계획에서 뺐어요");

void sortBlocks(QList<DayPlanBlock>& blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const DayPlanBlock& a, const DayPlanBlock& b) { return a.startMinute < b.startMinute; });
}

QString pageDayKey(const QDateTime& instant)
{
    return kstDayKeyFormatter().format(instant);
}

QString failureText(const QString& prefix, const std::exception_ptr& error)
{
    return prefix + QStringLiteral(": ") + describe(error);
}

// A load still out when the page goes holds these models, and they read their repositories after
// each await: the deleter keeps those alive until the model itself is gone.
template <typename Model, typename... Kept>
std::shared_ptr<Model> keepingAlive(Model* model, Kept... kept)
{
    return std::shared_ptr<Model>(model, [kept...](Model* m) { delete m; });
}

} // namespace

DayPlanPageModel::DayPlanPageModel(Services services, QObject* parent)
    : QObject(parent)
    , m_plan(services.plan)
    , m_calendar(services.calendar)
    , m_repository(std::move(services.repository))
    , m_eventsRepository(std::move(services.eventsRepository))
    , m_blockSource(std::move(services.blockSource))
    , m_projectsRepository(std::move(services.projectsRepository))
    , m_collector(services.collector)
    , m_clock(services.clock ? *services.clock : Clock::system())
    , m_blocksModel(new DayPlanBlocksModel(this))
    , m_panelRows(new DayPlanPanelRowsModel(this))
    , m_timelineModel(new DayPlanTimelineModel(this))
    , m_toast(new ToastController(m_clock, this))
    , m_now(m_clock.now())
{
    Q_ASSERT(m_plan && m_calendar && m_repository && services.defaults);
    m_schedule = keepingAlive(new TodayScheduleViewModel(m_eventsRepository.get(), services.session, m_clock,
                                                         *services.defaults),
                              m_eventsRepository);
    if (m_blockSource && m_projectsRepository)
        m_timeline = keepingAlive(new TimelineViewModel(*m_blockSource, *m_projectsRepository, m_clock), m_blockSource,
                                  m_projectsRepository);

    m_timelineModel->setTitleFor([this](const DayPlanBlock& block) { return blockTitle(block); });
    const auto idOf = [](const DayPlanBlock& block) { return canonicalUuidText(block.id); };
    connect(m_timelineModel, &DayPlanTimelineModel::deleteBlockRequested, this,
            [this, idOf](const DayPlanBlock& block) { removeBlock(idOf(block)); });
    connect(m_timelineModel, &DayPlanTimelineModel::dropTodoRequested, this,
            [this](const QUuid& todoId, int minute) { dropTodo(todoId, minute); });
    connect(m_timelineModel, &DayPlanTimelineModel::moveBlockRequested, this,
            [this, idOf](const DayPlanBlock& block, int start) { moveBlock(idOf(block), start); });
    connect(m_timelineModel, &DayPlanTimelineModel::resizeBlockRequested, this,
            [this, idOf](const DayPlanBlock& block, int length) { resizeBlock(idOf(block), length); });
    connect(m_timelineModel, &DayPlanTimelineModel::setBlockTimeRequested, this,
            [this, idOf](const DayPlanBlock& block, int start, int end) { setBlockTime(idOf(block), start, end); });
    connect(m_timelineModel, &DayPlanTimelineModel::toggleDoneRequested, this,
            [this, idOf](const DayPlanBlock& block) { toggleBlockDone(idOf(block)); });

    m_minuteTimer.setInterval(minuteTickMs);
    m_minuteTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, [this] { handleMinuteTick(m_clock.now()); });
    // What another computer planned meanwhile shows on the open page; a read still out gives way.
    connect(new RefreshCue(this), &RefreshCue::due, this, [this] {
        if (m_shown) spawn(runLoadOnAppear(++m_generation));
    });

    connect(m_plan, &PlanViewModel::todosChanged, this, [this] { rebuild(); Q_EMIT todosChanged(); });
    connect(m_plan, &PlanViewModel::stateChanged, this, [this] { rebuild(); Q_EMIT todosChanged(); });
    connect(m_plan, &PlanViewModel::briefingChanged, this, &DayPlanPageModel::changed);
    connect(m_calendar, &GoogleCalendarService::statusChanged, this, [this] {
        rebuild();
        Q_EMIT calendarStatusChanged();
    });
    connect(m_schedule.get(), &TodayScheduleViewModel::eventsChanged, this, [this] {
        rebuild();
        Q_EMIT eventsChanged();
    });
    if (m_timeline) {
        connect(m_timeline.get(), &TimelineViewModel::stateChanged, this, [this] {
            rebuild();
            Q_EMIT activityChanged();
        });
    }
    rebuild();
}

DayPlanPageModel::~DayPlanPageModel() = default;

// --- state and derived values

int DayPlanPageModel::nowMinute() const
{
    return DayPlanMath::minuteOfDay(m_now, m_now);
}

QString DayPlanPageModel::headerDate() const
{
    return headerDateFormatter().format(m_now);
}

QList<ScheduleEvent> DayPlanPageModel::events() const
{
    return m_schedule->events();
}

QList<FreeSlot> DayPlanPageModel::freeSlots() const
{
    return DayPlanMath::freeSlots(events(), m_blocks, m_now);
}

QSet<QUuid> DayPlanPageModel::placedTodoIds() const
{
    QSet<QUuid> ids;
    for (const DayPlanBlock& block : m_blocks)
        if (block.todoId) ids.insert(*block.todoId);
    return ids;
}

QSet<QUuid> DayPlanPageModel::completedTodoIds() const
{
    QSet<QUuid> ids;
    if (!m_plan) return ids;
    if (const PlanSections* sections = m_plan->state().value())
        for (const Todo& todo : sections->completed) ids.insert(todo.id);
    return ids;
}

QList<DayPlanTodoGroup> DayPlanPageModel::todoGroups() const
{
    if (!m_plan) return {};
    const PlanSections* sections = m_plan->state().value();
    if (!sections) return {};
    return DayPlanMath::todoGroups(sections->briefingPlan, sections->remaining, sections->focus, placedTodoIds());
}

QList<TimelineGroup> DayPlanPageModel::activityGroups() const
{
    if (!m_timeline) return {};
    const TimelineSnapshot* snapshot = m_timeline->state().value();
    return snapshot ? snapshot->groups : QList<TimelineGroup>();
}

std::optional<QString> DayPlanPageModel::currentActivity() const
{
    const QList<TimelineGroup> groups = activityGroups();
    if (groups.isEmpty()) return std::nullopt;
    return groups.last().projectName;
}

bool DayPlanPageModel::isCalendarConnected() const
{
    return m_calendar && m_calendar->status().kind == GoogleCalendarStatus::Kind::Connected;
}

bool DayPlanPageModel::showsBanner() const
{
    // A backend without the calendar functions never connects one: no invitation to.
    if (m_calendar && m_calendar->status().kind == GoogleCalendarStatus::Kind::Absent) return false;
    return !isCalendarConnected() && !m_bannerDismissed;
}

bool DayPlanPageModel::isDayMode() const
{
    return !m_blocks.isEmpty() && m_now.toTimeZone(kstTimeZone()).time().hour() >= 8;
}

QString DayPlanPageModel::summaryLine() const
{
    if (isDayMode()) {
        const QSet<QUuid> done = completedTodoIds();
        const auto doneCount = std::count_if(m_blocks.begin(), m_blocks.end(), [&](const DayPlanBlock& b) {
            return b.todoId && done.contains(*b.todoId);
        });
        return DayPlanMath::placedCountText(int(m_blocks.size()), int(doneCount));
    }
    return DayPlanMath::summaryText(events(), freeSlots(), int(m_blocks.size()), isCalendarConnected());
}

QString DayPlanPageModel::blockTitle(const DayPlanBlock& block) const
{
    if (block.todoId)
        if (const std::optional<Todo> todo = todoInPlan(*block.todoId)) return todo->title;
    if (block.title) return *block.title;
    return dayPlanTimeRangeText(block);
}

QString DayPlanPageModel::focusBlockId() const
{
    return m_focusRequest ? canonicalUuidText(m_focusRequest->blockId) : QString();
}

bool DayPlanPageModel::showsCurrentActivity() const
{
    const std::optional<QString> activity = currentActivity();
    return isDayMode() && activity && !activity->isEmpty();
}

QString DayPlanPageModel::hint() const
{
    if (isDayMode()) return QStringLiteral("가운데 오른쪽 줄은 컴퓨터가 기록한 것이에요. 자세한 것은 기록 탭에 있어요.");
    return QStringLiteral("할일을 끌어서 시간에 놓거나 두 번 눌러 다음 빈 시간에 놓으세요. 놓은 시각이 할일 마감이 돼요.");
}

QStringList DayPlanPageModel::briefingTitles() const
{
    QStringList titles;
    if (!m_plan) return titles;
    const std::optional<Briefing> briefing = m_plan->todaysBriefing();
    if (!briefing) return titles;
    for (const BriefingPlanItem& item : briefing->content.plan) {
        if (titles.size() == 2) break;
        titles.append(item.title);
    }
    return titles;
}

bool DayPlanPageModel::isAdopting() const
{
    return m_plan && m_plan->isAdopting();
}

std::optional<DayPlanBlock> DayPlanPageModel::blockById(const QString& id) const
{
    const std::optional<QUuid> uuid = parseUuidText(id);
    if (!uuid) return std::nullopt;
    for (const DayPlanBlock& block : m_blocks)
        if (block.id == *uuid) return block;
    return std::nullopt;
}

std::optional<Todo> DayPlanPageModel::todoInPlan(const QUuid& id) const
{
    if (!m_plan) return std::nullopt;
    for (const Todo& todo : m_plan->todos())
        if (todo.id == id) return todo;
    return std::nullopt;
}

void DayPlanPageModel::setNow(const QDateTime& now)
{
    if (now == m_now) return;
    m_now = now;
    rebuild();
    Q_EMIT nowChanged();
}

void DayPlanPageModel::setBlocks(QList<DayPlanBlock> blocks)
{
    if (blocks == m_blocks) return;
    m_blocks = std::move(blocks);
    rebuild();
    Q_EMIT blocksChanged();
}

void DayPlanPageModel::setToast(const QString& text)
{
    m_toast->show(text);
}

// The rows of the blocks list and the panel follow the page's values; each call changes only
// the rows whose values changed.
void DayPlanPageModel::rebuild()
{
    const QSet<QUuid> done = completedTodoIds();
    const int minuteNow = nowMinute();
    QList<DayPlanBlocksModel::Row> blockRows;
    QList<DayPlanPanelRowsModel::Row> panel;

    panel.append({ .kind = QStringLiteral("header"), .key = QStringLiteral("header:placed"),
                   .title = QStringLiteral("오늘 놓은 할일"), .count = int(m_blocks.size()) });
    if (m_blocks.isEmpty()) {
        panel.append({ .kind = QStringLiteral("empty"), .key = QStringLiteral("empty:placed"),
                       .title = QStringLiteral("아직 없어요. 아래 할일을 왼쪽 시간에 끌어다 놓으세요.") });
    }
    for (const DayPlanBlock& block : m_blocks) {
        const bool isDone = block.todoId && done.contains(*block.todoId);
        const QString title = blockTitle(block);
        blockRows.append({ block, title, isDone });
        panel.append({ .kind = QStringLiteral("placed"),
                       .key = QStringLiteral("placed:") + canonicalUuidText(block.id),
                       .itemId = canonicalUuidText(block.id),
                       .title = title,
                       .timeText = clockText(block.startMinute),
                       .durationText = formatScheduleDuration(block.endMinute - block.startMinute),
                       .isDone = isDone,
                       .isPast = minuteNow >= block.endMinute });
    }

    const QList<DayPlanTodoGroup> groups = todoGroups();
    if (groups.isEmpty()) {
        panel.append({ .kind = QStringLiteral("header"), .key = QStringLiteral("header:toPlace"),
                       .title = QStringLiteral("놓을 할일") });
        // Until the plan's list is read there is nothing true to say about it.
        if (m_plan && m_plan->state().isLoaded()) {
            panel.append({ .kind = QStringLiteral("empty"), .key = QStringLiteral("empty:toPlace"),
                           .title = m_blocks.isEmpty() ? QStringLiteral("오늘 할일이 없어요")
                                                       : QStringLiteral("할일을 모두 놓았어요") });
        }
    }
    for (const DayPlanTodoGroup& group : groups) {
        panel.append({ .kind = QStringLiteral("header"), .key = QStringLiteral("group:") + group.id,
                       .title = group.title, .count = int(group.todos.size()) });
        for (const Todo& todo : group.todos) {
            const std::optional<Todo::DueBadge> badge = Todo::dueBadge(todo.dueDate, m_now);
            panel.append({ .kind = QStringLiteral("todo"),
                           .key = QStringLiteral("todo:") + canonicalUuidText(todo.id),
                           .itemId = canonicalUuidText(todo.id),
                           .title = todo.title,
                           .isFocus = todo.isActive,
                           .badgeText = badge ? badge->label : QString(),
                           .badgeColor = badge ? badge->colorHex : QString() });
        }
    }
    m_blocksModel->setRows(blockRows);
    m_panelRows->setRows(panel);

    // The timeline takes the same values; each of its inputs ignores an unchanged value.
    m_timelineModel->setNow(m_now);
    m_timelineModel->setEvents(events());
    m_timelineModel->setPlannedBlocks(m_blocks);
    m_timelineModel->setFreeSlots(freeSlots());
    m_timelineModel->setCompletedTodoIds(done);
    m_timelineModel->setActivityGroups(activityGroups());
    m_timelineModel->setCalendarConnected(isCalendarConnected());
    m_timelineModel->setShowActual(isDayMode());
    m_timelineModel->refreshTitles();
    Q_EMIT changed();
}

// --- loads and clock

void DayPlanPageModel::setShown(bool shown)
{
    if (shown == m_shown) return;
    m_shown = shown;
    ++m_generation;
    if (shown) {
        spawn(runLoadOnAppear(m_generation));
        m_minuteTimer.start();
    } else {
        m_minuteTimer.stop();
    }
}

QCoro::Task<void> DayPlanPageModel::loadOnAppear()
{
    co_await runLoadOnAppear(m_generation);
}

QCoro::Task<void> DayPlanPageModel::runLoadOnAppear(quint64 generation)
{
    QPointer<DayPlanPageModel> self(this);
    const auto schedule = m_schedule;
    const auto timeline = m_timeline;
    const QPointer<GoogleCalendarService> calendar = m_calendar;
    const QPointer<PlanViewModel> plan = m_plan;
    auto current = [&] { return self && self->m_generation == generation; };

    // The panel lists the plan's to-dos: a page opened before any other read them loads them
    // itself (the plan skips a load younger than its throttle).
    if (plan) co_await plan->refresh(PlanRefreshTrigger::BecameActive);
    if (!current()) co_return;
    co_await schedule->load(m_now, true);
    if (!current()) co_return;
    if (calendar) co_await calendar->checkOffered();
    if (!current()) co_return;
    if (calendar) co_await calendar->refreshStatus();
    if (!current()) co_return;
    if (timeline) co_await timeline->reload();
    if (!current()) co_return;
    co_await loadBlocks();
    if (!current()) co_return;
    if (plan) co_await plan->loadBriefing();
}

QCoro::Task<void> DayPlanPageModel::loadBlocks()
{
    QPointer<DayPlanPageModel> self(this);
    const auto repository = m_repository;
    const QString key = pageDayKey(m_now);
    QList<DayPlanBlock> blocks;
    try {
        blocks = co_await repository->fetchBlocks(key);
    } catch (...) {
        blocks.clear();
    }
    if (self) self->setBlocks(blocks);
}

void DayPlanPageModel::handleMinuteTick(const QDateTime& date)
{
    const bool dayChanged = pageDayKey(date) != pageDayKey(m_now);
    setNow(date);
    spawn(runTick(date, dayChanged, m_generation));
}

QCoro::Task<void> DayPlanPageModel::runTick(QDateTime date, bool dayChanged, quint64 generation)
{
    QPointer<DayPlanPageModel> self(this);
    const auto schedule = m_schedule;
    const auto timeline = m_timeline;
    auto current = [&] { return self && self->m_generation == generation; };

    co_await schedule->load(date, false);
    if (!current()) co_return;
    if (timeline) co_await timeline->reload();
    if (!current() || !dayChanged) co_return;
    co_await loadBlocks();
}

// --- block actions

QString DayPlanPageModel::clockText(int minute)
{
    return QString::asprintf("%02d:%02d", minute / 60, minute % 60);
}

QString DayPlanPageModel::dueAlignmentSuffix(const PlanViewModel::DueAlignment& alignment)
{
    switch (alignment.kind) {
    case PlanViewModel::DueAlignment::Kind::Changed: return QStringLiteral(" · 마감도 맞췄어요");
    case PlanViewModel::DueAlignment::Kind::Failed: return QStringLiteral(" · 마감은 맞추지 못했어요");
    case PlanViewModel::DueAlignment::Kind::Unchanged: break;
    }
    return {};
}

void DayPlanPageModel::actionEnded(const QPointer<DayPlanPageModel>& page)
{
    if (page) --page->m_runningActions;
}

void DayPlanPageModel::changeBlockTimes(const QUuid& id, int startMinute, int endMinute)
{
    QList<DayPlanBlock> blocks = m_blocks;
    const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const DayPlanBlock& b) { return b.id == id; });
    if (it == blocks.end()) return;
    it->startMinute = startMinute;
    it->endMinute = endMinute;
    sortBlocks(blocks);
    setBlocks(std::move(blocks));
}

void DayPlanPageModel::placeInNextFreeSlot(const QString& todoIdText)
{
    const std::optional<QUuid> todoId = parseUuidText(todoIdText);
    if (!todoId) return;
    if (placedTodoIds().contains(*todoId)) {
        setToast(QStringLiteral("이미 오늘 계획에 있어요"));
        return;
    }
    std::optional<Todo> todo;
    for (const DayPlanTodoGroup& group : todoGroups()) {
        for (const Todo& t : group.todos) {
            if (t.id == *todoId) {
                todo = t;
                break;
            }
        }
        if (todo) break;
    }
    if (!todo) return;

    const int earliest = (nowMinute() / blockLength + 1) * blockLength;
    std::optional<int> chosen;
    for (const FreeSlot& slot : freeSlots()) {
        const int rawStart = DayPlanMath::minuteOfDay(slot.start, m_now);
        const int start = (rawStart + blockLength - 1) / blockLength * blockLength;
        if (start < earliest) continue;
        const int end = DayPlanMath::minuteOfDay(slot.end, m_now);
        if (end >= start + blockLength) {
            chosen = start;
            break;
        }
    }
    const int start = chosen.value_or(earliest);
    if (start + blockLength > dayEnd) {
        setToast(QStringLiteral("오늘은 남은 시간이 없어요"));
        return;
    }
    placeTodo(*todo, start, start + blockLength);
    // Placed from the panel, the block may land out of sight of the timeline.
    m_timelineModel->reveal(start, start + blockLength);
}

void DayPlanPageModel::dropTodo(const QString& todoIdText, int minute)
{
    if (const std::optional<QUuid> id = parseUuidText(todoIdText)) dropTodo(*id, minute);
}

void DayPlanPageModel::dropTodo(const QUuid& todoId, int minute)
{
    if (placedTodoIds().contains(todoId)) {
        setToast(QStringLiteral("이미 놓은 할일이에요 · 블록을 끌어서 옮겨 주세요"));
        return;
    }
    for (const DayPlanTodoGroup& group : todoGroups()) {
        for (const Todo& todo : group.todos) {
            if (todo.id != todoId) continue;
            const int start = std::clamp(minute, 0, latestDropStart);
            placeTodo(todo, start, start + blockLength);
            return;
        }
    }
}

void DayPlanPageModel::placeTodo(const Todo& todo, int startMinute, int endMinute)
{
    const DayPlanBlock local { QUuid::createUuid(), pageDayKey(m_now), startMinute, endMinute, todo.id, todo.title,
                               std::nullopt, std::nullopt };
    QList<DayPlanBlock> blocks = m_blocks;
    blocks.append(local);
    sortBlocks(blocks);
    setBlocks(std::move(blocks));
    auto insert = std::make_shared<DayPlanPendingInsert>();
    m_pendingInserts.insert(local.id, insert);
    actionStarted();
    spawn(runPlace(todo, local, insert));
}

QCoro::Task<void> DayPlanPageModel::runPlace(Todo todo, DayPlanBlock local, std::shared_ptr<DayPlanPendingInsert> insert)
{
    QPointer<DayPlanPageModel> self(this);
    const auto repository = m_repository;
    const QPointer<PlanViewModel> plan = m_plan;

    std::optional<DayPlanBlock> stored;
    std::exception_ptr failure;
    // Arguments as locals: GCC 12 mishandles temporaries made inside a co_await expression.
    const std::optional<QUuid> todoId = todo.id;
    const std::optional<QUuid> noProject;
    try {
        stored = co_await repository->insertBlock(local.planDate, local.startMinute, local.endMinute, todoId,
                                                  todo.title, noProject);
    } catch (...) {
        failure = std::current_exception();
    }
    insert->finish(stored);
    if (self) self->m_pendingInserts.remove(local.id);
    // Removed while the insert ran: the removal deletes the stored row and reports.
    if (insert->isRemoved) {
        actionEnded(self);
        co_return;
    }
    if (!stored) {
        if (self) {
            QList<DayPlanBlock> blocks = self->m_blocks;
            blocks.removeIf([&](const DayPlanBlock& b) { return b.id == local.id; });
            self->setBlocks(std::move(blocks));
            self->setToast(failureText(QStringLiteral("놓지 못했어요"), failure));
        }
        actionEnded(self);
        co_return;
    }
    const DayPlanBlock block = *stored;
    if (self) {
        QList<DayPlanBlock> blocks = self->m_blocks;
        blocks.removeIf([&](const DayPlanBlock& b) { return b.id == local.id || b.id == block.id; });
        blocks.append(block);
        sortBlocks(blocks);
        self->setBlocks(std::move(blocks));
    }
    PlanViewModel::DueAlignment alignment = PlanViewModel::DueAlignment::unchanged();
    if (plan) alignment = co_await plan->alignDueDate(todo.id, local.startMinute);
    if (self) self->setToast(clockText(local.startMinute) + QStringLiteral("에 놓았어요") + dueAlignmentSuffix(alignment));
    actionEnded(self);
}

void DayPlanPageModel::moveBlock(const QString& blockId, int newStart)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    const int length = block->endMinute - block->startMinute;
    const int start = std::clamp(newStart, 0, dayEnd);
    const int end = std::min(start + length, dayEnd);
    if (start == block->startMinute && end == block->endMinute) return;
    changeBlockTimes(block->id, start, end);
    saveBlockTimes(*block, start, end, QStringLiteral("옮기지 못했어요"));
}

void DayPlanPageModel::resizeBlock(const QString& blockId, int newLength)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    const int length = std::max(newLength, blockLength);
    if (block->startMinute + length > dayEnd && block->startMinute >= dayEnd) return;
    const int end = std::min(block->startMinute + length, dayEnd);
    if (end == block->endMinute) return;
    changeBlockTimes(block->id, block->startMinute, end);
    saveBlockTimes(*block, block->startMinute, end, QStringLiteral("길이를 바꾸지 못했어요"));
}

void DayPlanPageModel::setBlockTime(const QString& blockId, int startMinute, int endMinute)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    if (startMinute >= endMinute) return;
    if (startMinute == block->startMinute && endMinute == block->endMinute) return;
    changeBlockTimes(block->id, startMinute, endMinute);
    saveBlockTimes(*block, startMinute, endMinute, QStringLiteral("시각을 바꾸지 못했어요"));
}

void DayPlanPageModel::saveBlockTimes(DayPlanBlock before, int startMinute, int endMinute, QString failure)
{
    actionStarted();
    spawn(runSaveTimes(std::move(before), startMinute, endMinute, std::move(failure)));
}

QCoro::Task<void> DayPlanPageModel::runSaveTimes(DayPlanBlock before, int startMinute, int endMinute,
                                                 QString failurePrefix)
{
    QPointer<DayPlanPageModel> self(this);
    const auto repository = m_repository;
    const QPointer<PlanViewModel> plan = m_plan;

    std::optional<DayPlanBlock> stored;
    std::exception_ptr failure;
    try {
        stored = co_await repository->updateBlockTimes(before.id, startMinute, endMinute);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stored) {
        if (self) {
            self->changeBlockTimes(before.id, before.startMinute, before.endMinute);
            self->setToast(failureText(failurePrefix, failure));
        }
        actionEnded(self);
        co_return;
    }
    const DayPlanBlock block = *stored;
    if (self) self->changeBlockTimes(block.id, block.startMinute, block.endMinute);
    // "10:00" reads "열 시", "10:30" "열 시 삼십 분": the particle follows the reading.
    const QString range = clockText(block.startMinute) + QChar(0x2013) + clockText(block.endMinute)
        + (block.endMinute % 60 == 0 ? QStringLiteral("로") : QStringLiteral("으로"));
    if (block.startMinute != before.startMinute && before.todoId) {
        PlanViewModel::DueAlignment alignment = PlanViewModel::DueAlignment::unchanged();
        if (plan) alignment = co_await plan->alignDueDate(*before.todoId, block.startMinute);
        if (self) self->setToast(range + QStringLiteral(" 옮겼어요") + dueAlignmentSuffix(alignment));
    } else if (self) {
        self->setToast(range + QStringLiteral(" 바꿨어요"));
    }
    actionEnded(self);
}

void DayPlanPageModel::removeBlock(const QString& blockId)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    QList<DayPlanBlock> blocks = m_blocks;
    blocks.removeIf([&](const DayPlanBlock& b) { return b.id == block->id; });
    setBlocks(std::move(blocks));
    std::shared_ptr<DayPlanPendingInsert> insert = m_pendingInserts.value(block->id);
    if (insert) insert->isRemoved = true;
    actionStarted();
    spawn(runRemove(*block, std::move(insert)));
}

QCoro::Task<void> DayPlanPageModel::runRemove(DayPlanBlock block, std::shared_ptr<DayPlanPendingInsert> insert)
{
    QPointer<DayPlanPageModel> self(this);
    const auto repository = m_repository;
    const QPointer<PlanViewModel> plan = m_plan;

    // A block whose insert still runs has no row yet: wait for it and delete the stored row, so
    // the removal is not lost.
    DayPlanBlock target = block;
    if (insert) {
        if (!insert->isDone) co_await qCoro(insert.get(), &DayPlanPendingInsert::finished);
        if (!insert->stored) {
            if (self) self->setToast(removedText);
            actionEnded(self);
            co_return;
        }
        target = *insert->stored;
    }

    std::exception_ptr failure;
    try {
        co_await repository->deleteBlock(target.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self) {
            QList<DayPlanBlock> blocks = self->m_blocks;
            blocks.removeIf([&](const DayPlanBlock& b) { return b.id == target.id; });
            blocks.append(target);
            sortBlocks(blocks);
            self->setBlocks(std::move(blocks));
            self->setToast(failureText(QStringLiteral("빼지 못했어요"), failure));
        }
        actionEnded(self);
        co_return;
    }
    if (!target.todoId) {
        if (self) self->setToast(removedText);
        actionEnded(self);
        co_return;
    }
    PlanViewModel::DueAlignment alignment = PlanViewModel::DueAlignment::unchanged();
    if (plan) alignment = co_await plan->alignDueDateToBlockAt(*target.todoId, target.startMinute);
    if (self) {
        self->setToast(alignment.kind == PlanViewModel::DueAlignment::Kind::Failed
                           ? removedText + QStringLiteral(" · 마감 시각은 그대로예요")
                           : removedText);
    }
    actionEnded(self);
}

void DayPlanPageModel::toggleBlockDone(const QString& blockId)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    const std::optional<Todo> todo = block->todoId ? todoInPlan(*block->todoId) : std::nullopt;
    if (!todo) {
        setToast(QStringLiteral("이 블록에 이어진 할일을 찾지 못했어요"));
        return;
    }
    actionStarted();
    spawn(runToggleDone(*todo));
}

QCoro::Task<void> DayPlanPageModel::runToggleDone(Todo todo)
{
    QPointer<DayPlanPageModel> self(this);
    const QPointer<PlanViewModel> plan = m_plan;
    if (plan) co_await plan->toggleCompleted(todo);
    if (!self) co_return;
    bool completed = todo.isCompleted;
    if (const std::optional<Todo> now = self->todoInPlan(todo.id)) completed = now->isCompleted;
    if (completed != todo.isCompleted)
        self->setToast(completed ? QStringLiteral("끝냈어요") : QStringLiteral("다시 열었어요"));
    else
        self->setToast(QStringLiteral("저장하지 못했어요. 다시 눌러 주세요"));
    actionEnded(self);
}

void DayPlanPageModel::focusBlock(const QString& blockId)
{
    const std::optional<DayPlanBlock> block = blockById(blockId);
    if (!block) return;
    m_focusRequest = DayPlanFocusRequest { block->id, m_focusRequest ? m_focusRequest->serial + 1 : 1 };
    m_timelineModel->setFocusRequest(m_focusRequest);
    Q_EMIT focusRequestChanged();
}

// --- briefing strip and banner

void DayPlanPageModel::adoptBriefing()
{
    if (m_plan) spawn(adoptBriefingTask());
}

QCoro::Task<void> DayPlanPageModel::adoptBriefingTask()
{
    QPointer<DayPlanPageModel> self(this);
    const QPointer<PlanViewModel> plan = m_plan;
    co_await plan->adoptBriefingPlan();
    // The plan tells how it went (taken, already taken, failed) in its toast, which this page
    // does not show: said here too, so the button is never silent.
    if (!self || !plan) co_return;
    if (const std::optional<QString> said = plan->toast()) setToast(*said);
}

void DayPlanPageModel::dismissBriefing()
{
    if (m_plan) spawn(m_plan->dismissBriefing());
}

void DayPlanPageModel::connectCalendar()
{
    if (m_calendar) spawn(m_calendar->connect());
}

void DayPlanPageModel::dismissBanner()
{
    if (m_bannerDismissed) return;
    m_bannerDismissed = true;
    Q_EMIT changed();
}

} // namespace corvel

#include "DayPlanPageModel.moc"
