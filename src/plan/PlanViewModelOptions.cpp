#include "plan/PlanViewModel.h"

#include "core/Blanks.h"
#include "backend/FocusSessionState.h"
#include "core/Task.h"
#include "goals/data/GoalsRepository.h"
#include "todos/TodoCategoriesRepository.h"

namespace corvel {

QCoro::Task<void> PlanViewModel::loadCategories()
{
    if (!m_session.isSignedIn()) {
        setCategories({});
        co_return;
    }
    QPointer<PlanViewModel> self(this);
    QStringList names;
    try {
        names = co_await m_categoriesRepository.fetchCategoryNames();
    } catch (...) {
        names.clear();
    }
    if (!self) co_return;
    setCategories(names);
    if (!m_categories.isEmpty()) spawn(autoCategorize(false));
    if (m_selectedCategory && !m_categories.contains(*m_selectedCategory)) {
        m_selectedCategory.reset();
        Q_EMIT filtersChanged();
        rebuildSections();
        pruneSelection();
    }
}

QCoro::Task<void> PlanViewModel::loadGoalTitles()
{
    if (!m_goalsRepository || !m_session.isSignedIn()) {
        assign(m_goalTitles, QHash<QUuid, QString>(), &PlanViewModel::goalTitlesChanged);
        co_return;
    }
    QPointer<PlanViewModel> self(this);
    QList<Goal> goals;
    try {
        goals = co_await m_goalsRepository->listActiveGoals();
    } catch (...) {
        co_return; // the previous titles stay
    }
    if (!self) co_return;
    QHash<QUuid, QString> titles;
    for (const Goal& goal : goals)
        if (!titles.contains(goal.id)) titles.insert(goal.id, goal.title);
    titles.removeIf([](const auto& entry) { return entry.value().isEmpty(); });
    assign(m_goalTitles, std::move(titles), &PlanViewModel::goalTitlesChanged);
}

void PlanViewModel::openEditor(const Todo& todo)
{
    if (!m_editingTodo) {
        setEditingTodo(todo);
        return;
    }
    if (m_editingTodo->id == todo.id) return;
    assign(m_pendingEdit, std::optional<Todo>(todo), &PlanViewModel::pendingEditChanged);
}

void PlanViewModel::closeEditor()
{
    setEditingTodo(std::nullopt);
    if (m_pendingEdit) {
        const Todo next = *m_pendingEdit;
        assign(m_pendingEdit, std::optional<Todo>(), &PlanViewModel::pendingEditChanged);
        setEditingTodo(next);
    }
}

void PlanViewModel::presentAdd(const QString& prefillTitle)
{
    m_addPrefillTitle = oneLine(prefillTitle);
    m_isPresentingAdd = true;
    Q_EMIT addSheetChanged();
}

void PlanViewModel::addSheetCreated(const Todo& todo)
{
    setDraftTitle(QString());
    upsertLocally(todo);
    announceSaved(todo);
    setToast(QStringLiteral("할일을 추가했어요"));
    addSheetClosed();
    spawn(autoCategorize(true));
}

void PlanViewModel::addSheetClosed()
{
    if (!m_isPresentingAdd && m_addPrefillTitle.isEmpty()) return;
    m_isPresentingAdd = false;
    m_addPrefillTitle.clear();
    Q_EMIT addSheetChanged();
}

void PlanViewModel::editSheetSaved(const Todo& updated, std::optional<Todo> before)
{
    replaceTodo(updated);
    announceSaved(updated);
    QHash<QUuid, PendingWrite> failed = m_failedWrites;
    failed.remove(updated.id);
    setFailedWrites(std::move(failed));
    setToast(QStringLiteral("저장했어요"));
    closeEditor();
    if (before) spawn(syncDayPlanAfterDueChange(*before, updated));
}

void PlanViewModel::editSheetDeleted(const QUuid& id, const QString& message)
{
    removeTodoLocally(id);
    announceDeleted(id);
    setToast(message);
    closeEditor();
}

} // namespace corvel
