#include "plan/PlanViewModel.h"

#include "backend/DateHelpers.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "platform/AccessibilitySettings.h"
#include "todos/TodoChangeFeed.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"

#include <QTimer>

#include <exception>

namespace corvel {

namespace {

bool hasActiveStatus(const Todo& todo)
{
    return !todo.status || *todo.status == QLatin1String("active");
}

QString dayKey(const QDateTime& instant)
{
    return kstDayKeyFormatter().format(instant);
}

} // namespace

PlanViewModel::PlanViewModel(Dependencies d, QObject* parent)
    : QObject(parent)
    , m_repository(d.repository)
    , m_categoriesRepository(d.categoriesRepository)
    , m_briefingRepository(d.briefingRepository)
    , m_analyzeClient(d.analyzeClient)
    , m_logger(d.logger)
    , m_session(d.session)
    , m_defaults(d.defaults)
    , m_clock(d.clock)
    , m_goalsRepository(d.goalsRepository)
    , m_categoryClient(d.categoryClient)
    , m_dayPlanRepository(d.dayPlanRepository)
    , m_accessibility(d.accessibility)
    , m_changes(d.changes)
    , m_retryDelays(d.retryDelays)
    , m_waits(new SleepCanceller(this))
    , m_sleep(d.sleep ? d.sleep : timerSleeper(m_waits))
    , m_waitingTimer(new QTimer(this))
    , m_now(d.clock.now())
{
    m_waitingTimer->setInterval(std::chrono::seconds(waitingResendSeconds));
    connect(m_waitingTimer, &QTimer::timeout, this, [this] { spawn(sendWaitingWrites()); });
    if (const auto sort = m_defaults.text(QLatin1String(sortKey))) m_sort = todoListSortFromWire(*sort);
    if (m_defaults.text(QLatin1String(viewModeKey)) == QStringLiteral("board")) m_viewMode = PlanViewMode::Board;
    if (const auto hidden = m_defaults.textList(QLatin1String(hiddenColumnsKey)))
        m_hiddenColumnNames = QSet<QString>(hidden->begin(), hidden->end());
    m_observedDay = dayKey(m_now);

    // Delivered on the main thread, so the reset is synchronous; ends with this model.
    NotificationCenter::instance().observe(Notifications::signedOut, this,
                                           [this](const QVariant&) { resetAfterSignOut(); });
    if (m_changes) {
        connect(m_changes, &TodoChangeFeed::saved, this, [this](const Todo& todo, const QObject* by) {
            if (by != this) adoptSaved(todo);
        });
        connect(m_changes, &TodoChangeFeed::deleted, this, [this](const QUuid& id, const QObject* by) {
            if (by != this) adoptDeleted(id);
        });
    }
}

PlanViewModel::~PlanViewModel()
{
    // Waits of writes still under way end now; their tasks find the model gone and stop.
    m_waits->cancelAll();
}

// --- field setters ---------------------------------------------------------------------------

void PlanViewModel::setState(LoadState<PlanSections> state)
{
    assign(m_state, std::move(state), &PlanViewModel::stateChanged);
}

void PlanViewModel::setTodos(QList<Todo> todos)
{
    assign(m_todos, std::move(todos), &PlanViewModel::todosChanged);
}

void PlanViewModel::setInFlight(QSet<QUuid> ids)
{
    assign(m_inFlight, std::move(ids), &PlanViewModel::inFlightChanged);
}

void PlanViewModel::setFailedWrites(QHash<QUuid, PendingWrite> writes)
{
    assign(m_failedWrites, std::move(writes), &PlanViewModel::failedWritesChanged);
}

void PlanViewModel::setWaitingWrites(QHash<QUuid, WaitingWrites> writes)
{
    if (writes.isEmpty())
        m_waitingTimer->stop();
    else if (!m_waitingTimer->isActive())
        m_waitingTimer->start();
    assign(m_waitingWrites, std::move(writes), &PlanViewModel::waitingWritesChanged);
}

void PlanViewModel::setOfflineNotice(std::optional<QString> text)
{
    assign(m_offlineNotice, std::move(text), &PlanViewModel::offlineNoticeChanged);
}

void PlanViewModel::setSessionNotice(std::optional<QString> text)
{
    assign(m_sessionNotice, std::move(text), &PlanViewModel::sessionNoticeChanged);
}

void PlanViewModel::setToast(std::optional<QString> toast)
{
    assign(m_toast, std::move(toast), &PlanViewModel::toastChanged);
}

void PlanViewModel::setIsRefreshing(bool value)
{
    assign(m_isRefreshing, value, &PlanViewModel::isRefreshingChanged);
}

void PlanViewModel::setIsSignedIn(bool value)
{
    assign(m_isSignedIn, value, &PlanViewModel::isSignedInChanged);
}

void PlanViewModel::setCategories(const QStringList& categories)
{
    assign(m_categories, categories, &PlanViewModel::categoriesChanged);
}

void PlanViewModel::setHiddenColumnNames(const QSet<QString>& names)
{
    assign(m_hiddenColumnNames, names, &PlanViewModel::hiddenColumnNamesChanged);
}

void PlanViewModel::setRenamingColumn(std::optional<QString> name)
{
    assign(m_renamingColumn, std::move(name), &PlanViewModel::renamingColumnChanged);
}

void PlanViewModel::setPendingCompletionIds(const QSet<QUuid>& ids)
{
    assign(m_pendingCompletionIds, ids, &PlanViewModel::pendingCompletionIdsChanged);
}

void PlanViewModel::setEditingTodo(std::optional<Todo> todo)
{
    assign(m_editingTodo, std::move(todo), &PlanViewModel::editingTodoChanged);
}

void PlanViewModel::setBriefing(std::optional<Briefing> briefing)
{
    assign(m_briefing, std::move(briefing), &PlanViewModel::briefingChanged);
}

void PlanViewModel::setUndoableCompletion(std::optional<Todo> todo)
{
    assign(m_undoableCompletion, std::move(todo), &PlanViewModel::undoChanged);
}

void PlanViewModel::setUndoableMove(std::optional<UndoableMove> record)
{
    assign(m_undoableMove, std::move(record), &PlanViewModel::undoChanged);
}

void PlanViewModel::setUndoableCategorize(std::optional<UndoableCategorize> record)
{
    assign(m_undoableCategorize, std::move(record), &PlanViewModel::undoChanged);
}

// --- derived values --------------------------------------------------------------------------

int PlanViewModel::activeTodoCount() const
{
    return static_cast<int>(std::count_if(m_todos.begin(), m_todos.end(),
                                          [](const Todo& t) { return !t.isCompleted && hasActiveStatus(t); }));
}

QList<Todo> PlanViewModel::completedTodos() const
{
    QList<Todo> out;
    for (const Todo& todo : m_todos)
        if (todo.isCompleted) out.append(todo);
    return out;
}

std::optional<Briefing> PlanViewModel::todaysBriefing() const
{
    if (m_briefingDismissed || !m_briefing) return std::nullopt;
    if (m_briefing->content.opening.isEmpty() && m_briefing->content.plan.isEmpty()) return std::nullopt;
    return m_briefing;
}

QStringList PlanViewModel::planTitles() const
{
    QStringList titles;
    if (const auto briefing = todaysBriefing()) {
        for (const BriefingPlanItem& item : briefing->content.plan.mid(0, 2)) titles.append(item.title);
    }
    return PlanSections::trimmedTitles(titles);
}

bool PlanViewModel::passesListFilter(const Todo& todo) const
{
    if (m_hidesCompleted && todo.isCompleted) return false;
    if (m_selectedCategory && todo.category != m_selectedCategory) return false;
    return true;
}

PlanSections PlanViewModel::makeSections() const
{
    QList<Todo> shown;
    for (const Todo& todo : m_todos)
        if (passesListFilter(todo)) shown.append(todo);
    return PlanSections::build(shown, planTitles(), completedLimit, m_sort);
}

void PlanViewModel::rebuildSections()
{
    if (m_state.isLoaded()) setState(LoadState<PlanSections>::loaded(makeSections()));
}

PlanEmptyState PlanViewModel::emptyState() const
{
    const PlanSections* sections = m_state.value();
    if (!sections) return PlanEmptyState::None;
    if (std::none_of(m_todos.begin(), m_todos.end(), hasActiveStatus)) return PlanEmptyState::NoTodos;
    if (!sections->focus.isEmpty() || !sections->briefingPlan.isEmpty() || !sections->remaining.isEmpty())
        return PlanEmptyState::None;
    const bool filtered = m_selectedCategory || m_hidesCompleted;
    if (sections->completed.isEmpty()) return filtered ? PlanEmptyState::Filtered : PlanEmptyState::NoTodos;
    if (filtered) return PlanEmptyState::None;
    const bool doneToday = std::any_of(m_todos.begin(), m_todos.end(),
                                       [](const Todo& t) { return t.isCompleted && hasActiveStatus(t); });
    return doneToday ? PlanEmptyState::AllDone : PlanEmptyState::None;
}

// --- loading ---------------------------------------------------------------------------------

QCoro::Task<void> PlanViewModel::refresh(PlanRefreshTrigger trigger)
{
    // A bulk run reloads once at its end; a reload in between would race its writes.
    if (m_bulkProgress) co_return;
    setIsSignedIn(m_session.isSignedIn());
    if (!m_isSignedIn) {
        resetAfterSignOut();
        co_return;
    }
    if (trigger == PlanRefreshTrigger::BecameActive) {
        if (!m_lastLoadedAt) {
            co_await load();
            co_return;
        }
        if (m_lastLoadedAt->secsTo(m_clock.now()) < 30) co_return;
    }
    if (m_isRefreshing) co_return;
    co_await load();
}

QCoro::Task<void> PlanViewModel::load()
{
    QPointer<PlanViewModel> self(this);
    setIsRefreshing(true);
    std::exception_ptr failure;
    QList<Todo> fetched;
    try {
        fetched = co_await m_repository.fetchTodos(completedLimit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        mergeFetched(fetched);
        setState(LoadState<PlanSections>::loaded(makeSections()));
        m_lastLoadedAt = m_clock.now();
        setOfflineNotice(std::nullopt);
        setSessionNotice(std::nullopt);
        assign(m_reminderHintTodoId, std::optional<QUuid>(), &PlanViewModel::reminderHintTodoIdChanged);
        evaluateTriageCard();
        spawn(autoCategorize(false));
        setIsRefreshing(false);
        if (!m_waitingWrites.isEmpty()) co_await sendWaitingWrites();
        co_return;
    }
    switch (todoWriteFailureKind(failure)) {
    case TodoWriteFailureKind::SessionLost: setSessionNotice(sessionLostText); break;
    case TodoWriteFailureKind::Offline: setOfflineNotice(offlineWords()); break;
    case TodoWriteFailureKind::Gone:
    case TodoWriteFailureKind::Other:
        if (m_state.isLoaded()) setToast(loadFailedText);
        break;
    }
    // A loaded list keeps its sections; the notices and the toast tell of the failure.
    if (!m_state.isLoaded()) setState(LoadState<PlanSections>::failed(loadFailedText));
    setIsRefreshing(false);
}

void PlanViewModel::mergeFetched(const QList<Todo>& fetched)
{
    // Local copies whose state may be newer than the server's answer.
    QSet<QUuid> protectedIds = m_inFlight;
    for (auto it = m_waitingWrites.cbegin(); it != m_waitingWrites.cend(); ++it) protectedIds.insert(it.key());
    if (m_editingTodo) protectedIds.insert(m_editingTodo->id);

    const auto local = [this](const QUuid& id) -> const Todo* {
        for (const Todo& t : m_todos)
            if (t.id == id) return &t;
        return nullptr;
    };
    QList<Todo> merged;
    merged.reserve(fetched.size());
    QSet<QUuid> fetchedIds;
    for (const Todo& todo : fetched) {
        fetchedIds.insert(todo.id);
        const Todo* mine = protectedIds.contains(todo.id) ? local(todo.id) : nullptr;
        merged.append(mine ? *mine : todo);
    }
    for (const Todo& todo : m_todos)
        if (protectedIds.contains(todo.id) && !fetchedIds.contains(todo.id)) merged.append(todo);

    QSet<QUuid> kept;
    for (const Todo& todo : merged) kept.insert(todo.id);
    QHash<QUuid, PendingWrite> failed = m_failedWrites;
    failed.removeIf([&](const auto& entry) { return !kept.contains(entry.key()); });
    setTodos(std::move(merged));
    setFailedWrites(std::move(failed));
}

void PlanViewModel::adoptSaved(const Todo& todo)
{
    // Unloaded, the first load brings it; a write or the editor here holds newer state.
    if (!m_state.isLoaded() || m_inFlight.contains(todo.id) || m_waitingWrites.contains(todo.id)) return;
    if (m_editingTodo && m_editingTodo->id == todo.id) return;
    QList<Todo> todos = m_todos;
    const auto at = std::find_if(todos.begin(), todos.end(), [&](const Todo& t) { return t.id == todo.id; });
    if (at != todos.end()) {
        if (*at == todo) return;
        *at = todo;
    } else {
        todos.append(todo);
    }
    setTodos(std::move(todos));
    rebuildSections();
}

void PlanViewModel::adoptDeleted(const QUuid& id)
{
    if (m_inFlight.contains(id)) return;
    if (std::none_of(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == id; })) return;
    removeTodoLocally(id);
}

void PlanViewModel::announceSaved(const Todo& todo)
{
    if (m_changes) m_changes->announceSaved(todo, this);
}

void PlanViewModel::announceDeleted(const QUuid& id)
{
    if (m_changes) m_changes->announceDeleted(id, this);
}

void PlanViewModel::upsertLocally(const Todo& todo)
{
    QList<Todo> todos = m_todos;
    const auto at = std::find_if(todos.begin(), todos.end(), [&](const Todo& t) { return t.id == todo.id; });
    if (at != todos.end())
        *at = todo;
    else
        todos.append(todo);
    setTodos(std::move(todos));

    const PlanSections* current = m_state.value();
    if (!current) return;
    if (!hasActiveStatus(todo) || !passesListFilter(todo)) return;
    PlanSections sections = *current;
    if (todo.isActive) {
        sections.focus.append(todo);
        sections.focus = FocusOrder::focusTodos(sections.focus);
    } else if (planTitles().contains(todo.title.trimmed())) {
        sections.briefingPlan.append(todo);
        sections.briefingPlan = sorted(m_sort, sections.briefingPlan);
    } else {
        sections.remaining.append(todo);
        sections.remaining = sorted(m_sort, sections.remaining);
    }
    setState(LoadState<PlanSections>::loaded(std::move(sections)));
}

void PlanViewModel::setSelectedCategory(std::optional<QString> category)
{
    if (m_selectedCategory == category) return;
    m_selectedCategory = std::move(category);
    Q_EMIT filtersChanged();
    rebuildSections();
    pruneSelection();
}

void PlanViewModel::setHidesCompleted(bool hides)
{
    if (m_hidesCompleted == hides) return;
    m_hidesCompleted = hides;
    Q_EMIT filtersChanged();
    rebuildSections();
    pruneSelection();
}

void PlanViewModel::clearFilters()
{
    m_selectedCategory.reset();
    m_hidesCompleted = false;
    Q_EMIT filtersChanged();
    rebuildSections();
    pruneSelection();
}

QCoro::Task<void> PlanViewModel::tick(QDateTime now)
{
    assign(m_now, now, &PlanViewModel::nowChanged);
    const QString day = dayKey(now);
    if (day == m_observedDay) co_return;
    m_observedDay = day;
    QPointer<PlanViewModel> self(this);
    co_await loadBriefing();
    if (!self) co_return;
    co_await refresh(PlanRefreshTrigger::DayChanged);
}

void PlanViewModel::resetAfterSignOut()
{
    setIsSignedIn(false);
    setTodos({});
    setState(LoadState<PlanSections>::loaded(PlanSections::empty()));
    setBriefing(std::nullopt);
    setBriefingNotice(std::nullopt);
    m_briefingDismissed = false;
    m_briefingRequestedDays.clear();
    setInFlight({});
    setFailedWrites({});
    setWaitingWrites({});
    setEditingTodo(std::nullopt);
    setDeleteRequest(std::nullopt);
    setDraftTitle(QString());
    assign(m_reminderHintTodoId, std::optional<QUuid>(), &PlanViewModel::reminderHintTodoIdChanged);
    setPendingCompletionIds({});
    m_hasShownReminderHint = false;
    setIsSelecting(false);
    setSelection({});
    m_bulkQueue.clear();
    setBulkProgress(std::nullopt);
    setBulkFailure(std::nullopt);
    setIsConfirmingBulkDelete(false);
    if (m_selectedCategory || m_hidesCompleted || m_isCompletedExpanded) {
        m_selectedCategory.reset();
        m_hidesCompleted = false;
        m_isCompletedExpanded = false;
        Q_EMIT filtersChanged();
    }
    setCategories({});
    assign(m_goalTitles, QHash<QUuid, QString>(), &PlanViewModel::goalTitlesChanged);
    setToast(std::nullopt);
    setSessionNotice(std::nullopt);
    setOfflineNotice(std::nullopt);
    m_lastLoadedAt.reset();
    setUndoableMove(std::nullopt);
    setUndoableCategorize(std::nullopt);
    setTriageSuggestion(std::nullopt);
    assign(m_isApplyingTriage, false, &PlanViewModel::triageChanged);
    m_lastAutoCategorizedAt.reset();
}

bool PlanViewModel::reduceMotion() const
{
    return m_accessibility && m_accessibility->reduceMotion();
}

// --- preferences -----------------------------------------------------------------------------

void PlanViewModel::setViewMode(PlanViewMode mode)
{
    if (m_viewMode == mode) return;
    m_viewMode = mode;
    m_defaults.setText(QLatin1String(viewModeKey), viewModeText());
    Q_EMIT viewModeChanged();
    // The board has no selection mode.
    if (mode == PlanViewMode::Board) endSelection();
}

void PlanViewModel::setSort(TodoListSort sort)
{
    if (m_sort == sort) return;
    m_sort = sort;
    m_defaults.setText(QLatin1String(sortKey), toWire(sort));
    Q_EMIT sortChanged();
    rebuildSections();
}

QString PlanViewModel::viewModeText() const
{
    return m_viewMode == PlanViewMode::Board ? QStringLiteral("board") : QStringLiteral("list");
}

QString PlanViewModel::sortText() const
{
    return toWire(m_sort);
}

void PlanViewModel::saveHiddenColumnNames()
{
    m_defaults.setTextList(QLatin1String(hiddenColumnsKey), QStringList(m_hiddenColumnNames.begin(), m_hiddenColumnNames.end()));
}

QHash<QString, QString> PlanViewModel::autoCategoryAssignments() const
{
    QHash<QString, QString> out;
    const auto stored = m_defaults.dictionary(QLatin1String(autoCategoryKey));
    if (!stored) return out;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (it.value().typeId() != QMetaType::QString) return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

bool PlanViewModel::isAutoCategorized(const Todo& todo) const
{
    if (!todo.category || todo.category->isEmpty()) return false;
    return autoCategoryAssignments().value(canonicalUuidText(todo.id)) == *todo.category;
}

} // namespace corvel
