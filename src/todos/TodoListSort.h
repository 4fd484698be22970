#pragma once

#include "todos/Todo.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace corvel {

// The orders the user picks for open to-dos. Every order is stable: full ties keep the input order.
enum class TodoListSort {
    Standard, // urgency, then due date, then newest created
    Newest,   // newest created
    Due,      // due date, then urgency, then newest created
};

inline constexpr std::array<TodoListSort, 3> allTodoListSorts{TodoListSort::Standard, TodoListSort::Newest,
                                                              TodoListSort::Due};

QString toWire(TodoListSort sort);
// A stored text that is none of the three (older or misspelled) reads as the standard order.
TodoListSort todoListSortFromWire(QStringView text);

// A sorted copy; the input is left as it is.
QList<Todo> sorted(TodoListSort sort, const QList<Todo>& todos);
QList<Todo> sortStandard(const QList<Todo>& todos);
// Latest change first (the update time, else the creation time): the completed lists.
QList<Todo> sortTodosByLastChange(const QList<Todo>& todos);

} // namespace corvel
