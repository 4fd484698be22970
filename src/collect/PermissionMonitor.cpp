#include "collect/PermissionMonitor.h"

#include "core/Task.h"
#include "platform/PermissionProbing.h"

namespace corvel {

namespace {
QCoro::Task<void> refreshIfAlive(QPointer<PermissionMonitor> monitor)
{
    if (monitor) co_await monitor->refresh();
}
} // namespace

PermissionMonitor::PermissionMonitor(PermissionProbing& probe, QObject* parent)
    : QObject(parent), m_probe(probe)
{
    QMetaObject::invokeMethod(
        this, [self = QPointer(this)] { spawn(refreshIfAlive(self)); }, Qt::QueuedConnection);
}

PermissionMonitor::PermissionMonitor(QObject* parent) : PermissionMonitor(PermissionProbing::system(), parent) {}

PermissionMonitor::~PermissionMonitor()
{
    invalidateTimer();
}

QCoro::Task<void> PermissionMonitor::refresh()
{
    QPointer self(this);
    PermissionProbing& probe = m_probe;
    PermissionStatus next;
    next.screenRecording = co_await probe.currentStatus(PermissionKind::screenRecording);
    next.accessibility = co_await probe.currentStatus(PermissionKind::accessibility);
    if (!self) co_return;
    self->setStatus(next);
    if (!self->m_probed) {
        self->m_probed = true;
        Q_EMIT self->probed();
    }
}

void PermissionMonitor::startPolling(double intervalSeconds)
{
    invalidateTimer();
    m_timer = new QTimer(this);
    m_timer->setInterval(std::chrono::milliseconds(qint64(intervalSeconds * 1000.0)));
    connect(m_timer, &QTimer::timeout, this, [self = QPointer(this)] { spawn(refreshIfAlive(self)); });
    m_timer->start();
}

void PermissionMonitor::invalidateTimer()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer.data();
    }
    m_timer = nullptr;
}

void PermissionMonitor::setStatus(PermissionStatus status)
{
    if (status == m_status) return;
    m_status = status;
    Q_EMIT statusChanged();
}

} // namespace corvel
