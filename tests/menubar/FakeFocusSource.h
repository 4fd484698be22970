#pragma once

#include "menubar/MenuBarFocusSource.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace corvel::test {

// Held calls wait until the test opens the gate; opening re-arms it for later calls.
class FocusGate {
public:
    QFuture<void> future() const { return m_promise->future(); }
    void open()
    {
        auto old = std::move(m_promise);
        m_promise = std::make_unique<QPromise<void>>();
        m_promise->start();
        old->finish();
    }
    FocusGate() { m_promise->start(); }

private:
    std::unique_ptr<QPromise<void>> m_promise = std::make_unique<QPromise<void>>();
};

// Records each call as text ("complete <title> true", "position <title> 2", …), answers from
// `rows`, fails the calls a test scripts, and holds calls while `hold` is set.
class FakeFocusSource final : public MenuBarFocusSource {
public:
    QList<Todo> rows;
    QStringList calls;
    // Called before answering; throw from it to fail the call.
    std::function<void(const QString& call)> failWith;
    bool hold = false;
    FocusGate gate;
    int created = 0;

    QCoro::Task<Todo> createFocusTodo(QString title, double position) override
    {
        const QString call = QStringLiteral("create %1 %2").arg(title).arg(position, 0, 'f', 1);
        co_await step(call);
        Todo todo;
        todo.id = QUuid::createUuid();
        todo.title = title;
        todo.isActive = true;
        todo.position = position;
        todo.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + ++created, Qt::UTC);
        co_return todo;
    }

    QCoro::Task<QList<Todo>> fetchFocusTodos() override
    {
        co_await step(QStringLiteral("fetch"));
        QList<Todo> copy = rows;
        co_return copy;
    }

    QCoro::Task<void> setCompleted(QUuid id, bool completed) override
    {
        co_await step(QStringLiteral("complete %1 %2").arg(titleOf(id), completed ? "true" : "false"));
    }

    QCoro::Task<void> setPosition(QUuid id, double position) override
    {
        co_await step(QStringLiteral("position %1 %2").arg(titleOf(id)).arg(position));
    }

    QString titleOf(const QUuid& id) const
    {
        for (const Todo& t : rows)
            if (t.id == id) return t.title;
        return id.toString(QUuid::WithoutBraces);
    }

private:
    QCoro::Task<void> step(QString call)
    {
        calls << call;
        if (hold) {
            QFuture<void> opened = gate.future();
            co_await opened;
        }
        if (failWith) failWith(call);
    }
};

} // namespace corvel::test
