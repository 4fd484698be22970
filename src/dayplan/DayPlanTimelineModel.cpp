#include "dayplan/DayPlanTimelineModel.h"

#include "core/UuidText.h"
#include "dayplan/DayPlanBlockEditorModel.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "dayplan/DayPlanTimelineRows.h"
#include "dayplan/TimelineDropTarget.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

constexpr auto eventFallbackColor = "#4F7CFF";
constexpr int highlightMilliseconds = 1600;

// "HH:mm" of a minute of the day; 1440 reads 24:00. Built by hand: it runs for every block on
// every drag step.
QString clockText(int minute)
{
    minute = std::clamp(minute, 0, 1440);
    const int h = minute / 60;
    const int m = minute % 60;
    const QChar digits[5] = { QChar(u'0' + h / 10), QChar(u'0' + h % 10), QChar(u':'), QChar(u'0' + m / 10),
                              QChar(u'0' + m % 10) };
    return QString(digits, 5);
}

int truncated(qreal dy)
{
    if (std::isnan(dy)) return 0;
    return int(std::trunc(std::clamp<qreal>(dy, -100000, 100000)));
}

QString idText(const std::optional<QUuid>& id)
{
    return id ? canonicalUuidText(*id) : QString();
}

} // namespace

DayPlanTimelineModel::DayPlanTimelineModel(QObject* parent)
    : QObject(parent)
    , m_slotRows(new DayPlanTimelineRows(this))
    , m_eventRows(new DayPlanTimelineRows(this))
    , m_blockRows(new DayPlanTimelineRows(this))
    , m_activityRows(new DayPlanTimelineRows(this))
    , m_dropTarget(new TimelineDropTarget(totalHeight, this))
{
    m_columns = columnLayout(m_areaWidth);
    connect(m_dropTarget, &TimelineDropTarget::todoDropped, this, &DayPlanTimelineModel::dropTodoRequested);
}

DayPlanTimelineModel::~DayPlanTimelineModel() = default;

// Inputs ------------------------------------------------------------------------------------

void DayPlanTimelineModel::setEvents(const QList<ScheduleEvent>& events)
{
    if (events == m_events) return;
    m_events = events;
    rebuildEventBase();
    rebuildLanes();
}

void DayPlanTimelineModel::setFreeSlots(const QList<FreeSlot>& freeSlotList)
{
    m_slots = freeSlotList;
    rebuildSlots();
}

void DayPlanTimelineModel::setPlannedBlocks(const QList<DayPlanBlock>& blocks)
{
    if (blocks == m_blocks) return;
    m_blocks = blocks;
    // A gesture on a block that went away can never end on it: drop its state.
    bool stateChanged = false;
    if (m_draggingId && !findBlock(*m_draggingId)) {
        m_draggingId.reset();
        m_dragStartMinute.reset();
        stateChanged = true;
    }
    if (m_resizingId && !findBlock(*m_resizingId)) {
        m_resizingId.reset();
        m_resizeMinutes.reset();
        stateChanged = true;
    }
    rebuildTitles();
    rebuildLanes();
    if (stateChanged) Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::setCompletedTodoIds(const QSet<QUuid>& ids)
{
    if (ids == m_completed) return;
    m_completed = ids;
    rebuildLanes();
}

void DayPlanTimelineModel::setActivityGroups(const QList<TimelineGroup>& groups)
{
    if (groups == m_groups) return;
    m_groups = groups;
    rebuildActivity();
}

void DayPlanTimelineModel::setNow(const QDateTime& now)
{
    if (now == m_now) return;
    m_now = now;
    m_nowMinute = DayPlanMath::minuteOfDay(m_now, m_now);
    rebuildEventBase();
    rebuildSlots();
    rebuildLanes();
    rebuildActivity();
    Q_EMIT nowChanged();
}

void DayPlanTimelineModel::setCalendarConnected(bool connected)
{
    if (connected == m_calendarConnected) return;
    m_calendarConnected = connected;
    rebuildEventBase();
    rebuildLanes();
    Q_EMIT calendarConnectedChanged();
}

void DayPlanTimelineModel::setShowActual(bool show)
{
    if (show == m_showActual) return;
    m_showActual = show;
    applyColumns();
}

void DayPlanTimelineModel::setTitleFor(std::function<QString(const DayPlanBlock&)> titleFor)
{
    m_titleFor = std::move(titleFor);
    refreshTitles();
}

void DayPlanTimelineModel::refreshTitles()
{
    rebuildTitles();
    rebuildLanes();
}

void DayPlanTimelineModel::setFocusRequest(const std::optional<DayPlanFocusRequest>& request)
{
    if (request == m_focusRequest) return;
    m_focusRequest = request;
    if (!request) return;
    const DayPlanBlock* block = findBlock(request->blockId);
    if (!block) return;
    const QUuid id = block->id;
    Q_EMIT scrollRequested(scrollAnchorFor(block->startMinute));
    if (m_highlightedId != id) {
        m_highlightedId = id;
        rebuildLanes();
        Q_EMIT interactionChanged();
    }
    QTimer::singleShot(highlightMilliseconds, this, [this, id] { clearHighlight(id); });
}

void DayPlanTimelineModel::reveal(int startMinute, int endMinute)
{
    Q_EMIT revealRequested(startMinute, endMinute, scrollAnchorFor(startMinute));
}

void DayPlanTimelineModel::clearHighlight(const QUuid& blockId)
{
    if (m_highlightedId != blockId) return;
    m_highlightedId.reset();
    rebuildLanes();
    Q_EMIT interactionChanged();
}

// Layout ------------------------------------------------------------------------------------

void DayPlanTimelineModel::setAreaWidth(qreal width)
{
    if (qFuzzyCompare(width + 1, m_areaWidth + 1)) return;
    m_areaWidth = width;
    applyColumns();
}

void DayPlanTimelineModel::applyColumns()
{
    const Columns columns = columnLayout(m_areaWidth);
    m_columns = columns;
    rebuildSlots();
    rebuildLanes();
    rebuildActivity();
    Q_EMIT layoutChanged();
}

DayPlanTimelineModel::Columns DayPlanTimelineModel::columnLayout(qreal width) const
{
    const qreal usable = std::max<qreal>(width - contentLeading - trailingInset, 120);
    Columns columns;
    columns.planX = contentLeading;
    if (m_showActual) {
        columns.planWidth = std::min<qreal>((usable - 16) * 0.55, 340);
        columns.actualWidth = std::max<qreal>(usable - columns.planWidth - 16, 80);
        columns.actualX = contentLeading + columns.planWidth + 16;
    } else {
        columns.planWidth = usable;
        columns.actualX = contentLeading + usable;
        columns.actualWidth = 0;
    }
    return columns;
}

QString DayPlanTimelineModel::nowClock() const
{
    return clockText(m_nowMinute);
}

bool DayPlanTimelineModel::overlapsDay(const QDateTime& start, const QDateTime& end) const
{
    const QDateTime dayStart = DayPlanMath::dateAtMinute(0, m_now);
    return end > dayStart && start < dayStart.addSecs(86400);
}

QList<ScheduleEvent> DayPlanTimelineModel::visibleEvents() const
{
    QList<ScheduleEvent> visible;
    for (const auto& event : m_events)
        if (overlapsDay(event.start, event.end)) visible.append(event);
    return visible;
}

QList<TimelineGroup> DayPlanTimelineModel::visibleActivityGroups() const
{
    QList<TimelineGroup> visible;
    for (const auto& group : m_groups)
        if (overlapsDay(group.startedAt, group.endedAt)) visible.append(group);
    return visible;
}

QHash<QString, LanePlace> DayPlanTimelineModel::laneAssignments() const
{
    QList<LaneItem> items;
    items.reserve(m_eventBase.size() + m_blocks.size());
    for (const auto& event : m_eventBase)
        items.append({ event.laneKey, event.startMinute, event.endMinute });
    for (const auto& block : m_blocks) {
        const int start = displayedStart(block);
        items.append({ QStringLiteral("b:") + canonicalUuidText(block.id), start, start + displayedLength(block) });
    }
    return DayPlanMath::laneLayout(items);
}

qreal DayPlanTimelineModel::scrollAnchor(const QString& blockId) const
{
    const DayPlanBlock* block = findBlock(blockId);
    return block ? scrollAnchorFor(block->startMinute) : 0;
}

qreal DayPlanTimelineModel::scrollAnchorFor(int startMinute)
{
    if (startMinute < 120) return 0;
    return (std::min(startMinute / 60, 24) - 1) * 60;
}

int DayPlanTimelineModel::displayedStart(const DayPlanBlock& block) const
{
    if (m_draggingId == block.id && m_dragStartMinute) return *m_dragStartMinute;
    return block.startMinute;
}

int DayPlanTimelineModel::displayedLength(const DayPlanBlock& block) const
{
    if (m_resizingId == block.id && m_resizeMinutes) return *m_resizeMinutes;
    return block.endMinute - block.startMinute;
}

int DayPlanTimelineModel::moveSnap(const DayPlanBlock& block, qreal dy)
{
    const int candidate = std::max(block.startMinute + truncated(dy), 0);
    int snapped = (candidate + 15) / 30 * 30;
    snapped = std::min(snapped, 1440 - (block.endMinute - block.startMinute));
    return std::min(snapped, 1440);
}

int DayPlanTimelineModel::resizeSnap(const DayPlanBlock& block, qreal dy)
{
    const int length = (block.endMinute - block.startMinute) + truncated(dy);
    const int steps = (length + 15) / 30; // truncates toward zero
    int snapped = steps * 30 < 31 ? 30 : steps * 30;
    return std::min(snapped, 1440 - block.startMinute);
}

// State -------------------------------------------------------------------------------------

QString DayPlanTimelineModel::draggingBlockId() const { return idText(m_draggingId); }
QString DayPlanTimelineModel::resizingBlockId() const { return idText(m_resizingId); }
QString DayPlanTimelineModel::editingBlockId() const { return idText(m_editingId); }
QString DayPlanTimelineModel::hoveredBlockId() const { return idText(m_hoveredId); }
QString DayPlanTimelineModel::highlightedBlockId() const { return idText(m_highlightedId); }

const DayPlanBlock* DayPlanTimelineModel::findBlock(const QUuid& id) const
{
    for (const auto& block : m_blocks)
        if (block.id == id) return &block;
    return nullptr;
}

const DayPlanBlock* DayPlanTimelineModel::findBlock(const QString& id) const
{
    const auto uuid = parseUuidText(id);
    return uuid ? findBlock(*uuid) : nullptr;
}

void DayPlanTimelineModel::moveChanged(const QString& blockId, qreal dy)
{
    const DayPlanBlock* block = findBlock(blockId);
    if (!block) return;
    const int start = moveSnap(*block, dy);
    if (m_draggingId == block->id && m_dragStartMinute == start) return;
    m_draggingId = block->id;
    m_dragStartMinute = start;
    rebuildLanes();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::moveEnded(const QString& blockId)
{
    const auto id = parseUuidText(blockId);
    if (!id || m_draggingId != *id) return;
    if (const DayPlanBlock* block = findBlock(*id); block && m_dragStartMinute && *m_dragStartMinute != block->startMinute)
        Q_EMIT moveBlockRequested(DayPlanBlock(*block), *m_dragStartMinute);
    m_draggingId.reset();
    m_dragStartMinute.reset();
    rebuildLanes();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::resizeChanged(const QString& blockId, qreal dy)
{
    const DayPlanBlock* block = findBlock(blockId);
    if (!block) return;
    const int length = resizeSnap(*block, dy);
    if (m_resizingId == block->id && m_resizeMinutes == length) return;
    m_resizingId = block->id;
    m_resizeMinutes = length;
    rebuildLanes();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::resizeEnded(const QString& blockId)
{
    const auto id = parseUuidText(blockId);
    if (!id || m_resizingId != *id) return;
    if (const DayPlanBlock* block = findBlock(*id);
        block && m_resizeMinutes && *m_resizeMinutes != block->endMinute - block->startMinute)
        Q_EMIT resizeBlockRequested(DayPlanBlock(*block), *m_resizeMinutes);
    m_resizingId.reset();
    m_resizeMinutes.reset();
    rebuildLanes();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::hoverEntered(const QString& blockId)
{
    if (const auto id = parseUuidText(blockId)) setHovered(*id);
}

void DayPlanTimelineModel::hoverExited(const QString& blockId)
{
    if (const auto id = parseUuidText(blockId); id && m_hoveredId == *id) setHovered(std::nullopt);
}

void DayPlanTimelineModel::setHovered(std::optional<QUuid> id)
{
    if (id == m_hoveredId) return;
    m_hoveredId = id;
    rebuildLanes();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::beginEditing(const QString& blockId)
{
    if (const DayPlanBlock* block = findBlock(blockId)) setEditing(block->id);
}

void DayPlanTimelineModel::editorClosed(const QString& blockId)
{
    if (const auto id = parseUuidText(blockId); id && m_editingId == *id) setEditing(std::nullopt);
}

void DayPlanTimelineModel::setEditing(std::optional<QUuid> id)
{
    if (id == m_editingId) return;
    m_editingId = id;
    if (m_editor) m_editor->deleteLater();
    m_editor = nullptr;
    if (const DayPlanBlock* block = id ? findBlock(*id) : nullptr) {
        const bool done = block->todoId && m_completed.contains(*block->todoId);
        auto* editor = new DayPlanBlockEditorModel(titleOf(*block), *block, done, m_now, this);
        const QUuid blockId = block->id;
        connect(editor, &DayPlanBlockEditorModel::saveRequested, this, [this, blockId](int start, int end) {
            finishEditing(blockId, [this, start, end](const DayPlanBlock& b) { Q_EMIT setBlockTimeRequested(b, start, end); });
        });
        connect(editor, &DayPlanBlockEditorModel::toggleDoneRequested, this, [this, blockId] {
            finishEditing(blockId, [this](const DayPlanBlock& b) { Q_EMIT toggleDoneRequested(b); });
        });
        connect(editor, &DayPlanBlockEditorModel::deleteRequested, this, [this, blockId] {
            finishEditing(blockId, [this](const DayPlanBlock& b) { Q_EMIT deleteBlockRequested(b); });
        });
        connect(editor, &DayPlanBlockEditorModel::cancelRequested, this,
                [this, blockId] { finishEditing(blockId, nullptr); });
        m_editor = editor;
    }
    rebuildLanes();
    Q_EMIT editorChanged();
    Q_EMIT interactionChanged();
}

void DayPlanTimelineModel::finishEditing(const QUuid& id, const std::function<void(const DayPlanBlock&)>& then)
{
    std::optional<DayPlanBlock> block;
    if (const DayPlanBlock* found = findBlock(id)) block = *found;
    if (m_editingId == id) setEditing(std::nullopt);
    if (block && then) then(*block);
}

void DayPlanTimelineModel::toggleDone(const QString& blockId)
{
    if (const DayPlanBlock* block = findBlock(blockId)) Q_EMIT toggleDoneRequested(DayPlanBlock(*block));
}

void DayPlanTimelineModel::deleteBlock(const QString& blockId)
{
    if (const DayPlanBlock* block = findBlock(blockId)) Q_EMIT deleteBlockRequested(DayPlanBlock(*block));
}

bool DayPlanTimelineModel::beginInitialScroll()
{
    if (m_didInitialScroll) return false;
    m_didInitialScroll = true;
    Q_EMIT interactionChanged();
    return true;
}

// Rows --------------------------------------------------------------------------------------

QString DayPlanTimelineModel::titleOf(const DayPlanBlock& block) const
{
    if (m_titleFor) return m_titleFor(block);
    if (block.title) return *block.title;
    return dayPlanTimeRangeText(block);
}

void DayPlanTimelineModel::rebuildTitles()
{
    m_titles.clear();
    m_titles.reserve(m_blocks.size());
    for (const auto& block : m_blocks)
        m_titles.insert(block.id, titleOf(block));
}

void DayPlanTimelineModel::rebuildEventBase()
{
    m_eventBase.clear();
    if (!m_calendarConnected) return;
    QHash<QString, int> seen;
    for (const auto& event : m_events) {
        if (!overlapsDay(event.start, event.end)) continue;
        EventBase base;
        base.laneKey = QStringLiteral("e:") + event.id;
        const int occurrence = seen[base.laneKey]++;
        // Ids may be empty or repeat; rows still need one key each.
        base.row.key = occurrence == 0 ? base.laneKey : base.laneKey + u'#' + QString::number(occurrence);
        base.startMinute = DayPlanMath::minuteOfDay(event.start, m_now);
        base.endMinute = DayPlanMath::minuteOfDay(event.end, m_now);
        const QString range = event.timeRangeText();
        const qreal height = std::max(base.endMinute - base.startMinute, 20);
        base.row.y = base.startMinute;
        base.row.height = height;
        base.row.text = event.title;
        base.row.detail = range;
        base.row.toolTip = event.title + QStringLiteral(" · ") + range + QStringLiteral(" — 구글 캘린더 일정");
        base.row.colorHex = event.color.value_or(QString::fromLatin1(eventFallbackColor));
        base.row.titleLines = height > 44 ? 2 : 1;
        base.row.showsDetail = height >= 34;
        m_eventBase.append(base);
    }
}

QPair<qreal, qreal> DayPlanTimelineModel::lanePlace(const QString& key) const
{
    const auto it = m_lanes.constFind(key);
    if (it == m_lanes.constEnd() || it->laneCount <= 1) return { m_columns.planX, m_columns.planWidth };
    const qreal width = (m_columns.planWidth - (it->laneCount - 1) * laneGap) / it->laneCount;
    return { m_columns.planX + it->lane * (width + laneGap), width };
}

void DayPlanTimelineModel::rebuildLanes()
{
    m_lanes = laneAssignments();

    QList<DayPlanTimelineRows::Row> eventRows;
    eventRows.reserve(m_eventBase.size());
    for (const auto& base : m_eventBase) {
        DayPlanTimelineRows::Row row = base.row;
        std::tie(row.x, row.width) = lanePlace(base.laneKey);
        eventRows.append(row);
    }
    m_eventRows->update(eventRows);

    QList<DayPlanTimelineRows::Row> blockRows;
    blockRows.reserve(m_blocks.size());
    for (const auto& block : m_blocks) {
        DayPlanTimelineRows::Row row;
        row.key = canonicalUuidText(block.id);
        const int start = displayedStart(block);
        const int length = displayedLength(block);
        std::tie(row.x, row.width) = lanePlace(QStringLiteral("b:") + row.key);
        row.y = start;
        row.height = std::max(length, 22);
        row.text = m_titles.value(block.id);
        row.showsDetail = row.height >= 34;
        row.detail = row.showsDetail ? clockText(start) + u'–' + clockText(std::min(start + length, 1440))
                                     : clockText(start);
        row.hasTodo = block.todoId.has_value();
        row.isDone = block.todoId && m_completed.contains(*block.todoId);
        row.isActive = m_draggingId == block.id || m_resizingId == block.id;
        row.isHot = row.isActive || m_hoveredId == block.id;
        row.isEditing = m_editingId == block.id;
        row.isMarked = row.isEditing || m_highlightedId == block.id;
        blockRows.append(row);
    }
    m_blockRows->update(blockRows);
}

void DayPlanTimelineModel::rebuildSlots()
{
    QList<DayPlanTimelineRows::Row> rows;
    for (const auto& freeSlot : m_slots) {
        DayPlanTimelineRows::Row row;
        const int start = DayPlanMath::minuteOfDay(freeSlot.start, m_now);
        const qint64 length = std::max<qint64>(freeSlot.start.secsTo(freeSlot.end) / 60, 0);
        // Gaps never overlap and are at least ten minutes long, so their start minute is unique,
        // unlike their ids, which are new on every computation.
        row.key = QString::number(start);
        row.x = m_columns.planX;
        row.y = start;
        row.width = m_columns.planWidth;
        row.height = std::max<qint64>(length, 20);
        row.text = QStringLiteral("비어 있어요 · ") + formatScheduleDuration(length);
        rows.append(row);
    }
    m_slotRows->update(rows);
}

void DayPlanTimelineModel::rebuildActivity()
{
    QList<DayPlanTimelineRows::Row> rows;
    if (m_showActual) {
        for (const auto& group : visibleActivityGroups()) {
            DayPlanTimelineRows::Row row;
            row.key = group.id.isNull() ? QString::number(rows.size()) : canonicalUuidText(group.id);
            const int start = DayPlanMath::minuteOfDay(group.startedAt, m_now);
            const int end = DayPlanMath::minuteOfDay(group.endedAt, m_now);
            row.x = m_columns.actualX;
            row.y = start;
            row.width = m_columns.actualWidth;
            row.height = std::max(end - start, 20);
            row.text = group.projectName;
            if (!group.rows.isEmpty() && !group.rows.first().appNames.isEmpty()
                && !group.rows.first().appNames.first().isEmpty())
                row.text += QStringLiteral(" · ") + group.rows.first().appNames.first();
            row.text += QStringLiteral(" · ") + formatScheduleDuration(std::lround(double(group.seconds) / 60));
            row.colorHex = group.colorHex;
            rows.append(row);
        }
    }
    m_activityRows->update(rows);
}

} // namespace corvel
