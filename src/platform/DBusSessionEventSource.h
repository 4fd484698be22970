#pragma once

#include "platform/SessionEventSource.h"

#include <QDBusConnection>

namespace corvel {

// Lock and sleep from D-Bus: the session's screensaver (ActiveChanged of
// org.freedesktop.ScreenSaver or org.gnome.ScreenSaver), logind's Lock and Unlock of this
// session, and logind's PrepareForSleep.
class DBusSessionEventSource final : public SessionEventSource {
    Q_OBJECT
public:
    DBusSessionEventSource(QDBusConnection sessionBus, QDBusConnection systemBus, QObject* parent = nullptr);

private Q_SLOTS:
    void onScreenSaverActiveChanged(bool active);
    void onPrepareForSleep(bool sleeping);
    void onSessionLock();
    void onSessionUnlock();

private:
    void watchLogindSession();

    QDBusConnection m_session;
    QDBusConnection m_system;
};

} // namespace corvel
