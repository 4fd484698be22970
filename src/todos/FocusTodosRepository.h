#pragma once

#include <QCoroTask>
#include <QString>

namespace corvel {

// One-line to-dos from the menu bar: the title, nothing else.
class FocusTodosRepository {
public:
    virtual ~FocusTodosRepository() = default;
    // Needs a signed-in session before anything is sent; every other column takes its default.
    virtual QCoro::Task<void> addTodo(QString title) = 0;
};

} // namespace corvel
