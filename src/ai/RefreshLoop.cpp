#include "ai/RefreshLoop.h"

#include "core/Task.h"

#include <QPointer>

namespace corvel {

RefreshLoop::RefreshLoop(std::chrono::milliseconds interval, std::function<QCoro::Task<void>()> reload,
                         QObject* parent)
    : QObject(parent)
    , m_reload(std::move(reload))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &RefreshLoop::tick);
}

void RefreshLoop::appear()
{
    if (m_onScreen) return;
    m_onScreen = true;
    spawn(step(++m_generation));
}

void RefreshLoop::disappear()
{
    m_onScreen = false;
    ++m_generation;
    m_timer.stop();
}

void RefreshLoop::tick()
{
    if (m_onScreen) spawn(step(m_generation));
}

QCoro::Task<void> RefreshLoop::step(quint64 generation)
{
    QPointer self(this);
    const auto reload = m_reload;
    co_await reload();
    if (!self || !m_onScreen || generation != m_generation) co_return;
    m_timer.start();
}

} // namespace corvel
