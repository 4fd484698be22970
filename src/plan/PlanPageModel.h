#pragma once

#include "plan/PlanRowsModels.h"
#include "plan/PlanViewModel.h"
#include "plan/TodoAddViewModel.h"
#include "plan/TodoCompletedListModel.h"
#include "plan/TodoEditViewModel.h"
#include "ui/ReorderController.h"
#include "ui/ToastController.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <optional>

namespace corvel {

class CollectorService;
struct LiveActivityLabel;
struct NowActivity;

// The plan page's model beside PlanView.qml: what the page decides over the one plan model
// (which content shows, the sections and their rows, the add sheet's model, the completed
// archive, the toast, the minute tick, activation and the start-up loads) and the row actions
// it forwards. Made by the plan route with the dashboard's plan model and collector.
class PlanPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the plan route")
    Q_PROPERTY(corvel::PlanViewModel* plan READ plan CONSTANT)
    Q_PROPERTY(corvel::PlanColumnsModel* columns READ columns CONSTANT)
    // The list form's sections and rows as one list; empty in board form.
    Q_PROPERTY(corvel::PlanListModel* listRows READ listRows CONSTANT)
    Q_PROPERTY(corvel::TodoCompletedListModel* completed READ completed CONSTANT)
    Q_PROPERTY(corvel::ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(corvel::PlanRowsModel* triageRows READ triageRows CONSTANT)
    // "loading", "failed", "signedOut", "empty", "filtered", "list" or "board".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool isAllDone READ isAllDone NOTIFY changed)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY changed)
    Q_PROPERTY(bool showingCompleted READ showingCompleted WRITE setShowingCompleted NOTIFY changed)
    Q_PROPERTY(QString draftTitle READ draftTitle WRITE setDraftTitle NOTIFY changed)
    // The backend in use runs on this computer, which no phone reaches: the page does not
    // promise that a to-do shows on the phone.
    Q_PROPERTY(bool backendOnThisComputer READ backendOnThisComputer NOTIFY changed)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY changed)
    Q_PROPERTY(QString sessionNotice READ sessionNotice NOTIFY changed)
    Q_PROPERTY(bool isPresentingAdd READ isPresentingAdd NOTIFY changed)
    Q_PROPERTY(corvel::TodoAddViewModel* addModel READ addModel NOTIFY changed)
    Q_PROPERTY(bool showsNewTodoButton READ showsNewTodoButton NOTIFY changed)
    Q_PROPERTY(QString deleteRequestTitle READ deleteRequestTitle NOTIFY changed)
    Q_PROPERTY(QString toastUndoTitle READ toastUndoTitle NOTIFY changed)
    // The inspector's form model while a to-do is edited, one per edited id.
    Q_PROPERTY(corvel::TodoEditViewModel* editModel READ editModel NOTIFY changed)
    // Another to-do waits to be opened in its place.
    Q_PROPERTY(bool wantsSwitch READ wantsSwitch NOTIFY changed)
    // { isOn, order } of the edited to-do's focus switch, or null while the list is not loaded.
    Q_PROPERTY(QVariant inspectorFocusControl READ inspectorFocusControl NOTIFY changed)
    // Header: view form, order, filters and the selection controls.
    Q_PROPERTY(QString viewMode READ viewMode NOTIFY changed)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString sortHelp READ sortHelp NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY changed)
    Q_PROPERTY(bool hidesCompleted READ hidesCompleted NOTIFY changed)
    Q_PROPERTY(bool isFiltered READ isFiltered NOTIFY changed)
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY changed)
    Q_PROPERTY(bool isBulkRunning READ isBulkRunning NOTIFY changed)
    Q_PROPERTY(bool canBeginSelection READ canBeginSelection NOTIFY changed)
    Q_PROPERTY(QString selectAllLabel READ selectAllLabel NOTIFY changed)
    // The tidy-up card (list form only); its rows are in triageRows.
    Q_PROPERTY(bool hasTriage READ hasTriage NOTIFY changed)
    Q_PROPERTY(QString triageTitle READ triageTitle NOTIFY changed)
    Q_PROPERTY(QString triageNote READ triageNote NOTIFY changed)
    Q_PROPERTY(QString triageMoveTitle READ triageMoveTitle NOTIFY changed)
    Q_PROPERTY(QString triageAllTitle READ triageAllTitle NOTIFY changed)
    Q_PROPERTY(int triageOverflow READ triageOverflow NOTIFY changed)
    Q_PROPERTY(bool isApplyingTriage READ isApplyingTriage NOTIFY changed)
    // Written by the quick-add field; the bare selection keys stay off while it has the focus.
    Q_PROPERTY(bool isDraftFocused READ isDraftFocused WRITE setIsDraftFocused NOTIFY changed)
    Q_PROPERTY(bool selectionKeysEnabled READ selectionKeysEnabled NOTIFY changed)
    Q_PROPERTY(corvel::PlanHiddenColumnsModel* hiddenColumns READ hiddenColumns CONSTANT)
    // The category whose column is being renamed; empty while the rename sheet is closed.
    Q_PROPERTY(QString renamingColumn READ renamingColumn NOTIFY changed)

public:
    PlanPageModel(PlanViewModel& plan, CollectorService* collector, QObject* parent = nullptr);
    ~PlanPageModel() override;

    PlanViewModel* plan() const { return m_plan; }
    PlanColumnsModel* columns() const { return m_columns; }
    PlanListModel* listRows() const { return m_listRows; }
    TodoCompletedListModel* completed() const { return m_completed; }
    ToastController* toast() const { return m_toast; }
    PlanRowsModel* triageRows() const { return m_triageRows; }

    QString content() const;
    QString failureMessage() const;
    QString subtitle() const;
    bool isAllDone() const;
    int completedCount() const;
    bool showingCompleted() const { return m_showingCompleted; }
    void setShowingCompleted(bool on);
    QString draftTitle() const;
    bool backendOnThisComputer() const { return m_backendOnThisComputer; }
    void setBackendOnThisComputer(bool onThisComputer);
    void setDraftTitle(const QString& text);
    bool isAdding() const;
    bool isRefreshing() const;
    QString offlineNotice() const;
    QString sessionNotice() const;
    bool isPresentingAdd() const;
    TodoAddViewModel* addModel() const { return m_addModel; }
    bool showsNewTodoButton() const;
    QString deleteRequestTitle() const;
    QString toastUndoTitle() const;
    TodoEditViewModel* editModel() const { return m_editModel; }
    bool wantsSwitch() const;
    QVariant inspectorFocusControl() const;
    QString viewMode() const;
    QString sort() const;
    QString sortHelp() const;
    QStringList categories() const;
    QString selectedCategory() const;
    bool hidesCompleted() const;
    bool isFiltered() const;
    bool isSelecting() const;
    bool isBulkRunning() const;
    bool canBeginSelection() const;
    QString selectAllLabel() const;
    bool hasTriage() const;
    QString triageTitle() const;
    QString triageNote() const;
    QString triageMoveTitle() const;
    QString triageAllTitle() const;
    int triageOverflow() const;
    bool isApplyingTriage() const;
    Q_INVOKABLE void cancelSwitch();
    Q_INVOKABLE void toggleInspectorFocus();

    // --- selection bar, selection keys and the bulk-delete question
    bool isDraftFocused() const { return m_isDraftFocused; }
    void setIsDraftFocused(bool focused);
    // A selection to act on, the quick add not typed into and no to-do open in the inspector.
    bool selectionKeysEnabled() const;
    Q_INVOKABLE void toggleSelection(const QString& id);
    Q_INVOKABLE void completeSelection();
    // "" clears the urgency, else "urgent" or "important".
    Q_INVOKABLE void setUrgencyForSelection(const QString& rawUrgency);
    // "today", "tomorrow" or "clear".
    Q_INVOKABLE void setDueForSelection(const QString& choice);
    Q_INVOKABLE void toggleFocusForSelection();
    Q_INVOKABLE void placeSelectionOnTodayPlan();
    Q_INVOKABLE void requestBulkDelete();
    // The flag goes down before the run starts, so the question is gone while it runs.
    Q_INVOKABLE void confirmBulkDelete();
    Q_INVOKABLE void cancelBulkDelete();
    Q_INVOKABLE void retryFailedBulk();

    // --- board
    PlanHiddenColumnsModel* hiddenColumns() const { return m_hiddenColumns; }
    // Dropped texts onto a column: strict UUID texts of to-dos on the board, each its own write;
    // true when any was taken.
    Q_INVOKABLE bool dropTodos(const QStringList& texts, const QString& columnId);
    // Only named category columns hide; the focus, unassigned and completed columns stay.
    Q_INVOKABLE void hideColumn(const QString& columnId);
    Q_INVOKABLE void showHiddenColumn(const QString& name);
    Q_INVOKABLE void moveColumn(const QString& name, int offset);
    QString renamingColumn() const;
    Q_INVOKABLE void beginRename(const QString& name);
    Q_INVOKABLE void cancelRename();
    // Renames the column being renamed when `canSaveRename` allows it; nothing otherwise.
    Q_INVOKABLE void submitRename(const QString& name);
    Q_INVOKABLE static bool canSaveRename(const QString& oldName, const QString& name);

    // The badge text of a to-do the user works on now: the live label must name it and have
    // ended at most 600 s before `now`; completed to-dos have none.
    static std::optional<QString> nowText(const Todo& todo, const QDateTime& now,
                                          const std::optional<LiveActivityLabel>& live,
                                          const std::optional<NowActivity>& activity);

    // The page came on screen (and each time it leaves the completed archive): reload at once,
    // then categories and goal titles.
    Q_INVOKABLE void start();
    QCoro::Task<void> startTask();
    // The minute tick and the application becoming active; both do nothing over the archive.
    Q_INVOKABLE void tick();
    Q_INVOKABLE void applicationBecameActive();
    Q_INVOKABLE void retry();

    // The one way the add sheet opens: the quick-add text, trimmed, becomes its title.
    Q_INVOKABLE void openAddSheetWithDraft();
    // The sheet went away by any path.
    Q_INVOKABLE void addSheetClosed();
    Q_INVOKABLE void clearQuickAddDraft();
    Q_INVOKABLE void submitQuickAdd();
    Q_INVOKABLE void openSettingsFromNotice();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void undo();

    // Row actions by to-do id.
    Q_INVOKABLE void toggleCompleted(const QString& id);
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void setUrgency(const QString& id, const QString& rawUrgency);
    // "today", "tomorrow" or "clear".
    Q_INVOKABLE void setDue(const QString& id, const QString& choice);
    Q_INVOKABLE void requestDelete(const QString& id);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void retryWrite(const QString& id);
    Q_INVOKABLE void toggleFocus(const QString& id);
    Q_INVOKABLE void moveFocus(const QString& id, int index);
    // A focus row's handle let go at `dropY` (in the space its rows report their frames in):
    // the row moves to the insertion index among the other focus rows, which is answered.
    Q_INVOKABLE int dropFocusRow(const QString& id, qreal dropY, corvel::ReorderController* reorder);

    // Header.
    // "list" or "board" (the switch, Ctrl+1 and Ctrl+2); nothing over the completed archive.
    Q_INVOKABLE void setViewMode(const QString& mode);
    // "standard", "newest" or "due".
    Q_INVOKABLE void setSort(const QString& sort);
    Q_INVOKABLE QString sortTitle(const QString& sort) const;
    Q_INVOKABLE void setHidesCompleted(bool hides);
    // An empty name selects every category.
    Q_INVOKABLE void selectCategory(const QString& name);
    Q_INVOKABLE void beginSelection();
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void endSelection();

    // Tidy-up card.
    Q_INVOKABLE void triageMoveOne(const QString& id);
    Q_INVOKABLE void triageAcceptAll();
    Q_INVOKABLE void dismissTriage();

Q_SIGNALS:
    void changed();
    // Apart from `changed`: the filter menu makes an item per category, which a rebuild of the
    // rows must not make again.
    void categoriesChanged();

private:
    void rebuild();
    std::optional<Todo> todoById(const QString& id) const;
    QList<PlanRowsModel::Row> rowsOf(const PlanBoardColumn& column) const;

    QPointer<PlanViewModel> m_plan;
    QPointer<CollectorService> m_collector;
    PlanColumnsModel* m_columns;
    PlanListModel* m_listRows;
    PlanHiddenColumnsModel* m_hiddenColumns;
    TodoCompletedListModel* m_completed;
    ToastController* m_toast;
    PlanRowsModel* m_triageRows;
    TodoAddViewModel* m_addModel = nullptr;
    bool m_backendOnThisComputer = false;
    TodoEditViewModel* m_editModel = nullptr;
    QTimer m_minuteTimer;
    bool m_showingCompleted = false;
    bool m_isDraftFocused = false;
    bool m_rebuildQueued = false;
};

} // namespace corvel
