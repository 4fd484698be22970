#pragma once

#include "todos/TodoListRepository.h"

#include <QJsonObject>

namespace corvel {

class PostgrestQuery;
class SupabaseSync;

class SupabaseTodoListRepository final : public TodoListRepository {
public:
    explicit SupabaseTodoListRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<Todo>> fetchTodos(int completedLimit) override;
    QCoro::Task<Todo> fetchTodo(QUuid id) override;
    QCoro::Task<Todo> create(NewTodoDraft draft, bool includeCategory) override;

    QCoro::Task<Todo> setCompleted(QUuid id, bool isCompleted) override;
    QCoro::Task<Todo> setUrgency(QUuid id, std::optional<TodoUrgency> urgency) override;
    QCoro::Task<Todo> setDueDate(QUuid id, std::optional<QDateTime> dueDate) override;
    QCoro::Task<Todo> setActive(QUuid id, bool isActive, bool clearCategory, std::optional<double> position) override;
    QCoro::Task<Todo> setStatus(QUuid id, QString status, QDateTime changedAt) override;
    QCoro::Task<Todo> setCategory(QUuid id, std::optional<QString> category) override;
    QCoro::Task<Todo> setPosition(QUuid id, double position) override;
    QCoro::Task<Todo> update(QUuid id, TodoUpdate update) override;

    QCoro::Task<void> deleteTodo(QUuid id) override;
    QCoro::Task<int> renameCategory(QString from, QString to) override;
    QCoro::Task<void> reorderCategories(QStringList names) override;
    QCoro::Task<QSet<QString>> existingSuggestedTitles(QStringList titles) override;
    QCoro::Task<Todo> addSuggested(QString title, std::optional<QUuid> goalId) override;

private:
    PostgrestQuery todos();
    // One row written and read back as the to-do now stored.
    QCoro::Task<Todo> patch(QUuid id, QJsonObject changes);
    QCoro::Task<Todo> insert(QJsonObject row);
    QCoro::Task<int> integerProcedure(QString name, QJsonObject params);

    SupabaseSync& m_sync;
};

// A to-do from a one-row answer: an undecodable row fails with DecodingError, one that gives no
// to-do with FocusRepositoryError.
Todo todoFromSingleRow(const QJsonObject& row);
// The to-dos of a list answer: an undecodable row fails the whole answer; rows that give no
// to-do (an id that is no UUID) are skipped.
QList<Todo> todosFromRows(const QJsonArray& rows);
// Every open to-do of the signed-in user, newest first, a page per request; all or a failure.
QCoro::Task<QList<Todo>> fetchAllOpenTodos(SupabaseSync& sync);

} // namespace corvel
