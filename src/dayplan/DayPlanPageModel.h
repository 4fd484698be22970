#pragma once

#include "calendar/GoogleCalendarService.h"
#include "calendar/data/ScheduleEvent.h"
#include "collect/TimelineSnapshot.h"
#include "dayplan/DayPlanBlocksModel.h"
#include "dayplan/DayPlanFocusRequest.h"
#include "dayplan/data/DayPlanMath.h"
#include "dayplan/DayPlanPanelRowsModel.h"
#include "dayplan/data/DayPlanRepository.h"
#include "dayplan/DayPlanTimelineModel.h"
#include "plan/PlanViewModel.h"
#include "ui/ToastController.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>


namespace corvel {

class Clock;
class CollectorService;
class DayPlanPendingInsert;
class FocusProjectsRepository;
class FocusSessionState;
class SyncedEventsRepository;
class TimelineBlockSource;
class TimelineViewModel;
class TodayScheduleViewModel;
class UserDefaults;

// The day-plan page's model beside DayPlanView.qml: today's planned blocks and every change to
// them, the derived values the header, the timeline, the to-do panel and the calendar banner
// show, the minute clock and the loads. Made by the day-plan route; it owns today's schedule,
// the recorded-activity timeline and its block repository, and observes the dashboard's one
// plan model and calendar connection.
//
// The page owns the day timeline's model, hands it these values (events, freeSlots, blocks,
// completedTodoIds, activityGroups, now, isCalendarConnected, isDayMode as showActual,
// blockTitle, focusRequest) whenever they change, and runs its requests as block actions.
//
// Block actions show their change at once and write in a task of their own; such a task keeps
// the repository and the plan model and touches the page only while it still exists, so a
// placed to-do's deadline still follows its block after the page went away.
class DayPlanPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the day-plan route")
    Q_PROPERTY(corvel::DayPlanBlocksModel* plannedBlocks READ plannedBlocks CONSTANT)
    Q_PROPERTY(corvel::DayPlanPanelRowsModel* panelRows READ panelRows CONSTANT)
    // The day timeline's model: the page hands it its inputs and carries out its requests.
    Q_PROPERTY(corvel::DayPlanTimelineModel* timelineModel READ timelineModel CONSTANT)
    Q_PROPERTY(corvel::ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(corvel::PlanViewModel* plan READ plan CONSTANT)
    Q_PROPERTY(corvel::GoogleCalendarService* calendar READ calendar CONSTANT)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(int nowMinute READ nowMinute NOTIFY nowChanged)
    Q_PROPERTY(QString headerDate READ headerDate NOTIFY nowChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY changed)
    Q_PROPERTY(bool isDayMode READ isDayMode NOTIFY changed)
    Q_PROPERTY(bool isCalendarConnected READ isCalendarConnected NOTIFY calendarStatusChanged)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
    Q_PROPERTY(QString currentActivity READ currentActivityText NOTIFY changed)
    Q_PROPERTY(bool showsCurrentActivity READ showsCurrentActivity NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hasBriefingStrip READ hasBriefingStrip NOTIFY changed)
    Q_PROPERTY(QStringList briefingTitles READ briefingTitles NOTIFY changed)
    Q_PROPERTY(bool isAdopting READ isAdopting NOTIFY changed)
    // The latest focus request: the block's canonical id text and its serial (0: none yet).
    Q_PROPERTY(QString focusBlockId READ focusBlockId NOTIFY focusRequestChanged)
    Q_PROPERTY(qint64 focusSerial READ focusSerial NOTIFY focusRequestChanged)

public:
    struct Services {
        PlanViewModel* plan = nullptr;
        GoogleCalendarService* calendar = nullptr;
        std::shared_ptr<DayPlanRepository> repository;
        // Today's events come from this repository for the page's own schedule model.
        std::shared_ptr<SyncedEventsRepository> eventsRepository;
        const FocusSessionState* session = nullptr;
        UserDefaults* defaults = nullptr;
        // The recorded activity for the page's own timeline model.
        std::shared_ptr<TimelineBlockSource> blockSource;
        std::shared_ptr<FocusProjectsRepository> projectsRepository;
        // Kept for the page's life, never read.
        CollectorService* collector = nullptr;
        Clock* clock = nullptr;
    };

    static constexpr int minuteTickMs = 60'000;
    static constexpr int blockLength = 30;
    static constexpr int latestDropStart = 1410;
    static constexpr int dayEnd = 1440;

    explicit DayPlanPageModel(Services services, QObject* parent = nullptr);
    ~DayPlanPageModel() override;

    DayPlanBlocksModel* plannedBlocks() const { return m_blocksModel; }
    DayPlanPanelRowsModel* panelRows() const { return m_panelRows; }
    DayPlanTimelineModel* timelineModel() const { return m_timelineModel; }
    ToastController* toast() const { return m_toast; }
    PlanViewModel* plan() const { return m_plan; }
    GoogleCalendarService* calendar() const { return m_calendar; }
    TodayScheduleViewModel& schedule() const { return *m_schedule; }
    TimelineViewModel& timeline() const { return *m_timeline; }

    // --- the page's state and what follows from it
    QDateTime now() const { return m_now; }
    int nowMinute() const;
    QString headerDate() const;
    const QList<DayPlanBlock>& blocks() const { return m_blocks; }
    QList<ScheduleEvent> events() const;
    QList<FreeSlot> freeSlots() const;
    QSet<QUuid> placedTodoIds() const;
    QSet<QUuid> completedTodoIds() const;
    QList<DayPlanTodoGroup> todoGroups() const;
    QList<TimelineGroup> activityGroups() const;
    std::optional<QString> currentActivity() const;
    bool isCalendarConnected() const;
    bool isDayMode() const;
    bool showsBanner() const;
    QString summaryLine() const;
    // The to-do's current title, else the block's own title, else its time range.
    QString blockTitle(const DayPlanBlock& block) const;
    std::optional<DayPlanFocusRequest> focusRequest() const { return m_focusRequest; }
    QString focusBlockId() const;
    qint64 focusSerial() const { return m_focusRequest ? m_focusRequest->serial : 0; }
    bool showsCurrentActivity() const;
    QString hint() const;
    bool hasBriefingStrip() const { return !briefingTitles().isEmpty(); }
    // The first two titles of today's briefing plan; empty: no strip.
    QStringList briefingTitles() const;
    bool isAdopting() const;
    // Block actions whose tasks have not ended yet (tests wait for none).
    int runningActions() const { return m_runningActions; }

    // --- clock and loads
    // Shown: loads everything once and ticks every minute; hidden: both stop, and a load under
    // way ends at its next step.
    Q_INVOKABLE void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QCoro::Task<void> loadOnAppear();
    QCoro::Task<void> loadBlocks();
    // The minute timer's step: the activity every time, the events under the schedule's guard,
    // the blocks only when the Korean day changed.
    void handleMinuteTick(const QDateTime& date);

    // --- block actions, by canonical id text; each returns at once
    Q_INVOKABLE void placeInNextFreeSlot(const QString& todoId);
    Q_INVOKABLE void dropTodo(const QString& todoId, int minute);
    Q_INVOKABLE void moveBlock(const QString& blockId, int newStart);
    Q_INVOKABLE void resizeBlock(const QString& blockId, int newLength);
    Q_INVOKABLE void setBlockTime(const QString& blockId, int startMinute, int endMinute);
    Q_INVOKABLE void removeBlock(const QString& blockId);
    Q_INVOKABLE void toggleBlockDone(const QString& blockId);
    Q_INVOKABLE void focusBlock(const QString& blockId);
    // A drop carries text; anything but a to-do's UUID is ignored.
    void dropTodo(const QUuid& todoId, int minute);
    void placeTodo(const Todo& todo, int startMinute, int endMinute);

    // --- briefing strip and calendar banner
    Q_INVOKABLE void adoptBriefing();
    Q_INVOKABLE void dismissBriefing();
    Q_INVOKABLE void connectCalendar();
    Q_INVOKABLE void dismissBanner();

    static QString dueAlignmentSuffix(const PlanViewModel::DueAlignment& alignment);
    static QString clockText(int minute);

Q_SIGNALS:
    void changed();
    void nowChanged();
    void blocksChanged();
    void eventsChanged();
    void todosChanged();
    void activityChanged();
    void calendarStatusChanged();
    void focusRequestChanged();

private:
    void setNow(const QDateTime& now);
    void setBlocks(QList<DayPlanBlock> blocks);
    void rebuild();
    void setToast(const QString& text);
    QCoro::Task<void> adoptBriefingTask();
    std::optional<DayPlanBlock> blockById(const QString& id) const;
    std::optional<Todo> todoInPlan(const QUuid& id) const;
    void changeBlockTimes(const QUuid& id, int startMinute, int endMinute);
    void saveBlockTimes(DayPlanBlock before, int startMinute, int endMinute, QString failureText);
    QCoro::Task<void> runLoadOnAppear(quint64 generation);
    QCoro::Task<void> runTick(QDateTime date, bool dayChanged, quint64 generation);
    QCoro::Task<void> runPlace(Todo todo, DayPlanBlock local, std::shared_ptr<DayPlanPendingInsert> insert);
    QCoro::Task<void> runSaveTimes(DayPlanBlock before, int startMinute, int endMinute, QString failureText);
    QCoro::Task<void> runRemove(DayPlanBlock block, std::shared_ptr<DayPlanPendingInsert> insert);
    QCoro::Task<void> runToggleDone(Todo todo);
    void actionStarted() { ++m_runningActions; }
    static void actionEnded(const QPointer<DayPlanPageModel>& page);
    void emitAll();
    QString currentActivityText() const { return currentActivity().value_or(QString()); }

    QPointer<PlanViewModel> m_plan;
    QPointer<GoogleCalendarService> m_calendar;
    std::shared_ptr<DayPlanRepository> m_repository;
    std::shared_ptr<SyncedEventsRepository> m_eventsRepository;
    std::shared_ptr<TimelineBlockSource> m_blockSource;
    std::shared_ptr<FocusProjectsRepository> m_projectsRepository;
    // Shared with the loads under way, so a page that goes mid-load leaves them whole.
    std::shared_ptr<TodayScheduleViewModel> m_schedule;
    std::shared_ptr<TimelineViewModel> m_timeline;
    QPointer<CollectorService> m_collector;
    Clock& m_clock;

    DayPlanBlocksModel* m_blocksModel;
    DayPlanPanelRowsModel* m_panelRows;
    DayPlanTimelineModel* m_timelineModel;
    ToastController* m_toast;
    QTimer m_minuteTimer;
    QDateTime m_now;
    QList<DayPlanBlock> m_blocks;
    bool m_bannerDismissed = false;
    std::optional<DayPlanFocusRequest> m_focusRequest;
    bool m_shown = false;
    quint64 m_generation = 0;
    int m_runningActions = 0;
    // Local id of a placed block → its insert while that runs.
    QHash<QUuid, std::shared_ptr<DayPlanPendingInsert>> m_pendingInserts;
};

} // namespace corvel
