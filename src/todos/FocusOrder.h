#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

namespace corvel {

// The rules of the focus list, shared by the menu bar, the plan and the widget exchange.
namespace FocusOrder {

// One position to store after a reorder.
struct PositionWrite {
    QUuid id;
    double position = 0;
    bool operator==(const PositionWrite&) const = default;
};

// Active, open to-dos whose status is absent or "active", in focus order.
QList<Todo> focusTodos(const QList<Todo>& todos);
// Position ascending (none last), then oldest created, then input order.
void sort(QList<Todo>& todos);
// The writes that store the shown order as 1, 2, 3, …; to-dos already there give none.
QList<PositionWrite> positionWrites(const QList<Todo>& todos);
// Where a to-do joining the end of the focus list goes: the largest position plus 1, or now in
// Unix seconds plus 1 when no member has one.
double nextPosition(const QList<Todo>& todos, const QUuid& excluding, const QDateTime& now);

} // namespace FocusOrder

} // namespace corvel
