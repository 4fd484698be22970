#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

namespace corvel {

// `co_await ReplyEnd(reply)`: waits for a reply's end and resumes the waiting coroutine once. A
// reply can announce its end twice (its abort, then the network thread's own end, still queued).
// QCoro's waits resume at every announcement (`co_await reply`) or leave a queued call holding a
// pointer into the waiting frame (`waitForFinished`); either runs into a coroutine that has ended
// since. Here a later announcement finds no one waiting.
class ReplyEnd {
public:
    explicit ReplyEnd(QNetworkReply* reply) : m_reply(reply) {}
    // Moved into the coroutine's frame before it waits.
    ReplyEnd(ReplyEnd&&) = default;
    ReplyEnd& operator=(ReplyEnd&&) = delete;
    ~ReplyEnd()
    {
        if (m_waiting) *m_waiting = nullptr;
        QObject::disconnect(m_connection);
    }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_waiting = std::make_shared<std::coroutine_handle<>>(waiter);
        // Queued: the wait ends in the event loop, not inside whatever ended the reply.
        m_connection = QObject::connect(
            m_reply, &QNetworkReply::finished, m_reply,
            [waiting = m_waiting] {
                if (const auto handle = std::exchange(*waiting, nullptr)) handle.resume();
            },
            Qt::QueuedConnection);
    }

    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<std::coroutine_handle<>> m_waiting;
    QMetaObject::Connection m_connection;
};

} // namespace corvel
