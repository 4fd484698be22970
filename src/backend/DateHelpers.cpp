#include "backend/DateHelpers.h"

#include <QTextBoundaryFinder>

namespace corvel {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of `count` ASCII digits at `pos`, or -1.
int readDigits(QStringView text, qsizetype pos, qsizetype count)
{
    if (pos < 0 || pos + count > text.size()) return -1;
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        if (!isAsciiDigit(text[i])) return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

QString padded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

using PatternToken = DatePatternFormatter::Token;

std::vector<PatternToken> tokenize(const QString& pattern)
{
    std::vector<PatternToken> tokens;
    auto appendLiteral = [&tokens](const QString& s) {
        if (!tokens.empty() && tokens.back().letter.isNull())
            tokens.back().literal += s;
        else
            tokens.push_back({ QChar(), 0, s });
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                appendLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            appendLiteral(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] == c)
                ++j;
            tokens.push_back({ c, int(j - i), {} });
            i = j;
            continue;
        }
        appendLiteral(QString(c));
        ++i;
    }
    return tokens;
}

QLocale::FormatType nameWidth(int count)
{
    if (count == 4) return QLocale::LongFormat;
    if (count >= 5) return QLocale::NarrowFormat;
    return QLocale::ShortFormat;
}

} // namespace

const QTimeZone& kstTimeZone()
{
    static const QTimeZone zone(9 * 3600);
    return zone;
}

std::optional<QDateTime> parseISO8601(QStringView text, FractionalSeconds fraction)
{
    // yyyy-MM-ddTHH:mm:ss is 19 characters; the zone needs at least one more.
    if (text.size() < 20) return std::nullopt;
    const int year = readDigits(text, 0, 4);
    const int month = readDigits(text, 5, 2);
    const int day = readDigits(text, 8, 2);
    const int hour = readDigits(text, 11, 2);
    const int minute = readDigits(text, 14, 2);
    const int second = readDigits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;

    qsizetype pos = 19;
    int millis = 0;
    if (text[pos] == u'.') {
        if (fraction == FractionalSeconds::Forbidden) return std::nullopt;
        const qsizetype start = ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos])) {
            if (pos - start < 3) millis = millis * 10 + (text[pos].unicode() - u'0');
            ++pos;
        }
        const qsizetype digits = pos - start;
        if (digits == 0) return std::nullopt;
        for (qsizetype i = digits; i < 3; ++i)
            millis *= 10;
    } else if (fraction == FractionalSeconds::Required) {
        return std::nullopt;
    }

    int offsetSeconds = 0;
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == u'Z') {
        ++pos;
    } else if (text[pos] == u'+' || text[pos] == u'-') {
        const int sign = text[pos] == u'+' ? 1 : -1;
        const int offHours = readDigits(text, pos + 1, 2);
        const int offMinutes = readDigits(text, pos + 4, 2);
        if (offHours < 0 || offMinutes < 0 || text[pos + 3] != u':') return std::nullopt;
        if (offHours > 23 || offMinutes > 59) return std::nullopt;
        offsetSeconds = sign * (offHours * 3600 + offMinutes * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    const QDate date(year, month, day);
    // QTime accepts no second 60 and no hour 24, which is what we want here.
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString ISO8601Formatter::format(const QDateTime& instant) const
{
    if (!instant.isValid()) return {};
    const QDateTime utc = instant.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    if (m_fractional) {
        return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(),
            t.hour(), t.minute(), t.second(), t.msec());
    }
    return QString::asprintf(
        "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::optional<QDateTime> ISO8601Formatter::parse(QStringView text) const
{
    return parseISO8601(text, m_fractional ? FractionalSeconds::Required : FractionalSeconds::Forbidden);
}

DatePatternFormatter::DatePatternFormatter(
    const QString& localeIdentifier, QString pattern, std::optional<QTimeZone> zone)
    : m_locale(localeIdentifier), m_pattern(std::move(pattern)), m_tokens(tokenize(m_pattern)),
      m_zone(std::move(zone))
{
}

QString DatePatternFormatter::format(const QDateTime& instant) const
{
    if (!instant.isValid()) return {};
    const QDateTime local = m_zone ? instant.toTimeZone(*m_zone) : instant.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    QString out;
    for (const PatternToken& token : m_tokens) {
        const int n = token.count;
        switch (token.letter.unicode()) {
        case 0:
            out += token.literal;
            break;
        case u'y':
            out += n == 2 ? padded(d.year() % 100, 2) : padded(d.year(), n);
            break;
        case u'M':
            out += n <= 2 ? padded(d.month(), n) : m_locale.monthName(d.month(), nameWidth(n));
            break;
        case u'd':
            out += padded(d.day(), n);
            break;
        case u'E':
            out += m_locale.dayName(d.dayOfWeek(), nameWidth(n));
            break;
        case u'a':
            out += t.hour() < 12 ? m_locale.amText() : m_locale.pmText();
            break;
        case u'h':
            out += padded(t.hour() % 12 == 0 ? 12 : t.hour() % 12, n);
            break;
        case u'H':
            out += padded(t.hour(), n);
            break;
        case u'm':
            out += padded(t.minute(), n);
            break;
        case u's':
            out += padded(t.second(), n);
            break;
        case u'S':
            out += (padded(t.msec(), 3) + QString(qMax(0, n - 3), u'0')).left(n);
            break;
        default:
            out += QString(n, token.letter);
            break;
        }
    }
    return out;
}

std::optional<QDateTime> DatePatternFormatter::parse(QStringView text) const
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millis = 0;
    qsizetype pos = 0;
    for (const PatternToken& token : m_tokens) {
        if (token.letter.isNull()) {
            if (!text.mid(pos).startsWith(token.literal)) return std::nullopt;
            pos += token.literal.size();
            continue;
        }
        int* field = nullptr;
        switch (token.letter.unicode()) {
        case u'y':
            field = &year;
            break;
        case u'M':
            field = token.count <= 2 ? &month : nullptr;
            break;
        case u'd':
            field = &day;
            break;
        case u'H':
            field = &hour;
            break;
        case u'm':
            field = &minute;
            break;
        case u's':
            field = &second;
            break;
        case u'S':
            field = &millis;
            break;
        default:
            break;
        }
        if (!field) return std::nullopt;
        qsizetype digits = 0;
        if (token.count >= 2 || token.letter == u'S') {
            digits = token.count;
        } else {
            const qsizetype most = token.letter == u'y' ? 4 : 2;
            while (digits < most && pos + digits < text.size() && isAsciiDigit(text[pos + digits]))
                ++digits;
            if (digits == 0) return std::nullopt;
        }
        const int value = readDigits(text, pos, digits);
        if (value < 0) return std::nullopt;
        pos += digits;
        *field = value;
        if (token.letter == u'S') { // fraction digits: keep milliseconds
            for (qsizetype i = digits; i < 3; ++i)
                *field *= 10;
            for (qsizetype i = 3; i < digits; ++i)
                *field /= 10;
        }
    }
    if (pos != text.size()) return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QDateTime result = m_zone ? QDateTime(date, time, *m_zone) : QDateTime(date, time, Qt::LocalTime);
    if (!result.isValid()) return std::nullopt;
    return result.toUTC();
}

ISO8601Formatter isoTimestampFormatter(bool fractionalSeconds)
{
    return ISO8601Formatter(fractionalSeconds);
}

DatePatternFormatter kstDateFormatter(const QString& localeIdentifier, const QString& format)
{
    return DatePatternFormatter(localeIdentifier, format, kstTimeZone());
}

const ISO8601Formatter& backendTimestampFormatter()
{
    static const ISO8601Formatter formatter = isoTimestampFormatter(true);
    return formatter;
}

const ISO8601Formatter& isoFractionalFormatter()
{
    static const ISO8601Formatter formatter = isoTimestampFormatter(true);
    return formatter;
}

const ISO8601Formatter& isoPlainFormatter()
{
    static const ISO8601Formatter formatter = isoTimestampFormatter(false);
    return formatter;
}

const DatePatternFormatter& dayKeyFormatter()
{
    static const DatePatternFormatter formatter(
        QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd"), QTimeZone::utc());
    return formatter;
}

const DatePatternFormatter& kstDayKeyFormatter()
{
    static const DatePatternFormatter formatter
        = kstDateFormatter(QStringLiteral("en_US_POSIX"), QStringLiteral("yyyy-MM-dd"));
    return formatter;
}

const DatePatternFormatter& kstMonthDayFormatter()
{
    static const DatePatternFormatter formatter
        = kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일"));
    return formatter;
}

const DatePatternFormatter& monthDayWeekdayFormatter()
{
    static const DatePatternFormatter formatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 (E)"));
    return formatter;
}

QString trimFractionalSeconds(const QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return text;

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // End of the user-perceived character at `pos` when it is numeric, else -1.
    auto numericCharacterEnd = [&](qsizetype pos) -> qsizetype {
        if (pos >= text.size()) return -1;
        char32_t cp = text[pos].unicode();
        if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(text[pos], text[pos + 1]);
        if (!QChar::isNumber(cp)) return -1;
        finder.setPosition(pos);
        return finder.toNextBoundary();
    };

    qsizetype keepEnd = dot + 1;
    for (int kept = 0; kept < 3; ++kept) {
        const qsizetype next = numericCharacterEnd(keepEnd);
        if (next < 0) break;
        keepEnd = next;
    }
    qsizetype tail = keepEnd;
    for (qsizetype next; (next = numericCharacterEnd(tail)) >= 0;)
        tail = next;
    if (tail == keepEnd) return text;
    return text.left(keepEnd) + text.mid(tail);
}

std::optional<QDateTime> parseBackendTimestamp(const QString& text)
{
    const QString trimmed = trimFractionalSeconds(text);
    if (auto instant = isoFractionalFormatter().parse(trimmed)) return instant;
    return isoPlainFormatter().parse(trimmed);
}

int calendarDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone)
{
    if (!from.isValid() || !to.isValid()) return 0;
    const QDate a = from.toTimeZone(zone).date();
    const QDate b = to.toTimeZone(zone).date();
    return int(a.daysTo(b));
}

int calendarDaysBetweenKST(const QDateTime& from, const QDateTime& to)
{
    return calendarDaysBetween(from, to, kstTimeZone());
}

QString formatKoreanDuration(qint64 minutes)
{
    const qint64 m = minutes > 0 ? minutes : 0;
    if (minutes <= 59) return QString::number(m) + QStringLiteral("분");
    const qint64 hours = m / 60;
    const qint64 rest = m % 60;
    if (rest == 0) return QString::number(hours) + QStringLiteral("시간");
    return QString::number(hours) + QStringLiteral("시간 ") + QString::number(rest) + QStringLiteral("분");
}

QString formatDurationText(qint64 minutes)
{
    return formatKoreanDuration(minutes);
}

} // namespace corvel
