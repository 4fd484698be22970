#pragma once

#include "core/Change.h"
#include "todos/Todo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// An edit of several fields at once. A field is set, unchanged (left out of the request) or
// cleared (sent as null).
struct TodoUpdate {
    template <typename T>
    using Change = corvel::Change<T>;

    std::optional<QString> title; // none: unchanged
    Change<QString> memo;
    Change<QDateTime> dueDate;
    Change<TodoUrgency> urgency;
    Change<QString> category;
    Change<QUuid> goalId;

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
