#include "plan/PlanViewModel.h"

#include "core/Blanks.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"

#include <algorithm>

namespace corvel {

namespace {

const QString uncategorisedName = QStringLiteral("미지정");

bool isOpenOnToday(const Todo& todo)
{
    return !todo.isCompleted && (!todo.status || *todo.status == QLatin1String("active"));
}

// Absent counts as active; an unknown text matches no status.
std::optional<TodoTriageStatus> currentStatus(const Todo& todo)
{
    if (!todo.status) return TodoTriageStatus::Active;
    return todoTriageStatusFromWire(*todo.status);
}

} // namespace

// --- PlanBoardMove ---------------------------------------------------------------------------

QList<PlanBoardMove::Write> PlanBoardMove::writes(const Todo& todo, std::optional<TodoTriageStatus> destination)
{
    if (!destination) {
        if (todo.isCompleted) return {};
        return {Write::toCompleted(true)};
    }
    QList<Write> out;
    if (todo.isCompleted) out.append(Write::toCompleted(false));
    if (currentStatus(todo) != destination) out.append(Write::toStatus(*destination));
    return out;
}

QString PlanBoardMove::message(std::optional<TodoTriageStatus> destination, int count)
{
    const QString n = QString::number(count);
    if (!destination) return n + QStringLiteral("개를 완료했어요");
    switch (*destination) {
    case TodoTriageStatus::Active: return n + QStringLiteral("개를 오늘 할 일로 되돌렸어요");
    case TodoTriageStatus::Someday: return n + QStringLiteral("개를 나중에로 옮겨뒀어요");
    case TodoTriageStatus::Released: return n + QStringLiteral("개를 덜어냈어요 · 안 함에 담겼어요");
    }
    return {};
}

void PlanBoardMove::apply(std::optional<TodoTriageStatus> destination, Todo& todo)
{
    if (!destination) {
        todo.isCompleted = true;
        return;
    }
    todo.isCompleted = false;
    todo.status = toWire(*destination);
}

void PlanViewModel::UndoableMove::Item::restore(Todo& todo) const
{
    todo.isCompleted = previous.isCompleted;
    todo.status = previous.status;
}

// --- columns ---------------------------------------------------------------------------------

QList<PlanBoardColumn> PlanViewModel::boardColumns() const
{
    const QList<Todo> shown = displayedTodos();
    QList<Todo> open;
    for (const Todo& todo : shown)
        if (isOpenOnToday(todo)) open.append(todo);

    QList<PlanBoardColumn> columns;
    columns.append({QStringLiteral("focus"), QStringLiteral("지금 집중"), FocusOrder::focusTodos(open),
                    PlanBoardColumn::Kind::Focus, std::nullopt});

    QHash<QString, QList<Todo>> groups;
    QList<Todo> uncategorised;
    for (const Todo& todo : open) {
        if (todo.isActive) continue;
        if (todo.category && !todo.category->isEmpty())
            groups[*todo.category].append(todo);
        else
            uncategorised.append(todo);
    }
    QStringList names = m_categories;
    QStringList extra;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (!m_categories.contains(it.key())) extra.append(it.key());
    std::sort(extra.begin(), extra.end());
    names.append(extra);
    for (const QString& name : names) {
        if (m_hiddenColumnNames.contains(name)) continue;
        columns.append({QStringLiteral("category:") + name, name, sortStandard(groups.value(name)),
                        PlanBoardColumn::Kind::Category, name});
    }
    columns.append({QStringLiteral("category:") + uncategorisedName, uncategorisedName, sortStandard(uncategorised),
                    PlanBoardColumn::Kind::Category, std::nullopt});

    QList<Todo> completed;
    for (const Todo& todo : shown)
        if (todo.isCompleted) completed.append(todo);
    columns.append({QStringLiteral("completed"), QStringLiteral("완료"),
                    sortTodosByLastChange(completed).mid(0, completedLimit), PlanBoardColumn::Kind::Completed,
                    std::nullopt});
    return columns;
}

QList<PlanBoardColumn> PlanViewModel::listColumns() const
{
    QList<PlanBoardColumn> columns = boardColumns();
    for (PlanBoardColumn& column : columns) {
        QList<Todo> kept;
        for (const Todo& todo : column.todos)
            if (passesListFilter(todo)) kept.append(todo);
        // Focus keeps its own order, the completed column its last-change order.
        if (column.kind == PlanBoardColumn::Kind::Category) kept = sorted(m_sort, kept);
        column.todos = kept;
    }
    if (m_sort == TodoListSort::Standard) return columns;
    // Newest or due first is one order over every category, so the list shows one section.
    QList<PlanBoardColumn> merged;
    PlanBoardColumn all{sortedSectionId, QStringLiteral("할일"), {}, PlanBoardColumn::Kind::Category, std::nullopt};
    for (PlanBoardColumn& column : columns) {
        if (column.kind != PlanBoardColumn::Kind::Category) continue;
        all.todos.append(column.todos);
    }
    all.todos = sorted(m_sort, all.todos);
    for (PlanBoardColumn& column : columns) {
        if (column.kind == PlanBoardColumn::Kind::Category) continue;
        if (column.kind == PlanBoardColumn::Kind::Completed) merged.append(all);
        merged.append(std::move(column));
    }
    return merged;
}

QList<HiddenColumnSummary> PlanViewModel::hiddenColumnSummaries() const
{
    if (m_hiddenColumnNames.isEmpty()) return {};
    QHash<QString, int> counts;
    for (const Todo& todo : displayedTodos())
        if (isOpenOnToday(todo) && !todo.isActive && todo.category && !todo.category->isEmpty())
            ++counts[*todo.category];
    QStringList names;
    for (const QString& name : m_categories)
        if (m_hiddenColumnNames.contains(name)) names.append(name);
    QStringList rest;
    for (const QString& name : m_hiddenColumnNames)
        if (!m_categories.contains(name)) rest.append(name);
    std::sort(rest.begin(), rest.end());
    names.append(rest);
    QList<HiddenColumnSummary> out;
    for (const QString& name : names) out.append({name, counts.value(name)});
    return out;
}

bool PlanViewModel::canMoveCategory(const QString& name, int offset) const
{
    const qsizetype i = m_categories.indexOf(name);
    if (i < 0) return false;
    const qsizetype j = i + offset;
    return j >= 0 && j < m_categories.size();
}

QCoro::Task<void> PlanViewModel::moveCategory(QString name, int offset)
{
    if (!canMoveCategory(name, offset)) co_return;
    QPointer<PlanViewModel> self(this);
    const QStringList before = m_categories;
    const qsizetype i = before.indexOf(name);
    QStringList moved = before;
    moved.swapItemsAt(i, i + offset);
    setCategories(moved);
    try {
        co_await m_repository.reorderCategories(moved);
    } catch (...) {
        if (!self) co_return;
        setCategories(before);
        setToast(QStringLiteral("칸 순서를 저장하지 못했어요"));
    }
}

QCoro::Task<void> PlanViewModel::renameCategory(QString oldName, QString newName)
{
    const QString name = oneLine(newName);
    if (name.isEmpty() || name == oldName) {
        setRenamingColumn(std::nullopt);
        co_return;
    }
    QPointer<PlanViewModel> self(this);
    int renamed = 0;
    std::exception_ptr failure;
    try {
        renamed = co_await m_repository.renameCategory(oldName, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        setToast(backendErrorMessage(failure, QStringLiteral("칸 이름을 바꾸지 못했어요. 잠시 후 다시 해 주세요.")));
        setRenamingColumn(std::nullopt);
        co_return;
    }
    if (m_hiddenColumnNames.contains(oldName)) {
        QSet<QString> hidden = m_hiddenColumnNames;
        hidden.remove(oldName);
        hidden.insert(name);
        setHiddenColumnNames(hidden);
        saveHiddenColumnNames();
    }
    if (m_selectedCategory == oldName) {
        m_selectedCategory = name;
        Q_EMIT filtersChanged();
    }
    // The new name takes the old one's place, so no stale empty column shows until the names reload.
    QStringList names = m_categories;
    const qsizetype at = names.indexOf(oldName);
    if (at >= 0) {
        if (names.contains(name))
            names.removeAt(at);
        else
            names[at] = name;
        setCategories(names);
    }
    setRenamingColumn(std::nullopt);
    co_await refresh(PlanRefreshTrigger::Requested);
    if (!self) co_return;
    const QString done = QStringLiteral("「") + name + QStringLiteral("」로 바꿨어요");
    setToast(renamed < 1 ? done : done + QStringLiteral(" · 할일 ") + QString::number(renamed) + QStringLiteral("개"));
}

QCoro::Task<void> PlanViewModel::moveToCategory(Todo todo, std::optional<QString> category)
{
    QPointer<PlanViewModel> self(this);
    if (todo.isActive) {
        const PendingWrite leaveFocus = PendingWrite::active(false, false, std::nullopt);
        co_await performWrite(leaveFocus, todo);
        if (!self) co_return;
        const auto now = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == todo.id; });
        if (now == m_todos.end() || now->isActive || now->category == category) co_return;
        const Todo current = *now;
        const PendingWrite write = PendingWrite::toCategory(category);
        co_await performWrite(write, current);
        co_return;
    }
    if (todo.category == category) co_return;
    const PendingWrite write = PendingWrite::toCategory(category);
    co_await performWrite(write, todo);
}

// --- undo ------------------------------------------------------------------------------------

void PlanViewModel::announceMove(const QList<UndoableMove::Item>& items, std::optional<TodoTriageStatus> destination)
{
    rebuildSections();
    QString message;
    if (items.size() == 1) {
        if (!destination)
            message = QStringLiteral("완료했어요");
        else if (*destination == TodoTriageStatus::Someday)
            message = QStringLiteral("나중에로 옮겨뒀어요");
        else if (*destination == TodoTriageStatus::Released)
            message = QStringLiteral("하나 덜어냈어요 · 안 함에 담겼어요");
        else
            message = QStringLiteral("오늘 할 일로 되돌렸어요");
    } else {
        message = PlanBoardMove::message(destination, static_cast<int>(items.size()));
    }
    if (destination == TodoTriageStatus::Active)
        setUndoableMove(std::nullopt);
    else
        setUndoableMove(UndoableMove{message, items});
    setToast(message);
}

std::optional<QString> PlanViewModel::toastUndoTitle() const
{
    if (!m_toast) return std::nullopt;
    if (m_undoableMove && m_undoableMove->message == *m_toast) return undoTitle;
    if (m_undoableCategorize && m_undoableCategorize->message == *m_toast) return undoTitle;
    if (m_toast->startsWith(QStringLiteral("완료했어요")) && m_undoableCompletion) return undoTitle;
    return std::nullopt;
}

QCoro::Task<void> PlanViewModel::undoLastAction()
{
    if (m_undoableMove && m_toast == m_undoableMove->message)
        co_await undoMove();
    else if (m_undoableCategorize && m_toast == m_undoableCategorize->message)
        co_await undoCategorize();
    else
        co_await undoCompletion();
}

QCoro::Task<void> PlanViewModel::undoMove()
{
    if (!m_undoableMove) co_return;
    const UndoableMove record = *m_undoableMove;
    setUndoableMove(std::nullopt);
    QPointer<PlanViewModel> self(this);
    int restored = 0;
    for (const UndoableMove::Item& item : record.items) {
        const auto found = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == item.id; });
        if (found == m_todos.end() || m_inFlight.contains(item.id)) continue;
        const Todo before = *found;

        QList<PendingWrite> writes;
        if (item.previous.isCompleted != before.isCompleted) writes.append(PendingWrite::completed(item.previous.isCompleted));
        const std::optional<TodoTriageStatus> previous = currentStatus(item.previous);
        if (previous && currentStatus(before) != previous) writes.append(PendingWrite::toStatus(*previous));
        if (writes.isEmpty()) {
            ++restored;
            continue;
        }

        QSet<QUuid> flying = m_inFlight;
        flying.insert(item.id);
        setInFlight(std::move(flying));
        mutateLocally(item.id, [&](Todo& t) { item.restore(t); });
        bool ok = true;
        for (const PendingWrite& write : writes) {
            try {
                const Todo stored = co_await sendWithRetry(write, before);
                if (!self) co_return;
                replaceTodo(stored);
            } catch (...) {
                if (!self) co_return;
                ok = false;
                break;
            }
        }
        if (!ok) replaceTodo(before);
        QSet<QUuid> remaining = m_inFlight;
        remaining.remove(item.id);
        setInFlight(std::move(remaining));
        if (ok) ++restored;
    }
    rebuildSections();
    setToast(restored == record.items.size() ? QStringLiteral("되돌렸어요")
                                             : QStringLiteral("일부는 되돌리지 못했어요. 잠시 후 다시 시도해 주세요."));
}

QCoro::Task<void> PlanViewModel::undoCategorize()
{
    if (!m_undoableCategorize) co_return;
    const UndoableCategorize record = *m_undoableCategorize;
    setUndoableCategorize(std::nullopt);
    QPointer<PlanViewModel> self(this);
    int failures = 0;
    for (const QUuid& id : record.ids) {
        const auto found = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == id; });
        if (found == m_todos.end() || !isAutoCategorized(*found) || m_inFlight.contains(id)) continue;
        const Todo before = *found;
        clearLocalCategory(id);
        try {
            const PendingWrite clear = PendingWrite::toCategory(std::nullopt);
            const Todo stored = co_await sendWithRetry(clear, before);
            if (!self) co_return;
            replaceTodo(stored);
        } catch (...) {
            if (!self) co_return;
            replaceTodo(before);
            ++failures;
        }
    }
    rebuildSections();
    setToast(failures == 0 ? QStringLiteral("되돌렸어요")
                           : QStringLiteral("일부는 되돌리지 못했어요. 잠시 후 다시 시도해 주세요."));
}

QCoro::Task<void> PlanViewModel::undoCompletion()
{
    if (!m_undoableCompletion) co_return;
    const Todo record = *m_undoableCompletion;
    setUndoableCompletion(std::nullopt);
    QSet<QUuid> pending = m_pendingCompletionIds;
    pending.remove(record.id);
    setPendingCompletionIds(pending);
    const auto found = std::find_if(m_todos.begin(), m_todos.end(), [&](const Todo& t) { return t.id == record.id; });
    if (found == m_todos.end() || !found->isCompleted) co_return;
    QPointer<PlanViewModel> self(this);
    const Todo current = *found;
    const PendingWrite reopen = PendingWrite::completed(false);
    co_await performWrite(reopen, current);
    if (!self) co_return;
    rebuildSections();
}

} // namespace corvel
