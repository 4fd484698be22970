#include "plan/PlanViewModel.h"

#include "core/Blanks.h"
#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "todos/NewTodoDraft.h"
#include "todos/TodoListRepository.h"

#include <QTimeZone>

namespace corvel {

std::optional<QDateTime> PlanViewModel::dueDate(const DueChoice& choice, const QDateTime& now)
{
    switch (choice.kind) {
    case DueChoice::Kind::At: return choice.date;
    case DueChoice::Kind::Clear: return std::nullopt;
    case DueChoice::Kind::Today:
    case DueChoice::Kind::Tomorrow: {
        QDate day = now.toTimeZone(kstTimeZone()).date();
        if (choice.kind == DueChoice::Kind::Tomorrow) day = day.addDays(1);
        return QDateTime(day, QTime(23, 59), kstTimeZone()).toUTC();
    }
    }
    return std::nullopt;
}

void PlanViewModel::setDeleteRequest(std::optional<Todo> todo)
{
    assign(m_deleteRequest, std::move(todo), &PlanViewModel::deleteRequestChanged);
}

void PlanViewModel::setDraftTitle(const QString& title)
{
    assign(m_draftTitle, title, &PlanViewModel::draftTitleChanged);
}

QCoro::Task<void> PlanViewModel::toggleCompleted(Todo todo)
{
    QPointer<PlanViewModel> self(this);
    const bool wasCompleted = todo.isCompleted;
    const QUuid id = todo.id;
    if (!wasCompleted) {
        QSet<QUuid> pending = m_pendingCompletionIds;
        pending.insert(id);
        setPendingCompletionIds(pending);
    }
    const PendingWrite write = PendingWrite::completed(!wasCompleted);
    co_await performWrite(write, todo);
    if (!self || wasCompleted) co_return;

    const auto found = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == id; });
    const auto settle = [this, id] {
        QSet<QUuid> pending = m_pendingCompletionIds;
        pending.remove(id);
        setPendingCompletionIds(pending);
    };
    if (found == m_todos.end() || !found->isCompleted) {
        settle();
        co_return;
    }
    setUndoableCompletion(todo);
    setToast(m_waitingWrites.contains(id) ? QStringLiteral("완료했어요. ") + waitingText : QStringLiteral("완료했어요"));
    // The row stays in place a moment before it leaves the open list, unless motion is reduced.
    if (!reduceMotion()) {
        co_await m_sleep(std::chrono::milliseconds(600));
        if (!self) co_return;
    }
    settle();
    rebuildSections();
}

QCoro::Task<void> PlanViewModel::setDue(DueChoice choice, Todo todo)
{
    if (isDueLockedByReminder(todo)) {
        setToast(QStringLiteral("알림이 걸려 있어 마감은 폰에서 바꿔주세요."));
        co_return;
    }
    const PendingWrite write = PendingWrite::due(choice, dueDate(choice, m_now));
    co_await performWrite(write, todo);
}

void PlanViewModel::requestDelete(const Todo& todo)
{
    if (m_inFlight.contains(todo.id)) return;
    setDeleteRequest(todo);
}

QCoro::Task<void> PlanViewModel::deleteTodo(Todo todo)
{
    setDeleteRequest(std::nullopt);
    const QUuid id = todo.id;
    if (m_inFlight.contains(id)) co_return;
    QPointer<PlanViewModel> self(this);
    QSet<QUuid> flying = m_inFlight;
    flying.insert(id);
    setInFlight(std::move(flying));
    std::exception_ptr failure;
    try {
        co_await m_repository.deleteTodo(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        reportWriteFailure(failure, id, QStringLiteral("지우지 못했어요. 잠시 후 다시 시도해 주세요."));
    } else {
        removeTodoLocally(id);
        announceDeleted(id);
        setToast(QStringLiteral("할일을 지웠어요"));
    }
    QSet<QUuid> remaining = m_inFlight;
    remaining.remove(id);
    setInFlight(std::move(remaining));
}

QCoro::Task<void> PlanViewModel::toggleFocus(Todo todo)
{
    QPointer<PlanViewModel> self(this);
    const bool on = !todo.isActive;
    // A to-do that enters the focus list leaves its category.
    const PendingWrite write = on ? PendingWrite::active(true, todo.category.has_value(),
                                                         FocusOrder::nextPosition(m_todos, todo.id, m_now))
                                  : PendingWrite::active(false, false, std::nullopt);
    co_await performWrite(write, todo);
    if (!self) co_return;
    rebuildSections();
}

QCoro::Task<void> PlanViewModel::moveFocus(Todo todo, int index)
{
    const PlanSections* sections = m_state.value();
    if (!sections) co_return;
    QList<Todo> order = sections->focus;
    const auto at = std::find_if(order.begin(), order.end(), [&](const Todo& t) { return t.id == todo.id; });
    if (at == order.end()) co_return;
    const qsizetype from = at - order.begin();
    const qsizetype to = std::clamp<qsizetype>(index, 0, order.size() - 1);
    if (from == to) co_return;
    order.move(from, to);
    const QList<FocusOrder::PositionWrite> writes = FocusOrder::positionWrites(order);
    if (writes.isEmpty()) co_return;

    QPointer<PlanViewModel> self(this);
    // Only the positions this move wrote go back on failure, so changes made meanwhile stay.
    QHash<QUuid, std::optional<double>> before;
    for (const Todo& t : m_todos) before.insert(t.id, t.position);
    for (const auto& write : writes) mutateLocally(write.id, [&](Todo& t) { t.position = write.position; });
    rebuildSections();
    for (const auto& write : writes) {
        std::exception_ptr failure;
        try {
            const Todo stored = co_await m_repository.setPosition(write.id, write.position);
            if (!self) co_return;
            replaceTodo(stored);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) {
            for (const auto& undo : writes)
                mutateLocally(undo.id, [&](Todo& t) { t.position = before.value(undo.id); });
            rebuildSections();
            reportWriteFailure(failure, std::nullopt, QStringLiteral("순서를 저장하지 못했어요. 되돌렸어요."));
            co_return;
        }
    }
    rebuildSections();
}

QCoro::Task<void> PlanViewModel::submitQuickAdd()
{
    const QString title = oneLine(m_draftTitle);
    if (title.isEmpty() || m_isAdding) co_return;
    QPointer<PlanViewModel> self(this);
    assign(m_isAdding, true, &PlanViewModel::isAddingChanged);
    const NewTodoDraft draft = NewTodoDraft::starting(title, m_clock.now());
    std::exception_ptr failure;
    std::optional<Todo> created;
    try {
        created = co_await m_repository.create(draft, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (created) {
        setDraftTitle(QString());
        upsertLocally(*created);
        announceSaved(*created);
        setToast(QStringLiteral("할일을 추가했어요"));
        spawn(autoCategorize(true));
    } else {
        reportWriteFailure(failure, std::nullopt, QStringLiteral("못 보냈어요. 다시 Enter 눌러 주세요."));
    }
    assign(m_isAdding, false, &PlanViewModel::isAddingChanged);
}

} // namespace corvel
