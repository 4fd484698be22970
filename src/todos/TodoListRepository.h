#pragma once

#include "todos/NewTodoDraft.h"
#include "todos/Todo.h"
#include "todos/TodoDraft.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace corvel {

// The one gateway to the user's to-dos ("todos") and the two category procedures. Every call is
// one request (the list load one per page of open to-dos and one more), keeps nothing and
// retries nothing; failures reach the caller as the backend client threw them, and a row that
// came back but is no to-do fails a one-row call with FocusRepositoryError.
class TodoListRepository {
public:
    virtual ~TodoListRepository() = default;

    // Every open to-do (newest first, fetched in pages) then the latest `completedLimit` completed
    // ones; all of it or nothing.
    virtual QCoro::Task<QList<Todo>> fetchTodos(int completedLimit) = 0;
    virtual QCoro::Task<Todo> fetchTodo(QUuid id) = 0;
    // Needs a signed-in session before anything is sent.
    virtual QCoro::Task<Todo> create(NewTodoDraft draft, bool includeCategory) = 0;

    virtual QCoro::Task<Todo> setCompleted(QUuid id, bool isCompleted) = 0;
    virtual QCoro::Task<Todo> setUrgency(QUuid id, std::optional<TodoUrgency> urgency) = 0;
    virtual QCoro::Task<Todo> setDueDate(QUuid id, std::optional<QDateTime> dueDate) = 0;
    virtual QCoro::Task<Todo> setActive(QUuid id, bool isActive, bool clearCategory, std::optional<double> position) = 0;
    virtual QCoro::Task<Todo> setStatus(QUuid id, QString status, QDateTime changedAt) = 0;
    virtual QCoro::Task<Todo> setCategory(QUuid id, std::optional<QString> category) = 0;
    virtual QCoro::Task<Todo> setPosition(QUuid id, double position) = 0;
    virtual QCoro::Task<Todo> update(QUuid id, TodoUpdate update) = 0;

    virtual QCoro::Task<void> deleteTodo(QUuid id) = 0;
    // How many to-dos moved to the new name.
    virtual QCoro::Task<int> renameCategory(QString from, QString to) = 0;
    virtual QCoro::Task<void> reorderCategories(QStringList names) = 0;
    // Which of these titles already stand as to-dos adopted from suggestions.
    virtual QCoro::Task<QSet<QString>> existingSuggestedTitles(QStringList titles) = 0;
    // Needs a signed-in session before anything is sent.
    virtual QCoro::Task<Todo> addSuggested(QString title, std::optional<QUuid> goalId) = 0;
};

} // namespace corvel
