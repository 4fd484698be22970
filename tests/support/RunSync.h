#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace corvel::test {

// Drives the event loop until `task` ends and returns its value or rethrows its failure.
// (QCoro's own waitFor hangs when the task throws.) Gives up after `timeoutMs`.
template <typename T>
T runSync(QCoro::Task<T> task, int timeoutMs = 30'000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};

    auto drive = [](QCoro::Task<T> t, bool& done, std::exception_ptr& error, auto& result,
                    QEventLoop& loop) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
            } else {
                result.emplace(co_await std::move(t));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto driver = drive(std::move(task), done, error, result, loop);

    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0 && !done) throw std::runtime_error("runSync: task did not finish in time");
    }
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Runs the event loop until `predicate` holds or `timeoutMs` passes; answers whether it held.
template <typename P>
bool waitUntil(P predicate, int timeoutMs = 30'000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!predicate()) loop.exec();
    return predicate();
}

} // namespace corvel::test
