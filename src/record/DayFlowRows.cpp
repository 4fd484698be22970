#include "record/DayFlowRows.h"

#include "backend/DateHelpers.h"

#include <QMap>

#include <cmath>

namespace corvel {

namespace {

constexpr double awayThreshold = 10.0;

// A base-10 integer of the whole text, as a strict reader would take it.
std::optional<qint64> integerOf(QStringView text)
{
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    // toLongLong tolerates surrounding blanks; a strict reader does not.
    if (text.front().isSpace() || text.back().isSpace()) return std::nullopt;
    return value;
}

const DatePatternFormatter& zonelessCalendarFormatter()
{
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("en_US_POSIX"),
                                                                   QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return formatter;
}

bool isDateOnly(const QString& trimmed) { return trimmed.size() == 10 && !trimmed.contains(QLatin1Char('T')); }

} // namespace

QString DayFlowRow::id() const
{
    if (kind == Kind::Hour) return QStringLiteral("h") + QString::number(entry.hour);
    return QStringLiteral("c") + QString::number(from) + QLatin1Char('-') + QString::number(to);
}

std::optional<QDateTime> calendarTime(const QString& text)
{
    if (auto t = parseISO8601(text, FractionalSeconds::Forbidden)) return t;
    if (auto t = parseISO8601(text, FractionalSeconds::Required)) return t;
    return zonelessCalendarFormatter().parse(text);
}

qint64 hourOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() <= 5 && t.contains(QLatin1Char(':'))) return integerOf(QStringView(t).left(2)).value_or(0);
    if (isDateOnly(t)) return 0;
    if (const auto instant = calendarTime(t)) return instant->toTimeZone(kstTimeZone()).time().hour();
    const qsizetype at = t.indexOf(QLatin1Char('T'));
    if (at >= 0) return integerOf(QStringView(t).mid(at + 1, 2)).value_or(0);
    return 0;
}

qint64 endHourOf(const QString& text)
{
    const QString t = text.trimmed();
    if (isDateOnly(t)) return 0;
    const qint64 h = hourOf(t);
    if (t.size() > 5 || !t.contains(QLatin1Char(':'))) {
        if (const auto instant = calendarTime(t); instant && instant->toTimeZone(kstTimeZone()).time().minute() != 0)
            return h;
    } else {
        const auto minute = integerOf(QStringView(t).mid(t.indexOf(QLatin1Char(':')) + 1));
        if (minute && *minute != 0) return h;
    }
    return std::max<qint64>(h - 1, 0);
}

QSet<qint64> calendarStartHours(const HanilDay& day)
{
    QSet<qint64> hours;
    for (const HanilCalendarEntry& entry : day.calendar)
        hours.insert(hourOf(entry.start));
    return hours;
}

QSet<qint64> calendarCoveredHours(const HanilDay& day)
{
    QSet<qint64> hours;
    for (const HanilCalendarEntry& entry : day.calendar) {
        const qint64 s = hourOf(entry.start);
        const qint64 e = std::max(s, endHourOf(entry.end));
        // Hours beyond a day are never shown; the clamp keeps a bogus end from looping long.
        for (qint64 h = s; h <= std::min<qint64>(e, 23); ++h)
            hours.insert(h);
        if (s > 23) hours.insert(s);
    }
    return hours;
}

QList<HanilHourEntry> visibleHourEntries(const QList<HanilHourEntry>& hours, const QSet<qint64>& extraHours)
{
    QMap<qint64, HanilHourEntry> byHour;
    for (const HanilHourEntry& entry : hours) {
        const bool significant = (entry.top && !entry.top->isEmpty()) || entry.away >= awayThreshold || entry.active > 0;
        if (significant) byHour.insert(entry.hour, entry);
    }
    for (const qint64 h : extraHours) {
        if (h < 0 || h > 23 || byHour.contains(h)) continue;
        HanilHourEntry blank;
        blank.hour = h;
        for (const HanilHourEntry& entry : hours) {
            if (entry.hour == h) {
                blank = entry;
                break;
            }
        }
        byHour.insert(h, blank);
    }
    return byHour.values();
}

bool hasNamedTop(const HanilHourEntry& entry, const HanilNameLookup& hanilName)
{
    if (!entry.top) return false;
    for (const HanilHourTop& top : *entry.top)
        if (!hanilName(top.hanilId.value_or(QString())).isEmpty()) return true;
    return false;
}

QList<DayFlowRow> flowRows(const QList<HanilHourEntry>& hours, const QSet<qint64>& coveredHours,
                           const QSet<qint64>& extraHours, const std::function<bool(const HanilHourEntry&)>& named)
{
    QList<DayFlowRow> rows;
    QList<HanilHourEntry> run;
    const auto flush = [&] {
        if (run.size() == 1) rows << DayFlowRow::hour(run.front());
        else if (run.size() > 1) rows << DayFlowRow::collapsed(run.front().hour, run.back().hour);
        run.clear();
    };
    for (const HanilHourEntry& entry : visibleHourEntries(hours, extraHours)) {
        const bool quiet = !named(entry) && entry.active == 0 && entry.away >= awayThreshold
                           && !coveredHours.contains(entry.hour);
        if (quiet) {
            if (!run.isEmpty() && entry.hour != run.back().hour + 1) flush();
            run << entry;
        } else {
            flush();
            rows << DayFlowRow::hour(entry);
        }
    }
    flush();
    return rows;
}

qint64 shownMinutes(double minutes)
{
    if (!std::isfinite(minutes)) return 0;
    const double truncated = std::trunc(minutes);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (truncated >= limit || truncated < -limit) return 0;
    return static_cast<qint64>(truncated);
}

QString hourSummaryText(qint64 hiddenCount, double awayMinutes)
{
    QStringList parts;
    if (hiddenCount >= 1) parts << QStringLiteral("외 %1개").arg(hiddenCount);
    if (awayMinutes >= awayThreshold) parts << QStringLiteral("자리 비움 %1분").arg(shownMinutes(awayMinutes));
    return parts.join(QStringLiteral(" · "));
}

} // namespace corvel
