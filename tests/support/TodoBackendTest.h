#pragma once

#include "BackendTest.h"

#include "todos/Todo.h"
#include "todos/TodoErrorSignals.h"

#include <QJsonObject>

#include <functional>

namespace corvel::test {

// A backend fixture for code that reads and writes the user's to-dos.
class TodoBackendTest : public BackendTest {
protected:
    // A "todos" row of the signed-in user with a fresh id; `extra` adds or replaces columns.
    QJsonObject row(const QString& title, const QJsonObject& extra = {}) const
    {
        QJsonObject r{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {"user_id", userId.toString(QUuid::WithoutBraces)},
                      {"title", title}};
        for (auto it = extra.begin(); it != extra.end(); ++it) r.insert(it.key(), it.value());
        return r;
    }

    // Stores a row made on 1 March 2026 unless `extra` says otherwise, last written when it was
    // made unless `extra` says when; answers its id.
    QUuid seed(const QString& title, QJsonObject extra = {})
    {
        if (!extra.contains(QStringLiteral("created_at")))
            extra.insert(QStringLiteral("created_at"), QStringLiteral("2026-03-01T00:00:00.000Z"));
        if (!extra.contains(QStringLiteral("updated_at"))) extra.insert(QStringLiteral("updated_at"), extra.value(QStringLiteral("created_at")));
        const QJsonObject stored = row(title, extra);
        backend.insertRows(QStringLiteral("todos"), {stored});
        return QUuid::fromString(stored.value(QStringLiteral("id")).toString());
    }

    QList<FakeRequest> todoRequests() const { return backend.requestsTo(QStringLiteral("/rest/v1/todos")); }

    // Every request to the table but reads.
    QList<FakeRequest> writes() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : todoRequests())
            if (r.method != "GET") out.append(r);
        return out;
    }

    static QStringList titles(const QList<Todo>& todos)
    {
        QStringList out;
        for (const Todo& t : todos) out << t.title;
        return out;
    }

    static TodoWriteFailureKind kindOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (...) {
            return todoWriteFailureKind(std::current_exception());
        }
        ADD_FAILURE() << "the call did not fail";
        return TodoWriteFailureKind::Other;
    }
};

} // namespace corvel::test
