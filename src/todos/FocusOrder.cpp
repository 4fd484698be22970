#include "todos/FocusOrder.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace corvel::FocusOrder {

QList<Todo> focusTodos(const QList<Todo>& todos)
{
    QList<Todo> out;
    for (const Todo& todo : todos) {
        const bool activeStatus = !todo.status || *todo.status == QLatin1String("active");
        if (todo.isActive && !todo.isCompleted && activeStatus) out.append(todo);
    }
    sort(out);
    return out;
}

void sort(QList<Todo>& todos)
{
    const auto key = [](const Todo& t) { return t.position.value_or(std::numeric_limits<double>::infinity()); };
    std::stable_sort(todos.begin(), todos.end(), [&](const Todo& a, const Todo& b) {
        if (key(a) != key(b)) return key(a) < key(b);
        return a.createdAt < b.createdAt;
    });
}

QList<PositionWrite> positionWrites(const QList<Todo>& todos)
{
    QList<PositionWrite> writes;
    for (qsizetype i = 0; i < todos.size(); ++i) {
        const double target = static_cast<double>(i + 1);
        if (todos[i].position != target) writes.append({todos[i].id, target});
    }
    return writes;
}

double nextPosition(const QList<Todo>& todos, const QUuid& excluding, const QDateTime& now)
{
    std::optional<double> largest;
    for (const Todo& todo : todos) {
        if (!todo.isActive || todo.isCompleted || todo.id == excluding || !todo.position) continue;
        largest = largest ? std::max(*largest, *todo.position) : *todo.position;
    }
    if (largest) return *largest + 1.0;
    return now.toMSecsSinceEpoch() / 1000.0 + 1.0;
}

} // namespace corvel::FocusOrder
