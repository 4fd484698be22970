#pragma once

#include <QCoroTask>

#include <exception>
#include <utility>

namespace corvel {

namespace detail {
template <typename T>
QCoro::Task<void> runDetached(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // A detached task handles its own failures; nothing is left to report them to.
    }
}
} // namespace detail

// Starts a task from synchronous code and lets it run to its end on its own.
template <typename T>
void spawn(QCoro::Task<T>&& task)
{
    detail::runDetached(std::move(task));
}

} // namespace corvel
