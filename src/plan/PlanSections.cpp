#include "plan/PlanSections.h"

#include "todos/FocusOrder.h"

#include <QSet>

namespace corvel {

QStringList PlanSections::trimmedTitles(const QStringList& planTitles)
{
    QStringList out;
    for (const QString& title : planTitles) {
        const QString trimmed = title.trimmed();
        if (!trimmed.isEmpty()) out.append(trimmed);
    }
    return out;
}

PlanSections PlanSections::build(const QList<Todo>& todos, const QStringList& planTitles, int completedLimit,
                                 TodoListSort sort)
{
    const QStringList titles = trimmedTitles(planTitles);
    const QSet<QString> titleSet(titles.begin(), titles.end());
    QList<Todo> plan, remaining, completed, focus;
    for (const Todo& todo : todos) {
        if (todo.status && *todo.status != QLatin1String("active")) continue;
        if (todo.isCompleted)
            completed.append(todo);
        else if (todo.isActive)
            focus.append(todo);
        else if (titleSet.contains(todo.title.trimmed()))
            plan.append(todo);
        else
            remaining.append(todo);
    }
    PlanSections sections;
    sections.briefingPlan = sorted(sort, plan);
    sections.remaining = sorted(sort, remaining);
    sections.completed = sortTodosByLastChange(completed).mid(0, completedLimit);
    sections.focus = FocusOrder::focusTodos(focus);
    return sections;
}

} // namespace corvel
