#include "plan/PlanViewModel.h"

#include "backend/FocusSessionState.h"
#include "core/Task.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"

#include <utility>
#include <vector>

namespace corvel {

namespace {

constexpr int maxBulkWorkers = 4;

} // namespace

void PlanViewModel::setSelection(QSet<QUuid> ids)
{
    assign(m_selection, std::move(ids), &PlanViewModel::selectionChanged);
}

void PlanViewModel::setBulkProgress(std::optional<BulkProgress> progress)
{
    assign(m_bulkProgress, std::move(progress), &PlanViewModel::bulkChanged);
}

void PlanViewModel::setBulkFailure(std::optional<BulkFailure> failure)
{
    assign(m_bulkFailure, std::move(failure), &PlanViewModel::bulkChanged);
}

void PlanViewModel::setIsSelecting(bool on)
{
    assign(m_isSelecting, on, &PlanViewModel::selectionChanged);
}

void PlanViewModel::setIsCompletedExpanded(bool expanded)
{
    if (m_isCompletedExpanded == expanded) return;
    m_isCompletedExpanded = expanded;
    Q_EMIT filtersChanged();
    pruneSelection();
}

void PlanViewModel::setIsConfirmingBulkDelete(bool on)
{
    assign(m_isConfirmingBulkDelete, on, &PlanViewModel::bulkChanged);
}

// --- selection -------------------------------------------------------------------------------

QList<Todo> PlanViewModel::visibleTodos() const
{
    const PlanSections* sections = m_state.value();
    if (!sections) return {};
    QList<Todo> out = sections->focus;
    out.append(sections->briefingPlan);
    out.append(sections->remaining);
    if (m_isCompletedExpanded) out.append(sections->completed);
    return out;
}

QList<Todo> PlanViewModel::selectedTodosInOrder() const
{
    if (m_selection.isEmpty()) return {};
    QList<Todo> out;
    for (const Todo& todo : visibleTodos())
        if (m_selection.contains(todo.id)) out.append(todo);
    return out;
}

void PlanViewModel::toggleSelection(const QUuid& id)
{
    if (!m_isSelecting || m_bulkProgress) return;
    QSet<QUuid> ids = m_selection;
    if (!ids.remove(id)) ids.insert(id);
    setSelection(std::move(ids));
    setBulkFailure(std::nullopt);
}

void PlanViewModel::clearSelection()
{
    if (!m_isSelecting || m_bulkProgress) return;
    setSelection({});
    setBulkFailure(std::nullopt);
}

void PlanViewModel::selectAllVisible()
{
    if (!m_isSelecting || m_bulkProgress) return;
    QSet<QUuid> ids;
    for (const Todo& todo : visibleTodos()) ids.insert(todo.id);
    setSelection(std::move(ids));
    setBulkFailure(std::nullopt);
}

void PlanViewModel::endSelection()
{
    if (m_bulkProgress) return;
    setIsSelecting(false);
    setSelection({});
    setBulkFailure(std::nullopt);
}

void PlanViewModel::pruneSelection()
{
    if (!m_isSelecting || m_bulkProgress || m_selection.isEmpty()) return;
    QSet<QUuid> visible;
    for (const Todo& todo : visibleTodos()) visible.insert(todo.id);
    setSelection(m_selection & visible);
}

void PlanViewModel::requestBulkDelete()
{
    if (m_isSelecting && !m_bulkProgress && !m_selection.isEmpty()) setIsConfirmingBulkDelete(true);
}

// --- entry points ----------------------------------------------------------------------------

QCoro::Task<void> PlanViewModel::runBulkOnSelection(PlanBulkAction action)
{
    QList<QUuid> ids;
    for (const Todo& todo : selectedTodosInOrder()) ids.append(todo.id);
    co_await executeBulk(std::move(action), std::move(ids), 0);
}

QCoro::Task<void> PlanViewModel::setDueForSelection(DueChoice choice)
{
    if (m_bulkProgress) co_return;
    const QList<Todo> selected = selectedTodosInOrder();
    QList<QUuid> rest;
    int bound = 0;
    for (const Todo& todo : selected) {
        if (isDueLockedByReminder(todo))
            ++bound;
        else
            rest.append(todo.id);
    }
    if (!rest.isEmpty()) {
        // One date for the whole run, also when it is retried another day.
        const PlanBulkAction action = PlanBulkAction::due(choice, dueDate(choice, m_now));
        co_await executeBulk(action, rest, bound);
    } else if (bound > 0) {
        setToast(bulkReminderSkipMessage(int(selected.size()), bound));
    }
}

QCoro::Task<void> PlanViewModel::retryFailedBulk()
{
    if (!m_bulkFailure || m_bulkProgress) co_return;
    const BulkFailure failure = *m_bulkFailure;
    if (failure.action.kind != PlanBulkAction::Kind::Due) {
        co_await executeBulk(failure.action, failure.failedIds, 0);
        co_return;
    }
    QList<QUuid> retried;
    QSet<QUuid> skipped;
    for (const QUuid& id : failure.failedIds) {
        const std::optional<Todo> todo = findTodo(id);
        if (todo && isDueLockedByReminder(*todo))
            skipped.insert(id);
        else
            retried.append(id);
    }
    if (retried.isEmpty()) {
        setToast(bulkReminderSkipMessage(int(failure.failedIds.size()), int(skipped.size())));
        co_return;
    }
    co_await executeBulk(failure.action, retried, int(skipped.size()));
}

QCoro::Task<void> PlanViewModel::toggleFocusForSelection()
{
    const QList<Todo> selected = selectedTodosInOrder();
    if (selected.isEmpty()) co_return;
    QPointer<PlanViewModel> self(this);
    const bool target = std::any_of(selected.begin(), selected.end(), [](const Todo& t) { return !t.isActive; });
    for (const Todo& listed : selected) {
        const std::optional<Todo> todo = findTodo(listed.id);
        if (!todo || todo->isActive == target) continue;
        // Each write lands locally before the next position is taken, so positions rise in order.
        const PendingWrite write = target ? PendingWrite::active(true, todo->category.has_value(),
                                                                 FocusOrder::nextPosition(m_todos, todo->id, m_now))
                                          : PendingWrite::active(false, false, std::nullopt);
        co_await performWrite(write, *todo);
        if (!self) co_return;
        rebuildSections();
    }
}

// --- the run ---------------------------------------------------------------------------------

QCoro::Task<void> PlanViewModel::executeBulk(PlanBulkAction action, QList<QUuid> ids, int skipped)
{
    if (ids.isEmpty() || m_bulkProgress) co_return;
    QPointer<PlanViewModel> self(this);
    setBulkFailure(std::nullopt);
    m_bulkMissingCount = 0;
    m_bulkAuthFailed = false;
    setBulkProgress(BulkProgress{action, int(ids.size()), 0});
    QSet<QUuid> flying = m_inFlight;
    for (const QUuid& id : ids) flying.insert(id);
    setInFlight(std::move(flying));
    m_bulkQueue = ids;

    // Workers start now, each on the shared queue; they are awaited in the order they started.
    const int workers = std::min<int>(int(ids.size()), maxBulkWorkers);
    std::vector<QCoro::Task<QList<QUuid>>> running;
    running.reserve(workers);
    for (int i = 0; i < workers; ++i) running.push_back(drainBulkQueue(action));
    QSet<QUuid> failedIds;
    for (auto& worker : running) {
        const QList<QUuid> failed = co_await std::move(worker);
        for (const QUuid& id : failed) failedIds.insert(id);
    }
    if (!self) co_return;

    QSet<QUuid> remaining = m_inFlight;
    for (const QUuid& id : ids) remaining.remove(id);
    setInFlight(std::move(remaining));
    m_bulkQueue.clear();
    setBulkProgress(std::nullopt);
    // Signed out meanwhile: the reset already cleared the page; nothing is left to tell.
    if (!m_isSignedIn || !m_session.isSignedIn()) co_return;

    QList<QUuid> failed;
    for (const QUuid& id : ids)
        if (failedIds.contains(id)) failed.append(id);
    const int total = int(ids.size());
    if (!failed.isEmpty()) {
        const BulkFailure record{action, total, failed};
        setBulkFailure(record);
        setSelection(QSet<QUuid>(failed.begin(), failed.end()));
        setToast(skipped == 0 ? record.message() : bulkReminderSkipMessage(total + skipped, skipped));
    } else {
        if (skipped > 0)
            setToast(bulkReminderSkipMessage(total + skipped, skipped));
        else if (total - m_bulkMissingCount <= 0)
            setToast(goneWords());
        else
            setToast(action.doneMessage(total - m_bulkMissingCount));
        setIsSelecting(false);
        setSelection({});
    }
    co_await refresh(PlanRefreshTrigger::Requested);
    if (!self) co_return;
    if (m_bulkAuthFailed) setSessionNotice(sessionLostText);
}

QCoro::Task<QList<QUuid>> PlanViewModel::drainBulkQueue(PlanBulkAction action)
{
    QPointer<PlanViewModel> self(this);
    QList<QUuid> failed;
    while (!m_bulkQueue.isEmpty()) {
        const QUuid id = m_bulkQueue.takeFirst();
        std::exception_ptr failure;
        try {
            co_await applyBulkAction(action, id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return failed;
        dropInFlight(id);
        if (m_bulkProgress) {
            BulkProgress progress = *m_bulkProgress;
            ++progress.settled;
            setBulkProgress(progress);
        }
        if (!failure) continue;
        switch (todoWriteFailureKind(failure)) {
        case TodoWriteFailureKind::Gone:
            ++m_bulkMissingCount;
            removeTodoLocally(id);
            break;
        case TodoWriteFailureKind::Offline:
            setOfflineNotice(offlineWords());
            failed.append(id);
            break;
        case TodoWriteFailureKind::Other: failed.append(id); break;
        case TodoWriteFailureKind::SessionLost: {
            setSessionNotice(sessionLostText);
            m_bulkAuthFailed = true;
            failed.append(id);
            // The rest cannot pass either: it fails unsent and every worker stops.
            const QList<QUuid> rest = std::exchange(m_bulkQueue, {});
            QSet<QUuid> flying = m_inFlight;
            for (const QUuid& queued : rest) {
                failed.append(queued);
                flying.remove(queued);
            }
            setInFlight(std::move(flying));
            break;
        }
        }
    }
    co_return QList<QUuid>(failed);
}

QCoro::Task<void> PlanViewModel::applyBulkAction(PlanBulkAction action, QUuid id)
{
    QPointer<PlanViewModel> self(this);
    std::optional<Todo> stored;
    switch (action.kind) {
    case PlanBulkAction::Kind::Urgency: stored = co_await m_repository.setUrgency(id, action.urgency); break;
    case PlanBulkAction::Kind::Due: stored = co_await m_repository.setDueDate(id, action.dueDate); break;
    case PlanBulkAction::Kind::Complete: stored = co_await m_repository.setCompleted(id, true); break;
    case PlanBulkAction::Kind::Delete: co_await m_repository.deleteTodo(id); break;
    }
    if (!self) co_return;
    // The row stays until the backend confirmed the delete.
    if (stored)
        replaceTodo(*stored);
    else
        removeTodoLocally(id);
}

} // namespace corvel
