#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <optional>

namespace corvel {

class InputIdleSource;
class SessionEventSource;

// Whether the user is at the computer: the screen lock and system sleep as the session
// announces them, and the seconds since the last input. Lives on the main thread.
class IdleMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isScreenLocked READ isScreenLocked NOTIFY isScreenLockedChanged)
    Q_PROPERTY(bool isSystemAsleep READ isSystemAsleep NOTIFY isSystemAsleepChanged)
public:
    static constexpr double awayAfterSeconds = 240;

    IdleMonitor(InputIdleSource& input, SessionEventSource& session, QObject* parent = nullptr);
    // Over this session's display and D-Bus.
    explicit IdleMonitor(QObject* parent = nullptr);

    bool isScreenLocked() const { return m_isScreenLocked; }
    bool isSystemAsleep() const { return m_isSystemAsleep; }

    // Stops first, so starting again never doubles the registrations.
    void start();
    // Ends the registrations; both flags keep their values.
    void stop();
    qsizetype registrationCount() const { return m_observers.size(); }

    // Locked, asleep, or no input for 240 s or more. Asks for the input time on every call.
    bool isAway() const;
    std::optional<double> secondsSinceLastInput() const;

Q_SIGNALS:
    void isScreenLockedChanged();
    void isSystemAsleepChanged();

private:
    void setScreenLockedLater(bool value);
    void setSystemAsleepLater(bool value);

    InputIdleSource& m_input;
    SessionEventSource& m_session;
    bool m_isScreenLocked = false;
    bool m_isSystemAsleep = false;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace corvel
