#pragma once

#include "backend/CompanionEventLogger.h"
#include "core/Sleeper.h"
#include "dayplan/data/DayPlanRepository.h"
#include "plan/PlanBulkAction.h"
#include "plan/PlanSections.h"
#include "plan/TriageSuggestion.h"
#include "record/data/Briefing.h"
#include "todos/FocusOrder.h"
#include "todos/Todo.h"
#include "todos/TodoListSort.h"
#include "todos/TodoTriageStatus.h"
#include "core/LoadState.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>

class QTimer;

namespace corvel {

class AccessibilitySettings;
class Clock;
class CompanionEventLogger;
class FocusAnalyzeClient;
class FocusSessionState;
class GoalsRepository;
class TodoCategoriesRepository;
class TodoCategorySuggestionClient;
class TodoChangeFeed;
class TodoAddViewModel;
class TodoEditViewModel;
class TodoListRepository;
class UserDefaults;

// Why the list is reloaded; only `BecameActive` is held back within 30 s of the last load.
enum class PlanRefreshTrigger { Appeared, BecameActive, Requested, DayChanged };

// Which empty state the plan page draws.
enum class PlanEmptyState { None, NoTodos, Filtered, AllDone };

// The rule that turns the move of a to-do to another place into at most two writes, and the
// sentence that reports a move of several.
namespace PlanBoardMove {
struct Write {
    enum class Kind { Completed, Status };
    Kind kind = Kind::Completed;
    bool completed = false;
    TodoTriageStatus status = TodoTriageStatus::Active;
    bool operator==(const Write&) const = default;
    static Write toCompleted(bool value) { return {Kind::Completed, value, TodoTriageStatus::Active}; }
    static Write toStatus(TodoTriageStatus value) { return {Kind::Status, false, value}; }
};
// Destination none: the completed column.
QList<Write> writes(const Todo& todo, std::optional<TodoTriageStatus> destination);
QString message(std::optional<TodoTriageStatus> destination, int count);
// The destination applied to one to-do: completed keeps the status; a status reopens it.
void apply(std::optional<TodoTriageStatus> destination, Todo& todo);
} // namespace PlanBoardMove

// One column of the plan board.
struct PlanBoardColumn {
    enum class Kind { Category, Focus, Completed };
    QString id;
    QString title;
    QList<Todo> todos;
    Kind kind = Kind::Category;
    std::optional<QString> category; // Category columns: none for the uncategorised column

    bool operator==(const PlanBoardColumn&) const = default;
};

struct HiddenColumnSummary {
    QString name;
    int count = 0;
    bool operator==(const HiddenColumnSummary&) const = default;
};

// The one owner of the user's to-do list in the app: the plan page, the day plan, the sidebar
// badge and the widget bridge all read this model. Every change shows at once and is written
// to the backend with resends and, when it finally fails, a rollback. Main thread only.
class PlanViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One plan model, owned by the dashboard environment")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(QString offlineNotice READ offlineNoticeText NOTIFY offlineNoticeChanged)
    Q_PROPERTY(QString sessionNotice READ sessionNoticeText NOTIFY sessionNoticeChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(QString toastUndoTitle READ toastUndoTitleText NOTIFY toastChanged)
    Q_PROPERTY(int activeTodoCount READ activeTodoCount NOTIFY todosChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString viewMode READ viewModeText NOTIFY viewModeChanged)
    Q_PROPERTY(QString sort READ sortText NOTIFY sortChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setIsSelecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(bool isCompletedExpanded READ isCompletedExpanded WRITE setIsCompletedExpanded NOTIFY filtersChanged)
    Q_PROPERTY(bool isConfirmingBulkDelete READ isConfirmingBulkDelete WRITE setIsConfirmingBulkDelete NOTIFY bulkChanged)
    Q_PROPERTY(bool isBulkRunning READ isBulkRunning NOTIFY bulkChanged)
    Q_PROPERTY(QString bulkProgressLabel READ bulkProgressLabel NOTIFY bulkChanged)
    Q_PROPERTY(QString bulkFailureMessage READ bulkFailureMessage NOTIFY bulkChanged)
    Q_PROPERTY(QString triageTitle READ triageTitle NOTIFY triageChanged)
    Q_PROPERTY(bool isApplyingTriage READ isApplyingTriage NOTIFY triageChanged)
    Q_PROPERTY(QString briefingNotice READ briefingNoticeText NOTIFY briefingChanged)
    Q_PROPERTY(bool isAdopting READ isAdopting NOTIFY briefingChanged)

public:
    enum class PlanViewMode { List, Board };

    using DueChoice = PlanDueChoice;

    // The outcome of moving a due date onto a day-plan block.
    struct DueAlignment {
        enum class Kind { Changed, Unchanged, Failed };
        Kind kind = Kind::Unchanged;
        QDateTime date; // Changed only
        bool operator==(const DueAlignment&) const = default;
        static DueAlignment changed(QDateTime date) { return {Kind::Changed, std::move(date)}; }
        static DueAlignment unchanged() { return {Kind::Unchanged, {}}; }
        static DueAlignment failed() { return {Kind::Failed, {}}; }
    };

    // One optimistic change of one to-do.
    struct PendingWrite {
        enum class Kind { Completed, Urgency, Due, Active, Status, Category };
        Kind kind = Kind::Completed;
        bool flag = false; // Completed: the completion; Active: the focus flag
        std::optional<TodoUrgency> urgency;
        DueChoice dueChoice;
        std::optional<QDateTime> dueDate;
        bool clearCategory = false;
        std::optional<double> position;
        TodoTriageStatus status = TodoTriageStatus::Active;
        std::optional<QString> category;

        bool operator==(const PendingWrite&) const = default;

        static PendingWrite completed(bool value);
        static PendingWrite toUrgency(std::optional<TodoUrgency> value);
        static PendingWrite due(DueChoice choice, std::optional<QDateTime> date);
        static PendingWrite active(bool value, bool clearCategory, std::optional<double> position);
        static PendingWrite toStatus(TodoTriageStatus value);
        static PendingWrite toCategory(std::optional<QString> value);

        // The toast after the backend accepted it; none where the caller shows its own.
        std::optional<QString> successMessage() const;
        QString rollbackMessage() const;
        // The change on one to-do.
        void apply(Todo& todo) const;
    };

    // Changes made while the backend could not be reached: shown as made and sent, oldest first,
    // once it answers again.
    struct WaitingWrites {
        Todo stored; // the row as the backend last stored it
        QList<PendingWrite> writes;
        bool operator==(const WaitingWrites&) const = default;
    };

    struct UndoableMove {
        struct Item {
            QUuid id;
            Todo previous;
            bool operator==(const Item&) const = default;
            // Brings back the completion and the status of `previous`; everything else stays.
            void restore(Todo& todo) const;
        };
        QString message;
        QList<Item> items;
        bool operator==(const UndoableMove&) const = default;
    };

    struct UndoableCategorize {
        QString message;
        QList<QUuid> ids;
        bool operator==(const UndoableCategorize&) const = default;
    };

    struct Dependencies {
        TodoListRepository& repository;
        TodoCategoriesRepository& categoriesRepository;
        BriefingRepository& briefingRepository;
        FocusAnalyzeClient& analyzeClient;
        CompanionEventLogger& logger;
        FocusSessionState& session;
        UserDefaults& defaults;
        const Clock& clock;
        GoalsRepository* goalsRepository = nullptr;
        TodoCategorySuggestionClient* categoryClient = nullptr;
        DayPlanRepository* dayPlanRepository = nullptr;
        QList<double> retryDelays{2, 6, 18}; // seconds
        Sleeper sleep{};                      // none: a timer the model cancels when it goes away
        // The desktop's reduce-motion setting; none: off.
        const AccessibilitySettings* accessibility = nullptr;
        // Where the plan tells of the rows it stored and hears of those others stored; none: alone.
        TodoChangeFeed* changes = nullptr;
    };

    static inline const QString sessionLostText = QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
    static inline const QString offlineText = QStringLiteral("인터넷이 끊겨서 지금은 새로 고칠 수 없어요.");
    static inline const QString loadFailedText = QStringLiteral("할일을 불러오지 못했어요. 잠시 후 다시 시도해 주세요.");
    static inline const QString waitingText = QStringLiteral("연결되면 보낼게요");
    // How often changes that wait for the backend are offered to it again.
    static constexpr int waitingResendSeconds = 15;
    static inline const QString goneText = QStringLiteral("폰에서 이미 지운 할일이에요");
    // The same on a backend on this computer, where no phone deletes and no internet is in between.
    static inline const QString localGoneText = QStringLiteral("이미 지운 할일이에요");
    static inline const QString localOfflineText = QStringLiteral("서버가 응답하지 않아서 지금은 새로 고칠 수 없어요.");
    static inline const QString undoTitle = QStringLiteral("되돌리기");
    static constexpr int completedLimit = 20;
    // The list's one section of open to-dos while sorted newest or due first.
    static inline const QString sortedSectionId = QStringLiteral("sorted");

    static constexpr auto sortKey = "plan.sort";
    static constexpr auto viewModeKey = "focus.plan.viewMode";
    static constexpr auto hiddenColumnsKey = "focus.plan.hiddenColumns";
    static constexpr auto autoCategoryKey = "focus.autoCategory.assigned.v1";

    explicit PlanViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~PlanViewModel() override;

    // --- published state
    const LoadState<PlanSections>& state() const { return m_state; }
    bool isSignedIn() const { return m_isSignedIn; }
    bool isRefreshing() const { return m_isRefreshing; }
    std::optional<QString> offlineNotice() const { return m_offlineNotice; }
    std::optional<QString> sessionNotice() const { return m_sessionNotice; }
    std::optional<QString> toast() const { return m_toast; }
    void setToast(std::optional<QString> toast);
    QSet<QUuid> inFlight() const { return m_inFlight; }
    QHash<QUuid, PendingWrite> failedWrites() const { return m_failedWrites; }
    QHash<QUuid, WaitingWrites> waitingWrites() const { return m_waitingWrites; }
    std::optional<QUuid> reminderHintTodoId() const { return m_reminderHintTodoId; }
    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList& categories);
    std::optional<QString> selectedCategory() const { return m_selectedCategory; }
    bool hidesCompleted() const { return m_hidesCompleted; }
    // The list filters; the sections follow at once.
    void setSelectedCategory(std::optional<QString> category);
    void setHidesCompleted(bool hides);
    TodoListSort sort() const { return m_sort; }
    PlanViewMode viewMode() const { return m_viewMode; }
    QSet<QString> hiddenColumnNames() const { return m_hiddenColumnNames; }
    void setHiddenColumnNames(const QSet<QString>& names);
    std::optional<QString> renamingColumn() const { return m_renamingColumn; }
    void setRenamingColumn(std::optional<QString> name);
    QSet<QUuid> pendingCompletionIds() const { return m_pendingCompletionIds; }
    void setPendingCompletionIds(const QSet<QUuid>& ids);
    std::optional<Todo> editingTodo() const { return m_editingTodo; }
    void setEditingTodo(std::optional<Todo> todo);
    std::optional<Briefing> briefing() const { return m_briefing; }
    void setBriefing(std::optional<Briefing> briefing);
    bool briefingDismissed() const { return m_briefingDismissed; }
    std::optional<Todo> undoableCompletion() const { return m_undoableCompletion; }
    void setUndoableCompletion(std::optional<Todo> todo);
    std::optional<UndoableMove> undoableMove() const { return m_undoableMove; }
    std::optional<UndoableCategorize> undoableCategorize() const { return m_undoableCategorize; }
    void setUndoableCategorize(std::optional<UndoableCategorize> record);
    QDateTime now() const { return m_now; }
    QList<Todo> todos() const { return m_todos; }
    std::optional<QDateTime> lastLoadedAt() const { return m_lastLoadedAt; }
    QList<double> retryDelays() const { return m_retryDelays; }

    // Open to-dos on today's list: the sidebar badge.
    int activeTodoCount() const;
    // Completed to-dos in list order, whatever their status.
    QList<Todo> completedTodos() const;
    PlanEmptyState emptyState() const;
    // The briefing the page shows: none when dismissed or without content.
    std::optional<Briefing> todaysBriefing() const;

    // --- loading
    QCoro::Task<void> refresh(PlanRefreshTrigger trigger);
    QCoro::Task<void> load();
    void mergeFetched(const QList<Todo>& fetched);
    PlanSections makeSections() const;
    void rebuildSections();
    void upsertLocally(const Todo& todo);
    // A row another part of the app stored or deleted: the lists follow it, unless a write or
    // the editor here holds newer state of that row.
    void adoptSaved(const Todo& todo);
    void adoptDeleted(const QUuid& id);
    void announceSaved(const Todo& todo);
    void announceDeleted(const QUuid& id);
    void clearFilters();
    QCoro::Task<void> tick(QDateTime now);
    void resetAfterSignOut();

    // --- writes
    QCoro::Task<void> performWrite(PendingWrite write, Todo todo);
    Q_INVOKABLE void retryFailedWrite(const QUuid& id);
    QCoro::Task<void> retryFailedWriteTask(QUuid id);
    // Offers every waiting change to the backend again; stops at the first that still cannot
    // reach it. The resend timer's tick.
    QCoro::Task<void> sendWaitingWrites();
    void reportWriteFailure(const std::exception_ptr& error, std::optional<QUuid> todoId, const QString& message);
    // One backend write for the change, with the status stamped now; the stored row.
    QCoro::Task<Todo> sendWrite(PendingWrite write, QUuid id);
    // sendWrite, resent after each of `retryDelays` unless the sign-in is lost or the row gone.
    QCoro::Task<Todo> sendWithRetry(PendingWrite write, Todo todo, bool stopWhenOffline = false);

    // Local patches: the first to-do with the id in `todos` and, when loaded, in each section.
    void applyOptimistic(const PendingWrite& write, const QUuid& id);
    void mutateLocally(const QUuid& id, const std::function<void(Todo&)>& change);
    void replaceTodo(const Todo& todo);
    void clearLocalCategory(const QUuid& id);
    void setStatusLocally(const QUuid& id, TodoTriageStatus status);
    void removeTodoLocally(const QUuid& id);
    // `todos` with pending completions shown open.
    QList<Todo> displayedTodos() const;

    // --- single actions
    // 23:59 Korean time of today or tomorrow, the picked date, or none.
    static std::optional<QDateTime> dueDate(const DueChoice& choice, const QDateTime& now);
    QCoro::Task<void> toggleCompleted(Todo todo);
    QCoro::Task<void> setDue(DueChoice choice, Todo todo);
    void requestDelete(const Todo& todo);
    std::optional<Todo> deleteRequest() const { return m_deleteRequest; }
    void setDeleteRequest(std::optional<Todo> todo);
    QCoro::Task<void> deleteTodo(Todo todo);
    QCoro::Task<void> toggleFocus(Todo todo);
    QCoro::Task<void> moveFocus(Todo todo, int index);
    QString draftTitle() const { return m_draftTitle; }
    void setDraftTitle(const QString& title);
    bool isAdding() const { return m_isAdding; }
    QCoro::Task<void> submitQuickAdd();

    // --- view options and editor hand-off
    QHash<QUuid, QString> goalTitles() const { return m_goalTitles; }
    // The names in the backend's order; empty when signed out or the load failed.
    QCoro::Task<void> loadCategories();
    // Titles of the active goals; a failed load keeps the previous ones.
    QCoro::Task<void> loadGoalTitles();
    std::optional<Todo> pendingEdit() const { return m_pendingEdit; }
    // Opens the inspector, or queues the to-do while another one is open.
    void openEditor(const Todo& todo);
    void closeEditor();
    bool isPresentingAdd() const { return m_isPresentingAdd; }
    QString addPrefillTitle() const { return m_addPrefillTitle; }
    void presentAdd(const QString& prefillTitle);
    // What the add and edit sheets report back.
    void addSheetCreated(const Todo& todo);
    void addSheetClosed();
    // `before`: the to-do as the inspector got it; its day-plan block follows a changed due time.
    void editSheetSaved(const Todo& updated, std::optional<Todo> before = std::nullopt);
    void editSheetDeleted(const QUuid& id, const QString& message);
    // The sheets' models, their actions wired to the hand-offs above and holding this model
    // weakly; owned by `parent`.
    TodoAddViewModel* makeAddViewModel(QObject* parent);
    TodoEditViewModel* makeEditViewModel(const Todo& todo, QObject* parent);
    // The header's "설정 열기" clears the notice before the settings open.
    void clearSessionNotice() { setSessionNotice(std::nullopt); }
    // The inspector's "계속 고치기": the to-do waiting to be opened is dropped.
    void cancelPendingEdit()
    {
        if (!m_pendingEdit) return;
        m_pendingEdit.reset();
        Q_EMIT pendingEditChanged();
    }

    // --- board
    QList<PlanBoardColumn> boardColumns() const;
    // The list form's sections: the board's columns with the list's filters and its chosen
    // order applied (the board shows every to-do in the standard order; the list's sort and
    // filter menus must change what the list shows).
    QList<PlanBoardColumn> listColumns() const;
    QList<HiddenColumnSummary> hiddenColumnSummaries() const;
    bool canMoveCategory(const QString& name, int offset) const;
    QCoro::Task<void> moveCategory(QString name, int offset);
    QCoro::Task<void> renameCategory(QString oldName, QString newName);
    QCoro::Task<void> moveToCategory(Todo todo, std::optional<QString> category);
    void saveHiddenColumnNames();

    // --- undo
    void announceMove(const QList<UndoableMove::Item>& items, std::optional<TodoTriageStatus> destination);
    std::optional<QString> toastUndoTitle() const;
    QCoro::Task<void> undoLastAction();
    QCoro::Task<void> undoMove();
    QCoro::Task<void> undoCategorize();
    QCoro::Task<void> undoCompletion();

    // --- preferences and memories
    void setViewMode(PlanViewMode mode);
    void setSort(TodoListSort sort);
    // Identifier text → category name; empty when the stored value is no dictionary of texts.
    QHash<QString, QString> autoCategoryAssignments() const;
    bool isAutoCategorized(const Todo& todo) const;

    // --- status moves
    // Moves one to-do to a status (none: completed) with its writes; rolled back on failure.
    QCoro::Task<void> move(Todo todo, std::optional<TodoTriageStatus> destination);

    // --- triage card and automatic categories
    std::optional<TriageSuggestion> triageSuggestion() const { return m_triageSuggestion; }
    bool isApplyingTriage() const { return m_isApplyingTriage; }
    std::optional<QDateTime> lastAutoCategorizedAt() const { return m_lastAutoCategorizedAt; }
    void evaluateTriageCard();
    Q_INVOKABLE void dismissTriageSuggestion();
    QCoro::Task<void> applyTriageSuggestion(Todo todo);
    QCoro::Task<void> applyAllTriageSuggestions();
    // Never shows an error; a run asked for while one is under way waits and then starts over.
    QCoro::Task<void> autoCategorize(bool force);

    // --- briefing
    std::optional<QString> briefingNotice() const { return m_briefingNotice; }
    bool isAdopting() const { return m_isAdopting; }
    QSet<QString> briefingRequestedDays() const { return m_briefingRequestedDays; }
    QCoro::Task<void> loadBriefing();
    QCoro::Task<void> applyBriefing(Briefing briefing);
    QCoro::Task<void> adoptBriefingPlan();
    QCoro::Task<void> dismissBriefing();
    std::optional<QString> goalTitle(const Todo& todo) const;
    // "date", "plan_count" and "platform" ("mac", a wire value).
    static QMap<QString, CompanionEventValue> briefingEventPayload(const Briefing& briefing);

    // --- day-plan placement
    static std::optional<int> firstFreeSlot(int start, const QList<DayPlanBlock>& blocks);
    QCoro::Task<void> placeOnTodayPlan();
    // A block of the to-do now starts at the minute of today: its due time follows.
    QCoro::Task<DueAlignment> alignDueDate(QUuid todoId, int toDayMinute);
    // The to-do's block at the minute was removed: a due time on it becomes 23:59 of today.
    QCoro::Task<DueAlignment> alignDueDateToBlockAt(QUuid todoId, int blockMinute);
    QCoro::Task<DueAlignment> writeAlignedDue(QDateTime target, Todo todo);
    QCoro::Task<void> syncDayPlanAfterDueChange(Todo before, Todo after);

    // --- selection and bulk actions
    bool isSelecting() const { return m_isSelecting; }
    // A phone shares this backend (a hosted one): its reminders ring there, and a to-do carrying
    // one keeps its due time as the phone set it. Without a phone nothing rings and every due
    // date is the desktop's to change.
    bool hasPhone() const { return m_hasPhone; }
    void setHasPhone(bool hasPhone) { m_hasPhone = hasPhone; }
    bool isDueLockedByReminder(const Todo& todo) const { return m_hasPhone && todo.hasPhoneReminder(); }
    // A backend without a phone is this computer's: its words for a row gone and an outage.
    QString goneWords() const { return m_hasPhone ? goneText : localGoneText; }
    QString offlineWords() const { return m_hasPhone ? offlineText : localOfflineText; }
    void setIsSelecting(bool on);
    QSet<QUuid> selection() const { return m_selection; }
    int selectionCount() const { return int(m_selection.size()); }
    bool isCompletedExpanded() const { return m_isCompletedExpanded; }
    void setIsCompletedExpanded(bool expanded);
    std::optional<BulkProgress> bulkProgress() const { return m_bulkProgress; }
    std::optional<BulkFailure> bulkFailure() const { return m_bulkFailure; }
    bool isConfirmingBulkDelete() const { return m_isConfirmingBulkDelete; }
    void setIsConfirmingBulkDelete(bool on);
    // The page's to-dos in display order: focus, briefing plan, remaining, completed when open.
    QList<Todo> visibleTodos() const;
    QList<Todo> selectedTodosInOrder() const;
    Q_INVOKABLE void toggleSelection(const QUuid& id);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void selectAllVisible();
    Q_INVOKABLE void endSelection();
    Q_INVOKABLE void pruneSelection();
    Q_INVOKABLE void requestBulkDelete();
    QCoro::Task<void> runBulkOnSelection(PlanBulkAction action);
    QCoro::Task<void> setDueForSelection(DueChoice choice);
    QCoro::Task<void> retryFailedBulk();
    QCoro::Task<void> toggleFocusForSelection();
    // One run over the ids: at most four writes at a time from one queue; `skipped` only changes
    // the closing toast.
    QCoro::Task<void> executeBulk(PlanBulkAction action, QList<QUuid> ids, int skipped);

Q_SIGNALS:
    void stateChanged();
    void isSignedInChanged();
    void isRefreshingChanged();
    void offlineNoticeChanged();
    void sessionNoticeChanged();
    void toastChanged();
    void todosChanged();
    void inFlightChanged();
    void failedWritesChanged();
    void waitingWritesChanged();
    void categoriesChanged();
    void viewModeChanged();
    void sortChanged();
    void nowChanged();
    void filtersChanged();
    void hiddenColumnNamesChanged();
    void renamingColumnChanged();
    void pendingCompletionIdsChanged();
    void editingTodoChanged();
    void briefingChanged();
    void undoChanged();
    void reminderHintTodoIdChanged();
    void deleteRequestChanged();
    void draftTitleChanged();
    void isAddingChanged();
    void goalTitlesChanged();
    void pendingEditChanged();
    void addSheetChanged();
    void selectionChanged();
    void bulkChanged();
    void triageChanged();

private:
    template <typename T, typename Signal>
    void assign(T& field, T value, Signal signal)
    {
        if (field == value) return;
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }
    void setState(LoadState<PlanSections> state);
    void setTodos(QList<Todo> todos);
    void setInFlight(QSet<QUuid> ids);
    void setFailedWrites(QHash<QUuid, PendingWrite> writes);
    void setOfflineNotice(std::optional<QString> text);
    void setWaitingWrites(QHash<QUuid, WaitingWrites> writes);
    void keepWaiting(const Todo& stored, const PendingWrite& write);
    // Sends the id's waiting changes in order; false when the backend still cannot be reached.
    QCoro::Task<bool> sendWaitingFor(QUuid id);
    void setSessionNotice(std::optional<QString> text);
    void setIsRefreshing(bool value);
    void setIsSignedIn(bool value);
    void setUndoableMove(std::optional<UndoableMove> record);
    // The same change in `todos` and, when loaded, in each section.
    void patchEverywhere(const QUuid& id, const std::function<void(Todo&)>& change);
    QStringList planTitles() const;
    bool passesListFilter(const Todo& todo) const;
    QCoro::Task<void> wait(double seconds);
    QCoro::Task<QList<QUuid>> drainBulkQueue(PlanBulkAction action);
    // Today's blocks, or none after showing `failureText`.
    QCoro::Task<std::optional<QList<DayPlanBlock>>> fetchTodaysBlocks(QString day, QString failureText);
    QCoro::Task<void> applyBulkAction(PlanBulkAction action, QUuid id);
    QCoro::Task<void> runAutoCategorize(bool force);
    void setBulkProgress(std::optional<BulkProgress> progress);
    void setBulkFailure(std::optional<BulkFailure> failure);
    void setSelection(QSet<QUuid> ids);
    void setTriageSuggestion(std::optional<TriageSuggestion> suggestion);
    void setBriefingNotice(std::optional<QString> text);
    void setIsAdopting(bool value);
    void addInFlight(const QUuid& id);
    void dropInFlight(const QUuid& id);
    std::optional<Todo> findTodo(const QUuid& id) const;
    bool reduceMotion() const;
    QString bulkProgressLabel() const { return m_bulkProgress ? m_bulkProgress->label() : QString(); }
    QString bulkFailureMessage() const { return m_bulkFailure ? m_bulkFailure->message() : QString(); }
    bool isBulkRunning() const { return m_bulkProgress.has_value(); }
    QString triageTitle() const { return m_triageSuggestion ? m_triageSuggestion->title() : QString(); }
    QString briefingNoticeText() const { return m_briefingNotice.value_or(QString()); }

    QString offlineNoticeText() const { return m_offlineNotice.value_or(QString()); }
    QString sessionNoticeText() const { return m_sessionNotice.value_or(QString()); }
    QString toastText() const { return m_toast.value_or(QString()); }
    QString toastUndoTitleText() const { return toastUndoTitle().value_or(QString()); }
    QString viewModeText() const;
    QString sortText() const;

    TodoListRepository& m_repository;
    TodoCategoriesRepository& m_categoriesRepository;
    BriefingRepository& m_briefingRepository;
    FocusAnalyzeClient& m_analyzeClient;
    CompanionEventLogger& m_logger;
    FocusSessionState& m_session;
    UserDefaults& m_defaults;
    const Clock& m_clock;
    GoalsRepository* m_goalsRepository;
    TodoCategorySuggestionClient* m_categoryClient;
    DayPlanRepository* m_dayPlanRepository;
    const AccessibilitySettings* m_accessibility;
    QPointer<TodoChangeFeed> m_changes;
    QList<double> m_retryDelays;
    SleepCanceller* m_waits;
    Sleeper m_sleep;

    LoadState<PlanSections> m_state;
    std::optional<Briefing> m_briefing;
    bool m_briefingDismissed = false;
    QSet<QUuid> m_inFlight;
    bool m_isSignedIn = true;
    std::optional<QString> m_offlineNotice;
    std::optional<QString> m_sessionNotice;
    QStringList m_categories;
    std::optional<QString> m_selectedCategory;
    bool m_hidesCompleted = false;
    TodoListSort m_sort = TodoListSort::Standard;
    bool m_isRefreshing = false;
    QHash<QUuid, PendingWrite> m_failedWrites;
    QHash<QUuid, WaitingWrites> m_waitingWrites;
    QTimer* m_waitingTimer;
    std::optional<QString> m_toast;
    std::optional<Todo> m_editingTodo;
    std::optional<QUuid> m_reminderHintTodoId;
    QSet<QUuid> m_pendingCompletionIds;
    QDateTime m_now;
    QList<Todo> m_todos;
    QString m_observedDay;
    std::optional<QDateTime> m_lastLoadedAt;
    bool m_hasShownReminderHint = false;
    bool m_hasPhone = true;
    std::optional<Todo> m_undoableCompletion;
    PlanViewMode m_viewMode = PlanViewMode::List;
    QSet<QString> m_hiddenColumnNames;
    std::optional<UndoableMove> m_undoableMove;
    std::optional<QString> m_renamingColumn;
    std::optional<UndoableCategorize> m_undoableCategorize;
    std::optional<Todo> m_deleteRequest;
    QString m_draftTitle;
    bool m_isAdding = false;
    QHash<QUuid, QString> m_goalTitles;
    std::optional<Todo> m_pendingEdit;
    bool m_isPresentingAdd = false;
    QString m_addPrefillTitle;

    std::optional<TriageSuggestion> m_triageSuggestion;
    bool m_isApplyingTriage = false;
    std::optional<QDateTime> m_lastAutoCategorizedAt;
    bool m_isCategorizing = false;
    std::optional<bool> m_categorizeAgain; // a request that came during a run; true when forced

    std::optional<QString> m_briefingNotice;
    bool m_isAdopting = false;
    QSet<QString> m_briefingRequestedDays;

    bool m_isSelecting = false;
    QSet<QUuid> m_selection;
    bool m_isCompletedExpanded = false;
    std::optional<BulkProgress> m_bulkProgress;
    std::optional<BulkFailure> m_bulkFailure;
    bool m_isConfirmingBulkDelete = false;
    QList<QUuid> m_bulkQueue;
    int m_bulkMissingCount = 0;
    bool m_bulkAuthFailed = false;
};

} // namespace corvel
