#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace corvel {

// The reload loop of a view's task: while the view is on screen it reloads at once and then a
// fixed time after each reply or failure; leaving the screen ends it, and a reply that arrives
// after that does not restart it.
class RefreshLoop : public QObject {
    Q_OBJECT
public:
    RefreshLoop(std::chrono::milliseconds interval, std::function<QCoro::Task<void>()> reload,
                QObject* parent = nullptr);

    void appear();
    void disappear();
    // One step; the timer calls it, tests call it directly. Nothing happens off screen.
    void tick();

    bool onScreen() const { return m_onScreen; }
    const QTimer& timer() const { return m_timer; }

private:
    QCoro::Task<void> step(quint64 generation);

    std::function<QCoro::Task<void>()> m_reload;
    QTimer m_timer;
    bool m_onScreen = false;
    quint64 m_generation = 0;
};

} // namespace corvel
