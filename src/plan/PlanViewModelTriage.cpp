#include "plan/PlanViewModel.h"

#include "ai/TodoAutoCategorizer.h"
#include "ai/TodoCategorySuggestionClient.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "todos/TodoListRepository.h"

namespace corvel {

namespace {

const QString lastShownKey = QStringLiteral("focus.triageCard.lastShown");
const QString lastDismissedKey = QStringLiteral("focus.triageCard.lastDismissed");
constexpr qint64 afterDismissal = 432'000; // 5 days
constexpr qint64 afterShown = 302'400;     // 3.5 days
constexpr qint64 categorizeInterval = 1'800;

PlanViewModel::PendingWrite pendingFor(const PlanBoardMove::Write& write)
{
    return write.kind == PlanBoardMove::Write::Kind::Completed ? PlanViewModel::PendingWrite::completed(write.completed)
                                                               : PlanViewModel::PendingWrite::toStatus(write.status);
}

} // namespace

void PlanViewModel::addInFlight(const QUuid& id)
{
    QSet<QUuid> flying = m_inFlight;
    flying.insert(id);
    setInFlight(std::move(flying));
}

void PlanViewModel::dropInFlight(const QUuid& id)
{
    QSet<QUuid> flying = m_inFlight;
    flying.remove(id);
    setInFlight(std::move(flying));
}

std::optional<Todo> PlanViewModel::findTodo(const QUuid& id) const
{
    for (const Todo& t : m_todos)
        if (t.id == id) return t;
    return std::nullopt;
}

void PlanViewModel::setTriageSuggestion(std::optional<TriageSuggestion> suggestion)
{
    assign(m_triageSuggestion, std::move(suggestion), &PlanViewModel::triageChanged);
}

// --- status moves ----------------------------------------------------------------------------

QCoro::Task<void> PlanViewModel::move(Todo todo, std::optional<TodoTriageStatus> destination)
{
    const QList<PlanBoardMove::Write> writes = PlanBoardMove::writes(todo, destination);
    if (writes.isEmpty() || m_inFlight.contains(todo.id)) co_return;
    QPointer<PlanViewModel> self(this);
    const QUuid id = todo.id;
    addInFlight(id);
    QHash<QUuid, PendingWrite> failed = m_failedWrites;
    failed.remove(id);
    setFailedWrites(std::move(failed));
    mutateLocally(id, [&](Todo& t) { PlanBoardMove::apply(destination, t); });

    std::exception_ptr failure;
    for (const PlanBoardMove::Write& write : writes) {
        try {
            const Todo stored = co_await sendWithRetry(pendingFor(write), todo);
            if (!self) co_return;
            replaceTodo(stored);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) break;
    }
    if (failure) {
        replaceTodo(todo);
        reportWriteFailure(failure, id, QStringLiteral("옮기지 못했어요. 되돌렸어요."));
    } else {
        announceMove({UndoableMove::Item{id, todo}}, destination);
    }
    dropInFlight(id);
}

// --- triage card -----------------------------------------------------------------------------

void PlanViewModel::evaluateTriageCard()
{
    if (m_triageSuggestion || m_isApplyingTriage) return;
    const QDateTime now = m_now;
    if (const auto dismissed = m_defaults.date(lastDismissedKey); dismissed && dismissed->secsTo(now) < afterDismissal)
        return;
    if (const auto shown = m_defaults.date(lastShownKey); shown && shown->secsTo(now) < afterShown) return;
    auto suggestion = TriageSuggestion::make(m_todos, now);
    if (!suggestion) return;
    setTriageSuggestion(std::move(suggestion));
    m_defaults.setDate(lastShownKey, now);
}

void PlanViewModel::dismissTriageSuggestion()
{
    setTriageSuggestion(std::nullopt);
    m_defaults.setDate(lastDismissedKey, m_now);
}

QCoro::Task<void> PlanViewModel::applyTriageSuggestion(Todo todo)
{
    if (!m_triageSuggestion) co_return;
    const TodoTriageStatus destination = m_triageSuggestion->destination();
    const std::optional<Todo> current = findTodo(todo.id);
    if (!current) co_return;
    QPointer<PlanViewModel> self(this);
    co_await move(*current, destination);
    if (!self) co_return;
    // The card as it is now: another row may have left it, or it was dismissed, meanwhile.
    if (!m_triageSuggestion) co_return;
    TriageSuggestion rest = *m_triageSuggestion;
    rest.todos.removeIf([&](const Todo& t) { return t.id == todo.id; });
    setTriageSuggestion(rest.todos.isEmpty() ? std::nullopt : std::optional<TriageSuggestion>(rest));
}

QCoro::Task<void> PlanViewModel::applyAllTriageSuggestions()
{
    if (!m_triageSuggestion || m_isApplyingTriage) co_return;
    QPointer<PlanViewModel> self(this);
    const TriageSuggestion card = *m_triageSuggestion;
    const TodoTriageStatus destination = card.destination();
    assign(m_isApplyingTriage, true, &PlanViewModel::triageChanged);

    QList<UndoableMove::Item> moved;
    int failed = 0;
    for (const Todo& listed : card.todos) {
        const std::optional<Todo> current = findTodo(listed.id);
        if (!current || m_inFlight.contains(listed.id)) continue;
        const QList<PlanBoardMove::Write> writes = PlanBoardMove::writes(*current, destination);
        if (writes.isEmpty()) continue;
        const Todo before = *current;
        addInFlight(before.id);
        setStatusLocally(before.id, destination);
        bool ok = true;
        for (const PlanBoardMove::Write& write : writes) {
            try {
                const Todo stored = co_await sendWithRetry(pendingFor(write), before);
                if (!self) co_return;
                replaceTodo(stored);
            } catch (...) {
                ok = false;
            }
            if (!self) co_return;
            if (!ok) break;
        }
        if (ok) {
            moved.append({before.id, before});
        } else {
            replaceTodo(before);
            ++failed;
        }
        dropInFlight(before.id);
    }

    setTriageSuggestion(std::nullopt);
    if (!moved.isEmpty()) announceMove(moved, destination);
    if (failed > 0) {
        setUndoableMove(std::nullopt);
        setToast(QString::number(card.todos.size()) + QStringLiteral("개 중 ") + QString::number(failed)
                 + QStringLiteral("개는 옮기지 못했어요"));
    }
    assign(m_isApplyingTriage, false, &PlanViewModel::triageChanged);
}

// --- automatic categories --------------------------------------------------------------------

QCoro::Task<void> PlanViewModel::autoCategorize(bool force)
{
    // Two runs at once would each store the memory they read at their start and drop the other's
    // entries; a request during a run therefore waits for it and then starts over.
    if (m_isCategorizing) {
        m_categorizeAgain = m_categorizeAgain.value_or(false) || force;
        co_return;
    }
    QPointer<PlanViewModel> self(this);
    m_isCategorizing = true;
    std::optional<bool> next = force;
    while (next) {
        m_categorizeAgain.reset();
        co_await runAutoCategorize(*next);
        if (!self) co_return;
        next = m_categorizeAgain;
    }
    m_isCategorizing = false;
}

QCoro::Task<void> PlanViewModel::runAutoCategorize(bool force)
{
    if (!m_categoryClient || !m_session.isSignedIn() || m_categories.isEmpty()) co_return;
    const QDateTime now = m_clock.now();
    if (!force && m_lastAutoCategorizedAt && m_lastAutoCategorizedAt->secsTo(now) < categorizeInterval) co_return;

    QVariantMap memory;
    const QHash<QString, QString> stored = autoCategoryAssignments();
    for (auto it = stored.begin(); it != stored.end(); ++it) memory.insert(it.key(), it.value());
    QList<Todo> open;
    for (const Todo& todo : m_todos)
        if (!todo.isActive) open.append(todo);
    const QList<TodoAutoCategorizer::Item> items = TodoAutoCategorizer::candidates(open, memory);
    if (items.isEmpty()) co_return;
    // Set before the request, so a failed one also holds the next unforced run back.
    m_lastAutoCategorizedAt = now;

    QPointer<PlanViewModel> self(this);
    TodoAutoCategorizer::Assignments answer;
    try {
        answer = co_await m_categoryClient->suggestCategories(items, m_categories);
    } catch (...) {
        co_return; // shown nowhere; a later trigger tries again
    }
    if (!self) co_return;

    for (const TodoAutoCategorizer::Item& item : items)
        if (!answer.contains(item.id)) memory.insert(canonicalUuidText(item.id), QString());
    m_defaults.setDictionary(QLatin1String(autoCategoryKey), memory);

    QList<QUuid> applied;
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        const QUuid id = it.key();
        const std::optional<Todo> todo = findTodo(id);
        if (!todo) continue;
        // The user's own choice made while the request ran wins.
        const bool busy = (todo->category && !todo->category->isEmpty()) || todo->isActive || m_inFlight.contains(id)
            || (m_editingTodo && m_editingTodo->id == id);
        if (busy) continue;
        const QString name = it.value();
        std::optional<Todo> written;
        try {
            written = co_await m_repository.setCategory(id, name);
        } catch (...) {
            written.reset();
        }
        if (!self) co_return;
        if (!written) continue;
        replaceTodo(*written);
        memory.insert(canonicalUuidText(id), name);
        applied.append(id);
    }
    if (applied.isEmpty()) co_return;
    m_defaults.setDictionary(QLatin1String(autoCategoryKey), memory);
    rebuildSections();
    const QString message = QStringLiteral("✨ ") + QString::number(applied.size())
        + QStringLiteral("개를 카테고리에 나눠 담았어요");
    setUndoableCategorize(UndoableCategorize{message, applied});
    setToast(message);
}

} // namespace corvel
