#include "todos/TodoListSort.h"

#include <algorithm>
#include <limits>

namespace corvel {

namespace {

int urgencyLevel(const Todo& todo)
{
    if (!todo.urgency) return 2;
    return *todo.urgency == TodoUrgency::Urgent ? 0 : 1;
}

double dueKey(const Todo& todo)
{
    return todo.dueDate ? todo.dueDate->toMSecsSinceEpoch() / 1000.0 : std::numeric_limits<double>::infinity();
}

// -1: a first, 1: b first, 0: tie.
template <typename T>
int ascending(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int byUrgency(const Todo& a, const Todo& b) { return ascending(urgencyLevel(a), urgencyLevel(b)); }
int byDue(const Todo& a, const Todo& b) { return ascending(dueKey(a), dueKey(b)); }
int byNewest(const Todo& a, const Todo& b) { return -ascending(a.createdAt, b.createdAt); }

template <typename... Keys>
QList<Todo> stableSorted(const QList<Todo>& todos, Keys... keys)
{
    QList<Todo> out = todos;
    std::stable_sort(out.begin(), out.end(), [&](const Todo& a, const Todo& b) {
        for (const auto key : {keys...}) {
            if (const int c = key(a, b); c != 0) return c < 0;
        }
        return false;
    });
    return out;
}

} // namespace

QString toWire(TodoListSort sort)
{
    switch (sort) {
    case TodoListSort::Standard: return QStringLiteral("standard");
    case TodoListSort::Newest: return QStringLiteral("newest");
    case TodoListSort::Due: return QStringLiteral("due");
    }
    return QStringLiteral("standard");
}

TodoListSort todoListSortFromWire(QStringView text)
{
    for (const TodoListSort sort : allTodoListSorts)
        if (text == toWire(sort)) return sort;
    return TodoListSort::Standard;
}

QList<Todo> sorted(TodoListSort sort, const QList<Todo>& todos)
{
    switch (sort) {
    case TodoListSort::Standard: return sortStandard(todos);
    case TodoListSort::Newest: return stableSorted(todos, byNewest);
    case TodoListSort::Due: return stableSorted(todos, byDue, byUrgency, byNewest);
    }
    return sortStandard(todos);
}

QList<Todo> sortStandard(const QList<Todo>& todos)
{
    return stableSorted(todos, byUrgency, byDue, byNewest);
}

QList<Todo> sortTodosByLastChange(const QList<Todo>& todos)
{
    const auto lastChange = [](const Todo& t) { return t.updatedAt.value_or(t.createdAt).toMSecsSinceEpoch(); };
    return stableSorted(todos, [&](const Todo& a, const Todo& b) { return -ascending(lastChange(a), lastChange(b)); });
}

} // namespace corvel
