#include "plan/PlanPageModel.h"

#include "ai/FocusLiveClient.h"
#include "collect/CollectorService.h"
#include "collect/NowActivity.h"
#include "core/NotificationCenter.h"
#include "core/RefreshCue.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "plan/TodoRowPresenter.h"
#include "ui/UiKit.h"

#include <algorithm>
#include <utility>

namespace corvel {

namespace {

QString kindText(PlanBoardColumn::Kind kind)
{
    switch (kind) {
    case PlanBoardColumn::Kind::Focus: return QStringLiteral("focus");
    case PlanBoardColumn::Kind::Completed: return QStringLiteral("completed");
    case PlanBoardColumn::Kind::Category: break;
    }
    return QStringLiteral("category");
}

// "today", "tomorrow"; anything else clears the due date.
PlanViewModel::DueChoice dueChoiceFrom(const QString& choice)
{
    PlanViewModel::DueChoice due;
    if (choice == u"today") due.kind = PlanViewModel::DueChoice::Kind::Today;
    else if (choice == u"tomorrow") due.kind = PlanViewModel::DueChoice::Kind::Tomorrow;
    else due.kind = PlanViewModel::DueChoice::Kind::Clear;
    return due;
}

} // namespace

PlanPageModel::PlanPageModel(PlanViewModel& plan, CollectorService* collector, QObject* parent)
    : QObject(parent)
    , m_plan(&plan)
    , m_collector(collector)
    , m_columns(new PlanColumnsModel(this))
    , m_listRows(new PlanListModel(this))
    , m_hiddenColumns(new PlanHiddenColumnsModel(this))
    , m_completed(new TodoCompletedListModel(plan, this))
    , m_toast(new ToastController(Clock::system(), this))
    , m_triageRows(new PlanRowsModel(this))
{
    // Any published change of the plan may change rows, texts or the content; one rebuild per
    // turn of the event loop covers a burst of them.
    const auto queue = [this] {
        if (m_rebuildQueued) return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(this, &PlanPageModel::rebuild, Qt::QueuedConnection);
    };
    for (auto signal : {&PlanViewModel::stateChanged, &PlanViewModel::todosChanged, &PlanViewModel::inFlightChanged,
                        &PlanViewModel::failedWritesChanged, &PlanViewModel::waitingWritesChanged,
                        &PlanViewModel::nowChanged,
                        &PlanViewModel::filtersChanged, &PlanViewModel::hiddenColumnNamesChanged,
                        &PlanViewModel::pendingCompletionIdsChanged, &PlanViewModel::editingTodoChanged,
                        &PlanViewModel::reminderHintTodoIdChanged, &PlanViewModel::goalTitlesChanged,
                        &PlanViewModel::categoriesChanged, &PlanViewModel::isSignedInChanged,
                        &PlanViewModel::viewModeChanged, &PlanViewModel::sortChanged,
                        &PlanViewModel::selectionChanged, &PlanViewModel::bulkChanged,
                        &PlanViewModel::triageChanged})
        connect(&plan, signal, this, queue);
    for (auto signal : {&PlanViewModel::isRefreshingChanged, &PlanViewModel::offlineNoticeChanged,
                        &PlanViewModel::sessionNoticeChanged, &PlanViewModel::draftTitleChanged,
                        &PlanViewModel::isAddingChanged, &PlanViewModel::deleteRequestChanged,
                        &PlanViewModel::undoChanged, &PlanViewModel::selectionChanged,
                        &PlanViewModel::renamingColumnChanged})
        connect(&plan, signal, this, &PlanPageModel::changed);
    if (collector) {
        connect(collector, &CollectorService::liveActivityChanged, this, queue);
        connect(collector, &CollectorService::nowActivityChanged, this, queue);
    }

    // The plan's toast text shows in the kit's toast; once that hides, the text is spent.
    connect(&plan, &PlanViewModel::toastChanged, this, [this] {
        const std::optional<QString> text = m_plan->toast();
        if (text) m_toast->show(*text);
        else m_toast->dismiss();
        Q_EMIT changed();
    });
    connect(m_toast, &ToastController::messageChanged, this, [this] {
        if (!m_toast->isShown() && m_plan) m_plan->setToast(std::nullopt);
    });
    connect(m_toast, &ToastController::actionTriggered, this, &PlanPageModel::undo);

    connect(&plan, &PlanViewModel::addSheetChanged, this, [this] {
        TodoAddViewModel* spent = nullptr;
        if (m_plan->isPresentingAdd() && !m_addModel) {
            m_addModel = m_plan->makeAddViewModel(this);
        } else if (!m_plan->isPresentingAdd() && m_addModel) {
            spent = std::exchange(m_addModel, nullptr);
        }
        Q_EMIT changed();
        // Only once the view has let the form go: the form's late edits (an input method
        // committing as the field leaves) still land on a model.
        if (spent) spent->deleteLater();
    });

    // A new edited id gets a new form model (its draft goes with the old one).
    const auto syncEditModel = [this] {
        const std::optional<Todo> editing = m_plan->editingTodo();
        if (m_editModel && (!editing || m_editModel->todoId() != editing->id)) {
            m_editModel->deleteLater();
            m_editModel = nullptr;
        }
        if (editing && !m_editModel) m_editModel = m_plan->makeEditViewModel(*editing, this);
    };
    connect(&plan, &PlanViewModel::editingTodoChanged, this, [this, syncEditModel] {
        syncEditModel();
        Q_EMIT changed();
    });
    // The plan outlives its pages: a to-do still open from an earlier visit shows its form again,
    // or no row could be opened (each would wait behind a form that is not shown).
    syncEditModel();
    connect(&plan, &PlanViewModel::pendingEditChanged, this, &PlanPageModel::changed);
    connect(&plan, &PlanViewModel::categoriesChanged, this, &PlanPageModel::categoriesChanged);

    NotificationCenter& center = NotificationCenter::instance();
    center.observe(Notifications::newTodo, this, [this](const QVariant&) {
        if (!m_showingCompleted) openAddSheetWithDraft();
    });
    center.observe(Notifications::signedOut, this, [this](const QVariant&) {
        if (m_plan) m_plan->resetAfterSignOut();
    });
    connect(new RefreshCue(this), &RefreshCue::due, this, &PlanPageModel::applicationBecameActive);

    m_minuteTimer.setInterval(60'000);
    connect(&m_minuteTimer, &QTimer::timeout, this, &PlanPageModel::tick);
    m_minuteTimer.start();
    rebuild();
}

PlanPageModel::~PlanPageModel() = default;

std::optional<QString> PlanPageModel::nowText(const Todo& todo, const QDateTime& now,
                                              const std::optional<LiveActivityLabel>& live,
                                              const std::optional<NowActivity>& activity)
{
    if (todo.isCompleted || !live) return std::nullopt;
    // In milliseconds: a label that ended 600.5 s ago is already too old.
    if (live->endedAt.msecsTo(now) > 600'000) return std::nullopt;
    if (!live->todoId || *live->todoId != todo.id) return std::nullopt;
    const QString detail = activity ? activity->elapsedText(now) : QString();
    return UiKit::instance().makeNowText(detail);
}

QList<PlanRowsModel::Row> PlanPageModel::rowsOf(const PlanBoardColumn& column) const
{
    QList<PlanRowsModel::Row> rows;
    const bool isFocus = column.kind == PlanBoardColumn::Kind::Focus;
    const QSet<QUuid> inFlight = m_plan->inFlight();
    const auto failed = m_plan->failedWrites();
    const auto waiting = m_plan->waitingWrites();
    const auto goals = m_plan->goalTitles();
    const std::optional<Todo> editing = m_plan->editingTodo();
    const QSet<QUuid> pending = m_plan->pendingCompletionIds();
    const std::optional<LiveActivityLabel> live = m_collector ? m_collector->liveActivity() : std::nullopt;
    const std::optional<NowActivity> activity = m_collector ? m_collector->nowActivity() : std::nullopt;
    for (qsizetype i = 0; i < column.todos.size(); ++i) {
        const Todo& todo = column.todos[i];
        TodoRowInputs in{todo, m_plan->now()};
        if (todo.goalId && goals.contains(*todo.goalId)) in.goalTitle = goals.value(*todo.goalId);
        in.isBusy = inFlight.contains(todo.id);
        in.hasFailedWrite = failed.contains(todo.id);
        in.isWaiting = waiting.contains(todo.id);
        in.showsReminderHint = m_plan->reminderHintTodoId() == todo.id;
        in.dueLocked = m_plan->isDueLockedByReminder(todo);
        in.nowText = nowText(todo, m_plan->now(), live, activity);
        in.isEditing = editing && editing->id == todo.id;
        in.isAutoCategorized = m_plan->isAutoCategorized(todo);
        in.isPendingCompletion = pending.contains(todo.id);
        in.isSelecting = m_plan->isSelecting();
        in.isSelected = in.isSelecting && m_plan->selection().contains(todo.id);
        in.hasFlameAction = true;
        in.showsFlameButton = !isFocus;
        in.canMoveUp = isFocus && i >= 1;
        in.canMoveDown = isFocus && i < column.todos.size() - 1;
        QVariantMap properties = TodoRowPresenter::viewProperties(in);
        properties.insert(QStringLiteral("position"), int(i) + 1);
        properties.insert(QStringLiteral("isFocusRow"), isFocus);
        properties.insert(QStringLiteral("leadingPadding"), isFocus ? 30 : 20);
        properties.insert(QStringLiteral("trailingPadding"), isFocus ? 12 : 20);
        rows.append({canonicalUuidText(todo.id), properties});
    }
    return rows;
}

void PlanPageModel::rebuild()
{
    m_rebuildQueued = false;
    if (!m_plan) return;
    QList<PlanColumnsModel::Column> columns;
    QHash<QString, QList<PlanRowsModel::Row>> rows;
    QList<PlanHiddenColumnsModel::Entry> hidden;
    QList<PlanRowsModel::Row> flat;
    if (m_plan->state().isLoaded()) {
        const bool board = m_plan->viewMode() == PlanViewModel::PlanViewMode::Board;
        const bool allDone = isAllDone();
        // The board shows every to-do of its columns; the list, what its filters and order keep.
        for (const PlanBoardColumn& column : board ? m_plan->boardColumns() : m_plan->listColumns()) {
            const QString name = column.kind == PlanBoardColumn::Kind::Category ? column.category.value_or(QString())
                                                                                 : QString();
            const QString kind = kindText(column.kind);
            const int count = int(column.todos.size());
            columns.append({column.id, column.title, kind, count, name,
                            !name.isEmpty() && m_plan->canMoveCategory(name, -1),
                            !name.isEmpty() && m_plan->canMoveCategory(name, 1)});
            QList<PlanRowsModel::Row> columnRows = rowsOf(column);
            // A section without to-dos takes no room; the completed column shows while it holds
            // any or everything is done.
            const bool completed = column.kind == PlanBoardColumn::Kind::Completed;
            if (board || (completed ? count == 0 && !allDone : count == 0)) {
                rows.insert(column.id, columnRows);
                continue;
            }
            // A to-do row carries only what places it, so a count that changes redraws the title
            // row alone.
            const QVariantMap section{{QStringLiteral("columnId"), column.id}, {QStringLiteral("sectionKind"), kind}};
            QVariantMap head = section;
            head.insert(QStringLiteral("rowKind"), completed ? QStringLiteral("completed") : QStringLiteral("section"));
            head.insert(QStringLiteral("sectionTitle"), column.title);
            head.insert(QStringLiteral("sectionCount"), count);
            flat.append({QStringLiteral("section:") + column.id, head});
            if (!completed) {
                // The list's keys go into the column's own rows (the column model reads only its
                // roles), so both models share each row's properties instead of a copy apiece.
                for (qsizetype i = 0; i < columnRows.size(); ++i) {
                    QVariantMap& properties = columnRows[i].properties;
                    properties.insert(section);
                    properties.insert(QStringLiteral("rowKind"), QStringLiteral("todo"));
                    properties.insert(QStringLiteral("isLastInSection"), i == columnRows.size() - 1);
                }
                flat.append(columnRows);
            }
            rows.insert(column.id, columnRows);
        }
        for (const HiddenColumnSummary& summary : m_plan->hiddenColumnSummaries())
            hidden.append({summary.name, summary.count});
    }
    m_columns->setColumns(columns, rows);
    m_listRows->setRows(flat);

    QList<PlanRowsModel::Row> triage;
    if (const auto suggestion = m_plan->triageSuggestion()) {
        for (const Todo& todo : suggestion->todos) {
            triage.append({canonicalUuidText(todo.id), {{QStringLiteral("todoId"), todo.id.toString(QUuid::WithoutBraces)},
                                     {QStringLiteral("displayTitle"), TodoRowPresenter::displayTitle(todo, false)},
                                     {QStringLiteral("title"), todo.title}}});
        }
    }
    m_triageRows->setRows(triage);
    m_hiddenColumns->setEntries(hidden);
    Q_EMIT changed();
}

QString PlanPageModel::content() const
{
    if (!m_plan) return QStringLiteral("loading");
    const auto& state = m_plan->state();
    if (state.isLoading()) return QStringLiteral("loading");
    if (state.isFailed()) return QStringLiteral("failed");
    if (!m_plan->isSignedIn()) return QStringLiteral("signedOut");
    switch (m_plan->emptyState()) {
    case PlanEmptyState::NoTodos: return QStringLiteral("empty");
    case PlanEmptyState::Filtered: return QStringLiteral("filtered");
    case PlanEmptyState::AllDone:
    case PlanEmptyState::None: break;
    }
    return m_plan->viewMode() == PlanViewModel::PlanViewMode::Board ? QStringLiteral("board") : QStringLiteral("list");
}

QString PlanPageModel::failureMessage() const
{
    return m_plan ? m_plan->state().message() : QString();
}

QString PlanPageModel::subtitle() const
{
    if (!m_plan || m_plan->viewMode() == PlanViewModel::PlanViewMode::List)
        return QStringLiteral("프로젝트 먼저, 그다음 카테고리. 칸 보기와 같은 순서예요");
    const int shown = int(m_plan->boardColumns().size());
    const int hidden = int(m_plan->hiddenColumnSummaries().size());
    if (hidden == 0) return QStringLiteral("칸 %1개 · 옆으로 밀어 더 보기").arg(shown);
    return QStringLiteral("칸 %1개 · 숨긴 칸 %2개 · 옆으로 밀어 더 보기").arg(shown).arg(hidden);
}

bool PlanPageModel::isAllDone() const
{
    return m_plan && m_plan->emptyState() == PlanEmptyState::AllDone;
}

int PlanPageModel::completedCount() const
{
    return m_plan ? int(m_plan->completedTodos().size()) : 0;
}

void PlanPageModel::setShowingCompleted(bool on)
{
    if (m_showingCompleted == on) return;
    m_showingCompleted = on;
    if (on) m_completed->setSearchText(QString());
    Q_EMIT changed();
    // Back on the list: it comes on screen anew.
    if (!on) start();
}

QString PlanPageModel::draftTitle() const
{
    return m_plan ? m_plan->draftTitle() : QString();
}

void PlanPageModel::setDraftTitle(const QString& text)
{
    if (m_plan) m_plan->setDraftTitle(text);
}

bool PlanPageModel::isAdding() const
{
    return m_plan && m_plan->isAdding();
}

bool PlanPageModel::isRefreshing() const
{
    return m_plan && m_plan->isRefreshing();
}

QString PlanPageModel::offlineNotice() const
{
    return m_plan ? m_plan->offlineNotice().value_or(QString()) : QString();
}

QString PlanPageModel::sessionNotice() const
{
    return m_plan ? m_plan->sessionNotice().value_or(QString()) : QString();
}

bool PlanPageModel::isPresentingAdd() const
{
    return m_plan && m_plan->isPresentingAdd();
}

bool PlanPageModel::showsNewTodoButton() const
{
    return m_plan && m_plan->isSignedIn() && !m_plan->isSelecting() && !m_showingCompleted;
}

QString PlanPageModel::deleteRequestTitle() const
{
    if (!m_plan || !m_plan->deleteRequest()) return {};
    return TodoRowPresenter::displayTitle(*m_plan->deleteRequest(), false);
}

QString PlanPageModel::toastUndoTitle() const
{
    return m_plan ? m_plan->toastUndoTitle().value_or(QString()) : QString();
}

bool PlanPageModel::wantsSwitch() const
{
    return m_plan && m_plan->pendingEdit().has_value();
}

QVariant PlanPageModel::inspectorFocusControl() const
{
    if (!m_plan || !m_editModel) return {};
    const PlanSections* sections = m_plan->state().value();
    if (!sections) return {};
    const QUuid id = m_editModel->todoId();
    // The list's copy is the current one: focus first, then the briefing plan, the rest, done.
    for (const QList<Todo>* list : {&sections->focus, &sections->briefingPlan, &sections->remaining, &sections->completed}) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const Todo& todo = list->at(i);
            if (todo.id != id) continue;
            const int order = list == &sections->focus ? int(i) + 1 : 0;
            return QVariantMap{{QStringLiteral("isOn"), todo.isActive}, {QStringLiteral("order"), order}};
        }
    }
    // Not on the list (filtered out, moved to someday): the edited copy still shows its switch.
    const std::optional<Todo> editing = m_plan->editingTodo();
    if (!editing || editing->id != id) return {};
    return QVariantMap{{QStringLiteral("isOn"), editing->isActive}, {QStringLiteral("order"), 0}};
}

void PlanPageModel::cancelSwitch()
{
    if (m_plan) m_plan->cancelPendingEdit();
}

void PlanPageModel::toggleInspectorFocus()
{
    if (m_editModel) toggleFocus(m_editModel->todoId().toString(QUuid::WithoutBraces));
}

void PlanPageModel::setBackendOnThisComputer(bool onThisComputer)
{
    if (onThisComputer == m_backendOnThisComputer) return;
    m_backendOnThisComputer = onThisComputer;
    Q_EMIT changed();
}

void PlanPageModel::start()
{
    spawn(startTask());
}

QCoro::Task<void> PlanPageModel::startTask()
{
    QPointer<PlanPageModel> self(this);
    QPointer<PlanViewModel> plan = m_plan;
    if (!plan) co_return;
    co_await plan->refresh(PlanRefreshTrigger::Appeared);
    // The archive took over meanwhile: the rest runs when the list shows again.
    if (!self || !plan || m_showingCompleted) co_return;
    co_await plan->loadCategories();
    if (!self || !plan || m_showingCompleted) co_return;
    co_await plan->loadGoalTitles();
    if (!self || !plan || m_showingCompleted) co_return;
    co_await plan->loadBriefing();
}

void PlanPageModel::tick()
{
    if (m_showingCompleted || !m_plan) return;
    spawn(m_plan->tick(Clock::system().now()));
}

void PlanPageModel::applicationBecameActive()
{
    if (m_showingCompleted || !m_plan) return;
    spawn(m_plan->refresh(PlanRefreshTrigger::BecameActive));
}

void PlanPageModel::retry()
{
    if (m_plan) spawn(m_plan->refresh(PlanRefreshTrigger::Requested));
}

void PlanPageModel::openAddSheetWithDraft()
{
    if (!m_plan || m_plan->isPresentingAdd()) return;
    m_plan->presentAdd(m_plan->draftTitle());
}

void PlanPageModel::addSheetClosed()
{
    if (m_plan) m_plan->addSheetClosed();
}

void PlanPageModel::clearQuickAddDraft()
{
    if (m_plan) m_plan->setDraftTitle(QString());
}

void PlanPageModel::submitQuickAdd()
{
    if (m_plan) spawn(m_plan->submitQuickAdd());
}

void PlanPageModel::openSettingsFromNotice()
{
    if (!m_plan) return;
    m_plan->clearSessionNotice();
    NotificationCenter::instance().post(Notifications::openSettings);
}

void PlanPageModel::clearFilters()
{
    if (m_plan) m_plan->clearFilters();
}

void PlanPageModel::undo()
{
    if (m_plan) spawn(m_plan->undoLastAction());
}

std::optional<Todo> PlanPageModel::todoById(const QString& id) const
{
    if (!m_plan) return std::nullopt;
    const QUuid uuid(id);
    for (const Todo& todo : m_plan->todos())
        if (todo.id == uuid) return todo;
    return std::nullopt;
}

void PlanPageModel::toggleCompleted(const QString& id)
{
    if (const auto todo = todoById(id)) spawn(m_plan->toggleCompleted(*todo));
}

void PlanPageModel::open(const QString& id)
{
    if (const auto todo = todoById(id)) m_plan->openEditor(*todo);
}

void PlanPageModel::setUrgency(const QString& id, const QString& rawUrgency)
{
    if (const auto todo = todoById(id))
        spawn(m_plan->performWrite(PlanViewModel::PendingWrite::toUrgency(todoUrgencyFromWire(rawUrgency)), *todo));
}

void PlanPageModel::setDue(const QString& id, const QString& choice)
{
    if (const auto todo = todoById(id)) spawn(m_plan->setDue(dueChoiceFrom(choice), *todo));
}

void PlanPageModel::requestDelete(const QString& id)
{
    if (const auto todo = todoById(id)) m_plan->requestDelete(*todo);
}

void PlanPageModel::confirmDelete()
{
    if (!m_plan || !m_plan->deleteRequest()) return;
    const Todo todo = *m_plan->deleteRequest();
    spawn(m_plan->deleteTodo(todo));
}

void PlanPageModel::cancelDelete()
{
    if (m_plan) m_plan->setDeleteRequest(std::nullopt);
}

void PlanPageModel::retryWrite(const QString& id)
{
    if (m_plan) m_plan->retryFailedWrite(QUuid(id));
}

void PlanPageModel::toggleFocus(const QString& id)
{
    if (const auto todo = todoById(id)) spawn(m_plan->toggleFocus(*todo));
}

void PlanPageModel::moveFocus(const QString& id, int index)
{
    if (const auto todo = todoById(id)) spawn(m_plan->moveFocus(*todo, index));
}

int PlanPageModel::dropFocusRow(const QString& id, qreal dropY, ReorderController* reorder)
{
    if (!m_plan || !reorder) return -1;
    if (!m_plan->state().isLoaded()) return -1;
    // The focus rows as the list shows them.
    QList<QUuid> ordered;
    for (const PlanBoardColumn& column : m_plan->listColumns()) {
        if (column.kind != PlanBoardColumn::Kind::Focus) continue;
        for (const Todo& todo : column.todos) ordered.append(todo.id);
    }
    const QUuid dragged(id);
    if (!ordered.contains(dragged)) return -1;
    const int index = reorderInsertionIndex(dragged, ordered, reorder->frames(), dropY);
    moveFocus(id, index);
    return index;
}

// --- header ----------------------------------------------------------------------------------

QString PlanPageModel::viewMode() const
{
    return m_plan && m_plan->viewMode() == PlanViewModel::PlanViewMode::Board ? QStringLiteral("board")
                                                                               : QStringLiteral("list");
}

QString PlanPageModel::sort() const
{
    return m_plan ? toWire(m_plan->sort()) : toWire(TodoListSort::Standard);
}

QString PlanPageModel::sortTitle(const QString& sort) const
{
    switch (todoListSortFromWire(sort)) {
    case TodoListSort::Newest: return QStringLiteral("최근 추가순");
    case TodoListSort::Due: return QStringLiteral("마감 임박순");
    case TodoListSort::Standard: break;
    }
    return QStringLiteral("기본 (중요도·마감순)");
}

QString PlanPageModel::sortHelp() const
{
    return QStringLiteral("정렬: ") + sortTitle(sort());
}

QStringList PlanPageModel::categories() const
{
    return m_plan ? m_plan->categories() : QStringList();
}

QString PlanPageModel::selectedCategory() const
{
    return m_plan ? m_plan->selectedCategory().value_or(QString()) : QString();
}

bool PlanPageModel::hidesCompleted() const
{
    return m_plan && m_plan->hidesCompleted();
}

bool PlanPageModel::isFiltered() const
{
    return m_plan && (m_plan->selectedCategory().has_value() || m_plan->hidesCompleted());
}

bool PlanPageModel::isSelecting() const
{
    return m_plan && m_plan->isSelecting();
}

bool PlanPageModel::isBulkRunning() const
{
    return m_plan && m_plan->bulkProgress().has_value();
}

bool PlanPageModel::canBeginSelection() const
{
    return m_plan && !m_plan->isSelecting() && !m_plan->visibleTodos().isEmpty();
}

QString PlanPageModel::selectAllLabel() const
{
    if (m_plan && m_plan->selection().size() == m_plan->visibleTodos().size()) return QStringLiteral("선택 해제");
    return QStringLiteral("전체 선택");
}

void PlanPageModel::setViewMode(const QString& mode)
{
    if (!m_plan || m_showingCompleted) return;
    m_plan->setViewMode(mode == u"board" ? PlanViewModel::PlanViewMode::Board : PlanViewModel::PlanViewMode::List);
}

void PlanPageModel::setSort(const QString& sort)
{
    if (m_plan) m_plan->setSort(todoListSortFromWire(sort));
}

void PlanPageModel::setHidesCompleted(bool hides)
{
    if (m_plan) m_plan->setHidesCompleted(hides);
}

void PlanPageModel::selectCategory(const QString& name)
{
    if (m_plan) m_plan->setSelectedCategory(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void PlanPageModel::beginSelection()
{
    if (!m_plan || m_plan->isSelecting()) return;
    m_plan->setIsSelecting(true);
    m_plan->clearSelection();
}

void PlanPageModel::toggleSelectAll()
{
    if (!m_plan) return;
    if (m_plan->selection().size() == m_plan->visibleTodos().size()) m_plan->clearSelection();
    else m_plan->selectAllVisible();
}

void PlanPageModel::endSelection()
{
    if (m_plan) m_plan->endSelection();
}

// --- tidy-up card ----------------------------------------------------------------------------

bool PlanPageModel::hasTriage() const
{
    return m_plan && m_plan->triageSuggestion().has_value();
}

QString PlanPageModel::triageTitle() const
{
    return m_plan && m_plan->triageSuggestion() ? m_plan->triageSuggestion()->title() : QString();
}

namespace {

bool isSleeping(const std::optional<TriageSuggestion>& suggestion)
{
    return !suggestion || suggestion->kind == TriageSuggestion::Kind::SleepingToSomeday;
}

} // namespace

QString PlanPageModel::triageNote() const
{
    if (!hasTriage()) return {};
    return isSleeping(m_plan->triageSuggestion())
               ? QStringLiteral("나중에로 옮겨 오늘 리스트를 가볍게 만들 수 있어요 · 언제든 꺼낼 수 있어요")
               : QStringLiteral("안 함으로 옮기면 보관함에 담겨요 · 언제든 복구할 수 있어요");
}

QString PlanPageModel::triageMoveTitle() const
{
    if (!hasTriage()) return {};
    return isSleeping(m_plan->triageSuggestion()) ? QStringLiteral("나중에로") : QStringLiteral("안 함으로");
}

QString PlanPageModel::triageAllTitle() const
{
    if (!hasTriage()) return {};
    return isSleeping(m_plan->triageSuggestion()) ? QStringLiteral("모두 나중에로") : QStringLiteral("모두 안 함으로");
}

int PlanPageModel::triageOverflow() const
{
    return hasTriage() ? m_plan->triageSuggestion()->overflowCount : 0;
}

bool PlanPageModel::isApplyingTriage() const
{
    return m_plan && m_plan->isApplyingTriage();
}

void PlanPageModel::triageMoveOne(const QString& id)
{
    if (!m_plan) return;
    const auto suggestion = m_plan->triageSuggestion();
    if (!suggestion) return;
    const QUuid uuid(id);
    for (const Todo& todo : suggestion->todos) {
        if (todo.id == uuid) {
            spawn(m_plan->applyTriageSuggestion(todo));
            return;
        }
    }
}

void PlanPageModel::triageAcceptAll()
{
    if (m_plan) spawn(m_plan->applyAllTriageSuggestions());
}

void PlanPageModel::dismissTriage()
{
    if (m_plan) m_plan->dismissTriageSuggestion();
}

// --- selection bar, selection keys and the bulk-delete question ----------------------------

void PlanPageModel::setIsDraftFocused(bool focused)
{
    if (m_isDraftFocused == focused) return;
    m_isDraftFocused = focused;
    Q_EMIT changed();
}

bool PlanPageModel::selectionKeysEnabled() const
{
    return m_plan && !m_showingCompleted && !m_isDraftFocused && !m_plan->selection().isEmpty()
        && !m_plan->editingTodo();
}

void PlanPageModel::toggleSelection(const QString& id)
{
    if (const auto uuid = parseUuidText(id); uuid && m_plan) m_plan->toggleSelection(*uuid);
}

void PlanPageModel::completeSelection()
{
    if (m_plan) spawn(m_plan->runBulkOnSelection(PlanBulkAction::complete()));
}

void PlanPageModel::setUrgencyForSelection(const QString& rawUrgency)
{
    if (m_plan) spawn(m_plan->runBulkOnSelection(PlanBulkAction::toUrgency(todoUrgencyFromWire(rawUrgency))));
}

void PlanPageModel::setDueForSelection(const QString& choice)
{
    if (m_plan) spawn(m_plan->setDueForSelection(dueChoiceFrom(choice)));
}

void PlanPageModel::toggleFocusForSelection()
{
    if (m_plan) spawn(m_plan->toggleFocusForSelection());
}

void PlanPageModel::placeSelectionOnTodayPlan()
{
    if (m_plan) spawn(m_plan->placeOnTodayPlan());
}

void PlanPageModel::requestBulkDelete()
{
    if (m_plan) m_plan->requestBulkDelete();
}

void PlanPageModel::confirmBulkDelete()
{
    if (!m_plan) return;
    m_plan->setIsConfirmingBulkDelete(false);
    spawn(m_plan->runBulkOnSelection(PlanBulkAction::remove()));
}

void PlanPageModel::cancelBulkDelete()
{
    if (m_plan) m_plan->setIsConfirmingBulkDelete(false);
}

void PlanPageModel::retryFailedBulk()
{
    if (m_plan) spawn(m_plan->retryFailedBulk());
}

// --- board -----------------------------------------------------------------------------------

bool PlanPageModel::dropTodos(const QStringList& texts, const QString& columnId)
{
    if (!m_plan) return false;
    // Read afresh: the board may have changed while the drag was under way.
    const QList<PlanBoardColumn> columns = m_plan->boardColumns();
    const auto target = std::find_if(columns.begin(), columns.end(),
                                     [&](const PlanBoardColumn& c) { return c.id == columnId; });
    if (target == columns.end()) return false;
    QList<Todo> taken;
    for (const QString& text : texts) {
        const std::optional<QUuid> id = parseUuidText(text);
        if (!id) continue;
        bool found = false;
        for (const PlanBoardColumn& column : columns) {
            for (const Todo& todo : column.todos) {
                if (todo.id != *id) continue;
                taken.append(todo);
                found = true;
                break;
            }
            if (found) break;
        }
    }
    for (const Todo& todo : taken) {
        switch (target->kind) {
        case PlanBoardColumn::Kind::Focus:
            if (!todo.isActive) spawn(m_plan->toggleFocus(todo));
            break;
        case PlanBoardColumn::Kind::Category:
            spawn(m_plan->moveToCategory(todo, target->category));
            break;
        case PlanBoardColumn::Kind::Completed:
            if (!todo.isCompleted) spawn(m_plan->toggleCompleted(todo));
            break;
        }
    }
    return !taken.isEmpty();
}

void PlanPageModel::hideColumn(const QString& columnId)
{
    if (!m_plan) return;
    for (const PlanBoardColumn& column : m_plan->boardColumns()) {
        if (column.id != columnId) continue;
        if (column.kind != PlanBoardColumn::Kind::Category || !column.category) return;
        QSet<QString> hidden = m_plan->hiddenColumnNames();
        hidden.insert(*column.category);
        m_plan->setHiddenColumnNames(hidden);
        m_plan->saveHiddenColumnNames();
        return;
    }
}

void PlanPageModel::showHiddenColumn(const QString& name)
{
    if (!m_plan) return;
    QSet<QString> hidden = m_plan->hiddenColumnNames();
    hidden.remove(name);
    m_plan->setHiddenColumnNames(hidden);
    m_plan->saveHiddenColumnNames();
}

void PlanPageModel::moveColumn(const QString& name, int offset)
{
    if (m_plan) spawn(m_plan->moveCategory(name, offset));
}

QString PlanPageModel::renamingColumn() const
{
    return m_plan ? m_plan->renamingColumn().value_or(QString()) : QString();
}

void PlanPageModel::beginRename(const QString& name)
{
    if (m_plan && !name.isEmpty()) m_plan->setRenamingColumn(name);
}

void PlanPageModel::cancelRename()
{
    if (m_plan) m_plan->setRenamingColumn(std::nullopt);
}

void PlanPageModel::submitRename(const QString& name)
{
    const QString oldName = renamingColumn();
    if (oldName.isEmpty() || !canSaveRename(oldName, name)) return;
    spawn(m_plan->renameCategory(oldName, name.trimmed()));
}

bool PlanPageModel::canSaveRename(const QString& oldName, const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != oldName;
}

} // namespace corvel
