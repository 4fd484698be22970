#include "ui/ToastController.h"

namespace corvel {

ToastController::ToastController(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastController::tick);
}

void ToastController::setMessage(std::optional<QString> message)
{
    if (message == m_message) return;
    m_message = std::move(message);
    if (m_message) {
        m_deadline = m_clock.now().addMSecs(displayMs);
        m_timer.start(int(displayMs));
    } else {
        m_timer.stop();
    }
    Q_EMIT messageChanged();
}

void ToastController::triggerAction()
{
    Q_EMIT actionTriggered();
    dismiss();
}

void ToastController::tick()
{
    if (!m_message) return;
    const qint64 left = m_clock.now().msecsTo(m_deadline);
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    dismiss();
}

} // namespace corvel
