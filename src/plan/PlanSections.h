#pragma once

#include "todos/Todo.h"
#include "todos/TodoListSort.h"

#include <QList>
#include <QStringList>

namespace corvel {

// The plan page's four lists, derived from the to-do list.
struct PlanSections {
    QList<Todo> briefingPlan;
    QList<Todo> remaining;
    QList<Todo> completed;
    QList<Todo> focus;

    bool operator==(const PlanSections&) const = default;

    static PlanSections empty() { return {}; }

    // Someday and released to-dos go nowhere; each other to-do into exactly one list: completed,
    // focus, the briefing's plan (by trimmed title), else remaining.
    static PlanSections build(const QList<Todo>& todos, const QStringList& planTitles, int completedLimit,
                              TodoListSort sort);
    // The plan titles as the buckets compare them: trimmed, blanks dropped.
    static QStringList trimmedTitles(const QStringList& planTitles);
};

} // namespace corvel
