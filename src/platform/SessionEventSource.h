#pragma once

#include <QObject>

namespace corvel {

// Announces the session's lock and the system's sleep on the main thread.
class SessionEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process-wide source over the session's screensaver and logind.
    static SessionEventSource& system();

Q_SIGNALS:
    void screenLocked();
    void screenUnlocked();
    void willSleep();
    void didWake();
};

} // namespace corvel
