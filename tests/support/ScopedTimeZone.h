#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace corvel::test {

// Runs a scope under another system time zone (TZ), so code that should not depend on the
// machine's zone is caught when it does; the previous zone comes back at the end.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_hadValue(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadValue)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadValue;
    QByteArray m_previous;
};

} // namespace corvel::test
