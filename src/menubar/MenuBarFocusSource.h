#pragma once

#include "todos/Todo.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

namespace corvel {

// The focus list's only way to the backend. Failures are the backend client's errors, unchanged.
class MenuBarFocusSource {
public:
    virtual ~MenuBarFocusSource() = default;

    // The title goes as given (callers trim it); the stored row comes back.
    virtual QCoro::Task<Todo> createFocusTodo(QString title, double position) = 0;
    // Active, open to-dos in the backend's order; statuses are left for FocusOrder to filter.
    virtual QCoro::Task<QList<Todo>> fetchFocusTodos() = 0;
    // A row deleted elsewhere fails with PGRST116.
    virtual QCoro::Task<void> setCompleted(QUuid id, bool completed) = 0;
    virtual QCoro::Task<void> setPosition(QUuid id, double position) = 0;
};

} // namespace corvel
