#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace corvel {

// An edit of several fields at once. A field is set, unchanged (left out of the request) or
// cleared (sent as null).
struct TodoUpdate {
    template <typename T>
    class Change {
    public:
        static Change set(T value) { return Change(std::move(value)); }
        static Change unchanged() { return Change(Unchanged{}); }
        static Change cleared() { return Change(Cleared{}); }

        bool isSet() const { return std::holds_alternative<T>(m_value); }
        bool isUnchanged() const { return std::holds_alternative<Unchanged>(m_value); }
        bool isCleared() const { return std::holds_alternative<Cleared>(m_value); }
        // Only when isSet().
        const T& value() const { return std::get<T>(m_value); }

        bool operator==(const Change&) const = default;

    private:
        struct Unchanged {
            bool operator==(const Unchanged&) const = default;
        };
        struct Cleared {
            bool operator==(const Cleared&) const = default;
        };
        template <typename V>
        explicit Change(V v) : m_value(std::move(v)) {}

        std::variant<Unchanged, Cleared, T> m_value;
    };

    std::optional<QString> title; // none: unchanged
    Change<QString> memo = Change<QString>::unchanged();
    Change<QDateTime> dueDate = Change<QDateTime>::unchanged();
    Change<TodoUrgency> urgency = Change<TodoUrgency>::unchanged();
    Change<QString> category = Change<QString>::unchanged();
    Change<QUuid> goalId = Change<QUuid>::unchanged();

    bool operator==(const TodoUpdate&) const = default;

    bool isEmpty() const;
    // Only what changed: unchanged fields give no key, cleared ones null.
    QJsonObject toJson() const;
};

// The edit form's state, made from the stored to-do.
struct TodoDraft {
    QString title;
    QString memo; // empty: no memo
    bool hasDueDate = false;
    QDateTime dueDate;
    bool specifiesTime = false;
    std::optional<TodoUrgency> urgency;
    std::optional<QString> category;
    std::optional<QUuid> goalId;

    bool operator==(const TodoDraft&) const = default;

    // The draft before any to-do has loaded; `firstNeeded` is fixed once per run by the caller.
    static TodoDraft empty(const QDateTime& firstNeeded);
    // `fallback` is the due date offered when the to-do has none.
    static TodoDraft fromTodo(const Todo& todo, const QDateTime& fallback);

    std::optional<QDateTime> effectiveDueDate() const;
    // What saving this draft over `stored` sends; with `includeCategory` false the category is
    // never part of it.
    TodoUpdate makeUpdate(const Todo& stored, bool includeCategory) const;
};

// The label of a stored reminder code ("마감 시", "직접 지정", …); none for an unknown code.
std::optional<QString> reminderOffsetLabel(const std::optional<QString>& code);

} // namespace corvel
