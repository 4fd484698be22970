#pragma once

#include "calendar/data/ScheduleEvent.h"
#include "collect/TimelineSnapshot.h"
#include "dayplan/DayPlanBlockEditorModel.h"
#include "dayplan/DayPlanFocusRequest.h"
#include "dayplan/data/DayPlanMath.h"
#include "dayplan/data/DayPlanRepository.h"
#include "dayplan/DayPlanTimelineRows.h"
#include "dayplan/TimelineDropTarget.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace corvel {

// The day timeline's model: the page's lists come in, the grid's rows (one point per minute,
// Korean time in any system zone) and the short-lived gesture state live here, and every user
// change leaves through one of the request signals; nothing here writes. During a gesture only
// the state moves: the stored blocks keep their minutes until the page hands in new ones.
class DayPlanTimelineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day-plan page")

    Q_PROPERTY(qreal areaWidth READ areaWidth WRITE setAreaWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal planX READ planX NOTIFY layoutChanged)
    Q_PROPERTY(qreal planWidth READ planWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal actualX READ actualX NOTIFY layoutChanged)
    Q_PROPERTY(qreal actualWidth READ actualWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool showActual READ showActual NOTIFY layoutChanged)
    Q_PROPERTY(bool isCalendarConnected READ isCalendarConnected NOTIFY calendarConnectedChanged)
    Q_PROPERTY(int nowMinute READ nowMinute NOTIFY nowChanged)
    Q_PROPERTY(QString nowClock READ nowClock NOTIFY nowChanged)

    Q_PROPERTY(QString draggingBlockId READ draggingBlockId NOTIFY interactionChanged)
    Q_PROPERTY(int dragStartMinute READ dragStartMinuteOrNone NOTIFY interactionChanged)
    Q_PROPERTY(QString resizingBlockId READ resizingBlockId NOTIFY interactionChanged)
    Q_PROPERTY(int resizeMinutes READ resizeMinutesOrNone NOTIFY interactionChanged)
    Q_PROPERTY(QString editingBlockId READ editingBlockId NOTIFY interactionChanged)
    Q_PROPERTY(QString hoveredBlockId READ hoveredBlockId NOTIFY interactionChanged)
    Q_PROPERTY(QString highlightedBlockId READ highlightedBlockId NOTIFY interactionChanged)
    Q_PROPERTY(bool didInitialScroll READ didInitialScroll NOTIFY interactionChanged)
    Q_PROPERTY(DayPlanBlockEditorModel* editor READ editor NOTIFY editorChanged)

    Q_PROPERTY(DayPlanTimelineRows* slotRows READ slotRows CONSTANT)
    Q_PROPERTY(DayPlanTimelineRows* eventRows READ eventRows CONSTANT)
    Q_PROPERTY(DayPlanTimelineRows* blockRows READ blockRows CONSTANT)
    Q_PROPERTY(DayPlanTimelineRows* activityRows READ activityRows CONSTANT)
    Q_PROPERTY(TimelineDropTarget* dropTarget READ dropTarget CONSTANT)

    Q_PROPERTY(qreal hourLabelWidth READ hourLabelWidthValue CONSTANT)
    Q_PROPERTY(qreal gridLeading READ gridLeadingValue CONSTANT)
    Q_PROPERTY(qreal contentLeading READ contentLeadingValue CONSTANT)
    Q_PROPERTY(qreal totalHeight READ totalHeightValue CONSTANT)
    Q_PROPERTY(qreal morningAnchor READ morningAnchorValue CONSTANT)

public:
    static constexpr qreal hourLabelWidth = 34;
    static constexpr qreal gridLeading = 44;
    static constexpr qreal contentLeading = 50;
    static constexpr qreal trailingInset = 8;
    static constexpr qreal laneGap = 3;
    static constexpr qreal totalHeight = 1440;
    // 07:45: the row the first scroll puts at the top.
    static constexpr qreal morningAnchor = 465;

    struct Columns {
        qreal planX = 0;
        qreal planWidth = 0;
        qreal actualX = 0;
        qreal actualWidth = 0;

        bool operator==(const Columns&) const = default;
    };

    explicit DayPlanTimelineModel(QObject* parent = nullptr);
    qreal hourLabelWidthValue() const { return hourLabelWidth; }
    qreal gridLeadingValue() const { return gridLeading; }
    qreal contentLeadingValue() const { return contentLeading; }
    qreal totalHeightValue() const { return totalHeight; }
    qreal morningAnchorValue() const { return morningAnchor; }
    // The row the first scroll puts at the top of `visibleHeight` points: 07:45 while the hour
    // after now shows from there, else now in the middle, as far as the day goes.
    Q_INVOKABLE qreal firstScrollAnchor(qreal visibleHeight) const
    {
        if (m_nowMinute + 60 <= morningAnchor + visibleHeight) return morningAnchor;
        return std::min(std::max(morningAnchor, m_nowMinute - visibleHeight / 2), totalHeight - visibleHeight);
    }

    ~DayPlanTimelineModel() override;

    // The page's inputs.
    void setEvents(const QList<ScheduleEvent>& events);
    void setFreeSlots(const QList<FreeSlot>& freeSlotList);
    void setPlannedBlocks(const QList<DayPlanBlock>& blocks);
    void setCompletedTodoIds(const QSet<QUuid>& ids);
    void setActivityGroups(const QList<TimelineGroup>& groups);
    void setNow(const QDateTime& now);
    void setCalendarConnected(bool connected);
    void setShowActual(bool show);
    // The label of a block; without one, its own title, else its time range.
    void setTitleFor(std::function<QString(const DayPlanBlock&)> titleFor);
    // Titles come from outside (the to-dos): the page calls this when they may have changed.
    void refreshTitles();
    // A change to a request whose block is planned scrolls to it and flashes it for 1.6 s.
    void setFocusRequest(const std::optional<DayPlanFocusRequest>& request);

    const QList<DayPlanBlock>& plannedBlocks() const { return m_blocks; }
    const QDateTime& now() const { return m_now; }

    qreal areaWidth() const { return m_areaWidth; }
    void setAreaWidth(qreal width);
    Columns columnLayout(qreal width) const;
    qreal planX() const { return m_columns.planX; }
    qreal planWidth() const { return m_columns.planWidth; }
    qreal actualX() const { return m_columns.actualX; }
    qreal actualWidth() const { return m_columns.actualWidth; }
    bool showActual() const { return m_showActual; }
    bool isCalendarConnected() const { return m_calendarConnected; }
    int nowMinute() const { return m_nowMinute; }
    QString nowClock() const;

    QList<ScheduleEvent> visibleEvents() const;
    QList<TimelineGroup> visibleActivityGroups() const;
    // "e:<id>" per visible event (only while connected), "b:<UPPER UUID>" per block at its
    // displayed place.
    QHash<QString, LanePlace> laneAssignments() const;
    // The grid y that a focus request puts at the top: one hour above the block.
    Q_INVOKABLE qreal scrollAnchor(const QString& blockId) const;
    static qreal scrollAnchorFor(int startMinute);
    int displayedStart(const DayPlanBlock& block) const;
    int displayedLength(const DayPlanBlock& block) const;

    // The half-hour steps of a move or resize drag of `dy` points (fraction dropped).
    static int moveSnap(const DayPlanBlock& block, qreal dy);
    static int resizeSnap(const DayPlanBlock& block, qreal dy);

    // State, ids as upper-case text ("" for none).
    QString draggingBlockId() const;
    std::optional<int> dragStartMinute() const { return m_dragStartMinute; }
    int dragStartMinuteOrNone() const { return m_dragStartMinute.value_or(-1); }
    QString resizingBlockId() const;
    std::optional<int> resizeMinutes() const { return m_resizeMinutes; }
    int resizeMinutesOrNone() const { return m_resizeMinutes.value_or(-1); }
    QString editingBlockId() const;
    QString hoveredBlockId() const;
    QString highlightedBlockId() const;
    bool didInitialScroll() const { return m_didInitialScroll; }
    DayPlanBlockEditorModel* editor() const { return m_editor; }

    DayPlanTimelineRows* slotRows() const { return m_slotRows; }
    DayPlanTimelineRows* eventRows() const { return m_eventRows; }
    DayPlanTimelineRows* blockRows() const { return m_blockRows; }
    DayPlanTimelineRows* activityRows() const { return m_activityRows; }
    TimelineDropTarget* dropTarget() const { return m_dropTarget; }

    // Gestures of the view.
    Q_INVOKABLE void moveChanged(const QString& blockId, qreal dy);
    Q_INVOKABLE void moveEnded(const QString& blockId);
    Q_INVOKABLE void resizeChanged(const QString& blockId, qreal dy);
    Q_INVOKABLE void resizeEnded(const QString& blockId);
    Q_INVOKABLE void hoverEntered(const QString& blockId);
    Q_INVOKABLE void hoverExited(const QString& blockId);
    Q_INVOKABLE void beginEditing(const QString& blockId);
    // The editor's popup closed by itself (outside press).
    Q_INVOKABLE void editorClosed(const QString& blockId);
    Q_INVOKABLE void toggleDone(const QString& blockId);
    Q_INVOKABLE void deleteBlock(const QString& blockId);
    // True the first time only: the view then schedules its scroll to the morning.
    Q_INVOKABLE bool beginInitialScroll();
    // The highlight's timer: clears it only while it still shows `blockId`.
    void clearHighlight(const QUuid& blockId);
    // Brings the minutes from `startMinute` to `endMinute` into sight; the view scrolls only when
    // they are not all shown already.
    void reveal(int startMinute, int endMinute);

Q_SIGNALS:
    void layoutChanged();
    void calendarConnectedChanged();
    void nowChanged();
    void interactionChanged();
    void editorChanged();
    // The view animates its content to this grid y.
    void scrollRequested(qreal y);
    // The view animates its content to the grid y `anchor` unless the span from `top` to
    // `bottom` (grid y) shows in full.
    void revealRequested(qreal top, qreal bottom, qreal anchor);

    // The page's callbacks; each block is the one held in plannedBlocks, with stored minutes.
    void deleteBlockRequested(const DayPlanBlock& block);
    void dropTodoRequested(const QUuid& todoId, int minute);
    void moveBlockRequested(const DayPlanBlock& block, int startMinute);
    void resizeBlockRequested(const DayPlanBlock& block, int lengthMinutes);
    void setBlockTimeRequested(const DayPlanBlock& block, int startMinute, int endMinute);
    void toggleDoneRequested(const DayPlanBlock& block);

private:
    const DayPlanBlock* findBlock(const QUuid& id) const;
    const DayPlanBlock* findBlock(const QString& id) const;
    QString titleOf(const DayPlanBlock& block) const;
    void setEditing(std::optional<QUuid> id);
    void finishEditing(const QUuid& id, const std::function<void(const DayPlanBlock&)>& then);
    void setHovered(std::optional<QUuid> id);

    bool overlapsDay(const QDateTime& start, const QDateTime& end) const;
    void applyColumns();

    // Row rebuilding: lanes tie events and blocks together, so both follow any lane change.
    // Texts that do not move with a gesture (event texts, block titles) are made beforehand.
    void rebuildEventBase();
    void rebuildTitles();
    void rebuildLanes();
    void rebuildSlots();
    void rebuildActivity();
    QPair<qreal, qreal> lanePlace(const QString& key) const;

    struct EventBase {
        QString laneKey;
        int startMinute = 0;
        int endMinute = 0;
        DayPlanTimelineRows::Row row;
    };

    QList<ScheduleEvent> m_events;
    QList<FreeSlot> m_slots;
    QList<DayPlanBlock> m_blocks;
    QSet<QUuid> m_completed;
    QList<TimelineGroup> m_groups;
    QDateTime m_now;
    bool m_calendarConnected = false;
    bool m_showActual = false;
    std::function<QString(const DayPlanBlock&)> m_titleFor;
    std::optional<DayPlanFocusRequest> m_focusRequest;

    qreal m_areaWidth = 0;
    Columns m_columns;
    int m_nowMinute = 0;
    QList<EventBase> m_eventBase; // visible events, only while connected
    QHash<QUuid, QString> m_titles;
    QHash<QString, LanePlace> m_lanes;

    std::optional<QUuid> m_draggingId;
    std::optional<int> m_dragStartMinute;
    std::optional<QUuid> m_resizingId;
    std::optional<int> m_resizeMinutes;
    std::optional<QUuid> m_editingId;
    std::optional<QUuid> m_hoveredId;
    std::optional<QUuid> m_highlightedId;
    bool m_didInitialScroll = false;
    QPointer<DayPlanBlockEditorModel> m_editor;

    DayPlanTimelineRows* m_slotRows;
    DayPlanTimelineRows* m_eventRows;
    DayPlanTimelineRows* m_blockRows;
    DayPlanTimelineRows* m_activityRows;
    TimelineDropTarget* m_dropTarget;
};

} // namespace corvel
