#pragma once

#include "todos/Todo.h"
#include "todos/TodoTriageStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// The tidy-up card: a few open to-dos untouched for long, to put off or to let go.
struct TriageSuggestion {
    enum class Kind { SleepingToSomeday, AgedSomedayToReleased };

    static constexpr qint64 sleepingAge = 1'209'600; // 14 days
    static constexpr qint64 agedAge = 7'776'000;     // 90 days
    static constexpr qsizetype minimumCount = 3;
    static constexpr qsizetype listedLimit = 5;

    Kind kind = Kind::SleepingToSomeday;
    QList<Todo> todos; // at most five, oldest change first
    int overflowCount = 0;

    bool operator==(const TriageSuggestion&) const = default;

    // Sleeping to-dos win over aged ones; none when neither kind has three.
    static std::optional<TriageSuggestion> make(const QList<Todo>& todos, const QDateTime& now);
    static QList<Todo> sleepingTodos(const QList<Todo>& todos, const QDateTime& now);
    static QList<Todo> agedSomedayTodos(const QList<Todo>& todos, const QDateTime& now);
    // By last change, earliest first; ties keep their order.
    static QList<Todo> oldestFirst(QList<Todo> todos);

    QString title() const;
    TodoTriageStatus destination() const
    {
        return kind == Kind::SleepingToSomeday ? TodoTriageStatus::Someday : TodoTriageStatus::Released;
    }
};

} // namespace corvel
