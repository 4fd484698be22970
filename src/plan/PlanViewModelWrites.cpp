#include "plan/PlanViewModel.h"

#include "core/Clock.h"
#include "core/Task.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"

#include <chrono>
#include <cmath>

namespace corvel {

using PendingWrite = PlanViewModel::PendingWrite;

PendingWrite PendingWrite::completed(bool value)
{
    PendingWrite w;
    w.kind = Kind::Completed;
    w.flag = value;
    return w;
}

PendingWrite PendingWrite::toUrgency(std::optional<TodoUrgency> value)
{
    PendingWrite w;
    w.kind = Kind::Urgency;
    w.urgency = value;
    return w;
}

PendingWrite PendingWrite::due(DueChoice choice, std::optional<QDateTime> date)
{
    PendingWrite w;
    w.kind = Kind::Due;
    w.dueChoice = std::move(choice);
    w.dueDate = std::move(date);
    return w;
}

PendingWrite PendingWrite::active(bool value, bool clearCategory, std::optional<double> position)
{
    PendingWrite w;
    w.kind = Kind::Active;
    w.flag = value;
    w.clearCategory = clearCategory;
    w.position = position;
    return w;
}

PendingWrite PendingWrite::toStatus(TodoTriageStatus value)
{
    PendingWrite w;
    w.kind = Kind::Status;
    w.status = value;
    return w;
}

PendingWrite PendingWrite::toCategory(std::optional<QString> value)
{
    PendingWrite w;
    w.kind = Kind::Category;
    w.category = std::move(value);
    return w;
}

std::optional<QString> PendingWrite::successMessage() const
{
    switch (kind) {
    case Kind::Urgency:
        if (!urgency) return QStringLiteral("중요도를 지웠어요");
        return *urgency == TodoUrgency::Urgent ? QStringLiteral("긴급으로 바꿨어요") : QStringLiteral("중요로 바꿨어요");
    case Kind::Due:
        switch (dueChoice.kind) {
        case DueChoice::Kind::At: return std::nullopt;
        case DueChoice::Kind::Today: return QStringLiteral("오늘 마감으로 바꿨어요");
        case DueChoice::Kind::Tomorrow: return QStringLiteral("내일 마감으로 바꿨어요");
        case DueChoice::Kind::Clear: return QStringLiteral("마감을 지웠어요");
        }
        return std::nullopt;
    case Kind::Active:
        if (!flag) return QStringLiteral("지금 집중에서 뺐어요");
        return clearCategory ? QStringLiteral("카테고리에서 빼고 지금 집중에 넣었어요") : QStringLiteral("지금 집중에 넣었어요");
    case Kind::Completed:
    case Kind::Status:
    case Kind::Category:
        return std::nullopt;
    }
    return std::nullopt;
}

QString PendingWrite::rollbackMessage() const
{
    switch (kind) {
    case Kind::Completed: return QStringLiteral("완료 표시를 저장하지 못했어요. 되돌렸어요.");
    case Kind::Urgency: return QStringLiteral("중요도를 저장하지 못했어요. 되돌렸어요.");
    case Kind::Due: return QStringLiteral("마감을 저장하지 못했어요. 되돌렸어요.");
    case Kind::Active: return QStringLiteral("지금 집중 표시를 저장하지 못했어요. 되돌렸어요.");
    case Kind::Status: return QStringLiteral("옮기지 못했어요. 되돌렸어요.");
    case Kind::Category: return QStringLiteral("카테고리를 저장하지 못했어요. 되돌렸어요.");
    }
    return {};
}

void PendingWrite::apply(Todo& todo) const
{
    switch (kind) {
    case Kind::Completed: todo.isCompleted = flag; break;
    case Kind::Urgency: todo.urgency = urgency; break;
    case Kind::Due: todo.dueDate = dueDate; break;
    case Kind::Active:
        todo.isActive = flag;
        if (clearCategory) todo.category.reset();
        if (position) todo.position = position;
        break;
    case Kind::Status: todo.status = toWire(status); break;
    case Kind::Category: todo.category = category; break;
    }
}

// --- local patches ---------------------------------------------------------------------------

void PlanViewModel::patchEverywhere(const QUuid& id, const std::function<void(Todo&)>& change)
{
    const auto patchFirst = [&](QList<Todo>& list) {
        for (Todo& t : list) {
            if (t.id == id) {
                change(t);
                return;
            }
        }
    };
    QList<Todo> todos = m_todos;
    patchFirst(todos);
    setTodos(std::move(todos));
    if (const PlanSections* current = m_state.value()) {
        PlanSections sections = *current;
        patchFirst(sections.briefingPlan);
        patchFirst(sections.remaining);
        patchFirst(sections.completed);
        patchFirst(sections.focus);
        setState(LoadState<PlanSections>::loaded(std::move(sections)));
    }
}

void PlanViewModel::applyOptimistic(const PendingWrite& write, const QUuid& id)
{
    patchEverywhere(id, [&](Todo& t) { write.apply(t); });
}

void PlanViewModel::mutateLocally(const QUuid& id, const std::function<void(Todo&)>& change)
{
    patchEverywhere(id, change);
}

void PlanViewModel::replaceTodo(const Todo& todo)
{
    patchEverywhere(todo.id, [&](Todo& t) { t = todo; });
}

void PlanViewModel::clearLocalCategory(const QUuid& id)
{
    patchEverywhere(id, [](Todo& t) { t.category.reset(); });
}

void PlanViewModel::setStatusLocally(const QUuid& id, TodoTriageStatus status)
{
    patchEverywhere(id, [&](Todo& t) {
        t.isCompleted = false;
        t.status = toWire(status);
    });
}

void PlanViewModel::removeTodoLocally(const QUuid& id)
{
    const auto drop = [&](QList<Todo>& list) { list.removeIf([&](const Todo& t) { return t.id == id; }); };
    QList<Todo> todos = m_todos;
    drop(todos);
    setTodos(std::move(todos));
    QHash<QUuid, PendingWrite> failed = m_failedWrites;
    failed.remove(id);
    setFailedWrites(std::move(failed));
    QHash<QUuid, WaitingWrites> waiting = m_waitingWrites;
    waiting.remove(id);
    setWaitingWrites(std::move(waiting));
    if (const PlanSections* current = m_state.value()) {
        PlanSections sections = *current;
        drop(sections.briefingPlan);
        drop(sections.remaining);
        drop(sections.completed);
        drop(sections.focus);
        setState(LoadState<PlanSections>::loaded(std::move(sections)));
    }
}

QList<Todo> PlanViewModel::displayedTodos() const
{
    if (m_pendingCompletionIds.isEmpty()) return m_todos;
    QList<Todo> out = m_todos;
    for (Todo& t : out)
        if (m_pendingCompletionIds.contains(t.id)) t.isCompleted = false;
    return out;
}

// --- sending ---------------------------------------------------------------------------------

QCoro::Task<Todo> PlanViewModel::sendWrite(PendingWrite write, QUuid id)
{
    switch (write.kind) {
    case PendingWrite::Kind::Completed: co_return co_await m_repository.setCompleted(id, write.flag);
    case PendingWrite::Kind::Urgency: co_return co_await m_repository.setUrgency(id, write.urgency);
    case PendingWrite::Kind::Due: co_return co_await m_repository.setDueDate(id, write.dueDate);
    case PendingWrite::Kind::Active:
        co_return co_await m_repository.setActive(id, write.flag, write.clearCategory, write.position);
    case PendingWrite::Kind::Status: {
        const QString status = toWire(write.status);
        co_return co_await m_repository.setStatus(id, status, m_clock.now());
    }
    case PendingWrite::Kind::Category: co_return co_await m_repository.setCategory(id, write.category);
    }
    throw std::logic_error("unknown write");
}

QCoro::Task<void> PlanViewModel::wait(double seconds)
{
    const auto duration = std::chrono::milliseconds(std::llround(seconds * 1000));
    co_await m_sleep(duration);
}

QCoro::Task<Todo> PlanViewModel::sendWithRetry(PendingWrite write, Todo todo, bool stopWhenOffline)
{
    QPointer<PlanViewModel> self(this);
    const QList<double> delays = m_retryDelays;
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await sendWrite(write, todo.id);
        } catch (...) {
            failure = std::current_exception();
        }
        const TodoWriteFailureKind kind = todoWriteFailureKind(failure);
        // A lost sign-in or a row deleted elsewhere will not pass by waiting.
        if (kind == TodoWriteFailureKind::SessionLost || kind == TodoWriteFailureKind::Gone || attempt >= delays.size())
            std::rethrow_exception(failure);
        if (stopWhenOffline && kind == TodoWriteFailureKind::Offline) std::rethrow_exception(failure);
        co_await wait(delays[attempt]);
        if (!self) std::rethrow_exception(failure);
    }
}

QCoro::Task<void> PlanViewModel::performWrite(PendingWrite write, Todo todo)
{
    if (m_inFlight.contains(todo.id)) co_return;
    QPointer<PlanViewModel> self(this);
    const QUuid id = todo.id;
    if (m_waitingWrites.contains(id)) {
        // Behind the changes already waiting, so the backend gets them in the order made.
        applyOptimistic(write, id);
        keepWaiting(todo, write);
        co_await sendWaitingFor(id);
        co_return;
    }
    QSet<QUuid> flying = m_inFlight;
    flying.insert(id);
    setInFlight(std::move(flying));
    QHash<QUuid, PendingWrite> failed = m_failedWrites;
    failed.remove(id);
    setFailedWrites(std::move(failed));
    applyOptimistic(write, id);

    std::exception_ptr failure;
    std::optional<Todo> stored;
    try {
        stored = co_await sendWithRetry(write, todo, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;

    if (stored) {
        replaceTodo(*stored);
        announceSaved(*stored);
        setOfflineNotice(std::nullopt);
        if (const auto message = write.successMessage()) setToast(*message);
        const bool completedWithReminder = write.kind == PendingWrite::Kind::Completed && write.flag
            && todo.reminderOffset.has_value() && m_hasPhone;
        if (completedWithReminder && !m_hasShownReminderHint) {
            m_hasShownReminderHint = true;
            assign(m_reminderHintTodoId, std::optional<QUuid>(id), &PlanViewModel::reminderHintTodoIdChanged);
        }
    } else if (todoWriteFailureKind(failure) == TodoWriteFailureKind::Offline) {
        // The user's change stands; it goes out when the backend answers again.
        keepWaiting(todo, write);
        setOfflineNotice(offlineWords());
        setToast(waitingText);
    } else {
        replaceTodo(todo);
        reportWriteFailure(failure, id, write.rollbackMessage());
        // A row that is gone is not worth sending again.
        if (todoWriteFailureKind(failure) != TodoWriteFailureKind::Gone) {
            QHash<QUuid, PendingWrite> kept = m_failedWrites;
            kept.insert(id, write);
            setFailedWrites(std::move(kept));
        }
    }
    QSet<QUuid> remaining = m_inFlight;
    remaining.remove(id);
    setInFlight(std::move(remaining));
    if (stored && !m_waitingWrites.isEmpty()) co_await sendWaitingWrites();
}

void PlanViewModel::keepWaiting(const Todo& stored, const PendingWrite& write)
{
    QHash<QUuid, WaitingWrites> waiting = m_waitingWrites;
    auto entry = waiting.find(stored.id);
    if (entry == waiting.end()) entry = waiting.insert(stored.id, WaitingWrites{stored, {}});
    // A later change of the same kind supersedes the earlier one.
    entry->writes.removeIf([&](const PendingWrite& w) { return w.kind == write.kind; });
    entry->writes.append(write);
    setWaitingWrites(std::move(waiting));
}

QCoro::Task<void> PlanViewModel::sendWaitingWrites()
{
    QPointer<PlanViewModel> self(this);
    const QList<QUuid> ids = m_waitingWrites.keys();
    for (const QUuid& id : ids) {
        const bool reached = co_await sendWaitingFor(id);
        if (!self || !reached) co_return;
    }
}

QCoro::Task<bool> PlanViewModel::sendWaitingFor(QUuid id)
{
    if (m_inFlight.contains(id)) co_return true;
    QPointer<PlanViewModel> self(this);
    addInFlight(id);
    bool reached = true;
    while (m_waitingWrites.contains(id)) {
        const PendingWrite write = m_waitingWrites.value(id).writes.first();
        std::exception_ptr failure;
        std::optional<Todo> stored;
        try {
            stored = co_await sendWrite(write, id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return false;
        QHash<QUuid, WaitingWrites> waiting = m_waitingWrites;
        const auto entry = waiting.find(id);
        if (entry == waiting.end()) break; // signed out or deleted meanwhile
        if (stored) {
            entry->stored = *stored;
            entry->writes.removeFirst();
            Todo shown = *stored;
            for (const PendingWrite& later : entry->writes) later.apply(shown);
            if (entry->writes.isEmpty()) waiting.erase(entry);
            setWaitingWrites(std::move(waiting));
            replaceTodo(shown);
            announceSaved(*stored);
            setOfflineNotice(std::nullopt);
            continue;
        }
        const TodoWriteFailureKind kind = todoWriteFailureKind(failure);
        if (kind == TodoWriteFailureKind::Offline || kind == TodoWriteFailureKind::SessionLost) {
            // Kept for the next try; a new sign-in or the backend's return sends them.
            reached = false;
            if (kind == TodoWriteFailureKind::Offline)
                setOfflineNotice(offlineWords());
            else
                setSessionNotice(sessionLostText);
            break;
        }
        // Refused: the row goes back to what the backend holds and this change may be resent.
        const Todo backendRow = entry->stored;
        waiting.erase(entry);
        setWaitingWrites(std::move(waiting));
        replaceTodo(backendRow);
        reportWriteFailure(failure, id, write.rollbackMessage());
        if (kind != TodoWriteFailureKind::Gone) {
            QHash<QUuid, PendingWrite> kept = m_failedWrites;
            kept.insert(id, write);
            setFailedWrites(std::move(kept));
        }
        break;
    }
    dropInFlight(id);
    rebuildSections();
    co_return reached;
}

void PlanViewModel::retryFailedWrite(const QUuid& id)
{
    spawn(retryFailedWriteTask(id));
}

QCoro::Task<void> PlanViewModel::retryFailedWriteTask(QUuid id)
{
    if (m_waitingWrites.contains(id)) {
        co_await sendWaitingFor(id);
        co_return;
    }
    const auto write = m_failedWrites.constFind(id);
    if (write == m_failedWrites.constEnd()) co_return;
    const auto todo = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == id; });
    if (todo == m_todos.end()) co_return;
    const PendingWrite pending = *write;
    const Todo current = *todo;
    co_await performWrite(pending, current);
}

void PlanViewModel::reportWriteFailure(const std::exception_ptr& error, std::optional<QUuid> todoId,
                                       const QString& message)
{
    switch (todoWriteFailureKind(error)) {
    case TodoWriteFailureKind::SessionLost:
        setSessionNotice(sessionLostText);
        setToast(std::nullopt);
        break;
    case TodoWriteFailureKind::Gone:
        if (todoId) removeTodoLocally(*todoId);
        setToast(goneWords());
        break;
    case TodoWriteFailureKind::Offline:
        setOfflineNotice(offlineWords());
        setToast(message);
        break;
    case TodoWriteFailureKind::Other:
        setToast(message);
        break;
    }
}

} // namespace corvel
