#pragma once

#include "todos/Todo.h"

#include <QObject>
#include <QUuid>

namespace corvel {

// The to-dos one part of the app wrote, told to every other part that shows them: the plan page
// learns of a to-do added from quick add, the tray's focus list of one the plan page changed.
// Each writer names itself, so it does not hear its own news. Only rows the backend answered
// with are told. Main thread; one per run, owned by the environment.
class TodoChangeFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void announceSaved(const Todo& todo, const QObject* by) { Q_EMIT saved(todo, by); }
    void announceDeleted(const QUuid& id, const QObject* by) { Q_EMIT deleted(id, by); }

Q_SIGNALS:
    void saved(const corvel::Todo& todo, const QObject* by);
    void deleted(const QUuid& id, const QObject* by);
};

} // namespace corvel
