#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace corvel {

// Day arithmetic of the project board in the user's own zone (the system zone in the app,
// a fixed one in tests). Keys and shown dates stay Korean days; this is only for "today".
class LocalDay {
public:
    explicit LocalDay(QTimeZone zone) : m_zone(std::move(zone)) {}

    const QTimeZone& zone() const { return m_zone; }
    // 00:00 of the instant's day in the zone, as a UTC instant.
    QDateTime startOfDay(const QDateTime& instant) const;
    // The same wall-clock time `days` calendar days later in the zone.
    QDateTime addDays(const QDateTime& instant, int days) const;
    // Calendar days from the first instant's day to the second's.
    int daysBetween(const QDateTime& from, const QDateTime& to) const;

private:
    QTimeZone m_zone;
};

} // namespace corvel
