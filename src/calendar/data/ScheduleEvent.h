#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

class DatePatternFormatter;

// One calendar event of the day, from the live function or the synced table.
struct ScheduleEvent {
    QString id; // may be empty
    QString title; // never empty
    QDateTime start;
    QDateTime end; // no order against start is enforced
    std::optional<QString> color; // as the live source sent it; never from the table

    bool operator==(const ScheduleEvent&) const = default;

    // "09:00–10:30" in Seoul time whatever the system zone.
    QString timeRangeText() const;
};

// "HH:mm" in Seoul time; made once.
const DatePatternFormatter& scheduleClockFormatter();

// Signed: 59분, 1시간, 1시간 1분, -30분, -1시간 -1분.
QString formatScheduleDuration(qint64 minutes);

// An event time: internet date-time with a fraction, then without one, then a date alone
// ("yyyy-MM-dd" at 00:00 Seoul time).
std::optional<QDateTime> parseScheduleDate(QStringView text);

} // namespace corvel
