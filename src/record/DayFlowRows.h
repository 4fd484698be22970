#pragma once

#include "hanil/HanilDay.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace corvel {

// One row of the day flow: an hour, or a run of quiet hours folded into one line.
struct DayFlowRow {
    enum class Kind { Hour, Collapsed };
    Kind kind = Kind::Hour;
    HanilHourEntry entry; // Hour rows
    qint64 from = 0; // Collapsed rows
    qint64 to = 0;

    static DayFlowRow hour(HanilHourEntry entry) { return { Kind::Hour, std::move(entry), 0, 0 }; }
    static DayFlowRow collapsed(qint64 from, qint64 to) { return { Kind::Collapsed, {}, from, to }; }

    // "h9" for hour 9, "c1-6" for hours 1 to 6 folded.
    QString id() const;
    bool operator==(const DayFlowRow&) const = default;
};

using HanilNameLookup = std::function<QString(const QString&)>;

// A calendar time text: ISO 8601 with or without fraction, else "yyyy-MM-dd'T'HH:mm:ss" read as
// Korean time (zone-less text never reads as the system's time).
std::optional<QDateTime> calendarTime(const QString& text);
// The Korean hour of a calendar time; 0 when the text yields none. "09:30" → 9, "9:30" → 0.
qint64 hourOf(const QString& text);
// The last hour an event ending at this time still occupies: "11:00" → 10, "11:30" → 11.
qint64 endHourOf(const QString& text);
QSet<qint64> calendarStartHours(const HanilDay& day);
QSet<qint64> calendarCoveredHours(const HanilDay& day);
// One entry per shown hour, ascending: the significant ones, plus the extra hours (0…23) from
// the day's own entry or a blank one.
QList<HanilHourEntry> visibleHourEntries(const QList<HanilHourEntry>& hours, const QSet<qint64>& extraHours);
bool hasNamedTop(const HanilHourEntry& entry, const HanilNameLookup& hanilName);
// The shown entries with every run of two or more consecutive quiet hours folded.
QList<DayFlowRow> flowRows(const QList<HanilHourEntry>& hours, const QSet<qint64>& coveredHours,
                           const QSet<qint64>& extraHours, const std::function<bool(const HanilHourEntry&)>& hasNamedTop);

// Minutes as shown in the flow: truncated toward zero; a value that is not finite or does not
// fit a 64-bit integer shows as 0.
qint64 shownMinutes(double minutes);
// "외 2개 · 자리 비움 25분", either part alone, or empty.
QString hourSummaryText(qint64 hiddenCount, double awayMinutes);

} // namespace corvel
