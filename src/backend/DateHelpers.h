#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace corvel {

// Korean time as a fixed +09:00 offset: no regional rules, no daylight saving.
const QTimeZone& kstTimeZone();

enum class FractionalSeconds {
    Optional, // read both forms
    Required, // "…:07.089Z" only
    Forbidden, // "…:07Z" only
};

// The one strict reader of ISO 8601 internet date-times (RFC 3339):
// yyyy-MM-ddTHH:mm:ss[.f+](Z|±HH:mm). Nothing may precede or follow; a date alone, a missing
// zone, a leap second or an impossible day reads as nothing. Digits beyond milliseconds are
// dropped, not rounded. The result is in UTC.
std::optional<QDateTime> parseISO8601(
    QStringView text, FractionalSeconds fraction = FractionalSeconds::Optional);

// Writes instants in UTC with a "Z" and reads them strictly with parseISO8601.
class ISO8601Formatter {
public:
    explicit ISO8601Formatter(bool fractionalSeconds) : m_fractional(fractionalSeconds) { }

    bool fractionalSeconds() const { return m_fractional; }
    // 2025-03-04T05:06:07.089Z (always three fraction digits) or 2025-03-04T05:06:07Z;
    // empty for an invalid instant.
    QString format(const QDateTime& instant) const;
    // Only texts that carry a fraction when fractionalSeconds(), only texts without one otherwise.
    std::optional<QDateTime> parse(QStringView text) const;

private:
    bool m_fractional;
};

// A date pattern in the Unicode (LDML) notation, a locale and a zone. Fields understood:
// y yy yyyy, M MM MMM MMMM, d dd, E…EEE (short weekday) EEEE (long weekday), a, h hh, H HH,
// m mm, s ss, S… (fraction digits); text between single quotes is literal, '' is a quote.
// Numbers are always ASCII digits; the locale gives the names of months, weekdays and a.m./p.m.
class DatePatternFormatter {
public:
    // No zone: the system's current zone at the moment of each use.
    DatePatternFormatter(
        const QString& localeIdentifier, QString pattern, std::optional<QTimeZone> zone = std::nullopt);

    QString pattern() const { return m_pattern; }
    std::optional<QTimeZone> timeZone() const { return m_zone; }

    QString format(const QDateTime& instant) const;
    // Reads texts of purely numeric patterns (such as "yyyy-MM-dd") exactly: a field of two or more
    // letters needs that many digits, one letter takes one or two (the year up to four). Absent
    // fields default to 1970-01-01 00:00:00 in the formatter's zone. Names and a.m./p.m. are
    // not read back: such patterns give nothing.
    std::optional<QDateTime> parse(QStringView text) const;

    struct Token {
        QChar letter; // null for literal text
        int count = 0;
        QString literal;
    };

private:
    QLocale m_locale;
    QString m_pattern;
    std::vector<Token> m_tokens;
    std::optional<QTimeZone> m_zone;
};

// A new ISO formatter, with or without fractional seconds.
ISO8601Formatter isoTimestampFormatter(bool fractionalSeconds);
// A new pattern formatter in kstTimeZone().
DatePatternFormatter kstDateFormatter(const QString& localeIdentifier, const QString& format);

// Shared instances, made on first use and never changed; safe to read from any thread.
// Every instant sent to the backend is written by this one.
const ISO8601Formatter& backendTimestampFormatter();
const ISO8601Formatter& isoFractionalFormatter();
const ISO8601Formatter& isoPlainFormatter();
// Date-only backend columns as UTC calendar dates; reading gives 00:00 UTC of the day.
const DatePatternFormatter& dayKeyFormatter();
// The Korean-time day key of an instant: "yyyy-MM-dd" in kstTimeZone().
const DatePatternFormatter& kstDayKeyFormatter();
// "M월 d일" in kstTimeZone().
const DatePatternFormatter& kstMonthDayFormatter();
// "M월 d일 (E)" in the system's current zone.
const DatePatternFormatter& monthDayWeekdayFormatter();

// The same timestamp with at most three fraction digits; unchanged when it has no ".".
QString trimFractionalSeconds(const QString& text);
// A backend timestamp with or without fraction, any number of fraction digits.
std::optional<QDateTime> parseBackendTimestamp(const QString& text);

// Calendar days in `zone` from the first instant's day to the second's; negative when earlier,
// 0 when either instant is invalid.
int calendarDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone);
// The same in Korean time.
int calendarDaysBetweenKST(const QDateTime& from, const QDateTime& to);

// 0분, 59분, 1시간, 1시간 1분; negative counts as 0.
QString formatKoreanDuration(qint64 minutes);
// Same text as formatKoreanDuration; the menu-bar rows and the current activity call this name.
QString formatDurationText(qint64 minutes);

} // namespace corvel
