#include "plan/TriageSuggestion.h"

#include <algorithm>

namespace corvel {

namespace {

QDateTime lastChangeOf(const Todo& todo)
{
    return todo.updatedAt.value_or(todo.createdAt);
}

std::optional<TriageSuggestion> suggestion(TriageSuggestion::Kind kind, const QList<Todo>& qualifying)
{
    if (qualifying.size() < TriageSuggestion::minimumCount) return std::nullopt;
    TriageSuggestion s;
    s.kind = kind;
    s.todos = qualifying.mid(0, TriageSuggestion::listedLimit);
    s.overflowCount = int(std::max<qsizetype>(0, qualifying.size() - TriageSuggestion::listedLimit));
    return s;
}

} // namespace

QList<Todo> TriageSuggestion::oldestFirst(QList<Todo> todos)
{
    std::stable_sort(todos.begin(), todos.end(),
                     [](const Todo& a, const Todo& b) { return lastChangeOf(a) < lastChangeOf(b); });
    return todos;
}

QList<Todo> TriageSuggestion::sleepingTodos(const QList<Todo>& todos, const QDateTime& now)
{
    const QDateTime cutoff = now.addSecs(-sleepingAge);
    QList<Todo> out;
    for (const Todo& todo : todos) {
        const bool onToday = !todo.status || *todo.status == QLatin1String("active");
        if (onToday && !todo.isCompleted && lastChangeOf(todo) <= cutoff) out.append(todo);
    }
    return oldestFirst(std::move(out));
}

QList<Todo> TriageSuggestion::agedSomedayTodos(const QList<Todo>& todos, const QDateTime& now)
{
    const QDateTime cutoff = now.addSecs(-agedAge);
    QList<Todo> out;
    for (const Todo& todo : todos) {
        if (todo.status == QStringLiteral("someday") && !todo.isCompleted && lastChangeOf(todo) <= cutoff)
            out.append(todo);
    }
    return oldestFirst(std::move(out));
}

std::optional<TriageSuggestion> TriageSuggestion::make(const QList<Todo>& todos, const QDateTime& now)
{
    if (auto sleeping = suggestion(Kind::SleepingToSomeday, sleepingTodos(todos, now))) return sleeping;
    return suggestion(Kind::AgedSomedayToReleased, agedSomedayTodos(todos, now));
}

QString TriageSuggestion::title() const
{
    const QString prefix = kind == Kind::SleepingToSomeday ? QStringLiteral("한동안 멈춰 있던 할일이 ")
                                                           : QStringLiteral("오래 재워둔 항목이 ");
    return prefix + QString::number(todos.size() + overflowCount) + QStringLiteral("개 있어요");
}

} // namespace corvel
