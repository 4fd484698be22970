#pragma once

#include "platform/PermissionStatus.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace corvel {

class PermissionProbing;

// Publishes the permission status; refreshed once at creation and then by polling.
class PermissionMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvel::PermissionStatus status READ status NOTIFY statusChanged)
public:
    explicit PermissionMonitor(PermissionProbing& probe, QObject* parent = nullptr);
    // Over this session's display.
    explicit PermissionMonitor(QObject* parent = nullptr);
    ~PermissionMonitor() override;

    PermissionStatus status() const { return m_status; }
    // False until the first probe has answered: till then status() is a guess, not a finding.
    bool hasProbed() const { return m_probed; }

    // Probes both permissions and publishes them as one change.
    QCoro::Task<void> refresh();
    // Replaces any polling timer with one firing every `intervalSeconds`.
    void startPolling(double intervalSeconds);
    // The polling timer, null when not polling; the collector ends polling with invalidateTimer().
    QTimer* timer() const { return m_timer; }
    void invalidateTimer();

Q_SIGNALS:
    void statusChanged();
    // Once, when the first probe has answered.
    void probed();

private:
    void setStatus(PermissionStatus status);

    PermissionProbing& m_probe;
    PermissionStatus m_status;
    bool m_probed = false;
    QPointer<QTimer> m_timer;
};

} // namespace corvel
