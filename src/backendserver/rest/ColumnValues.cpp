#include "backendserver/rest/ColumnValues.h"

#include "backendserver/rest/PostgrestError.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <limits>

namespace corvel::db {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 microsPerDay = 86'400 * microsPerSecond;

[[noreturn]] void invalid(const Type& type, const QString& text)
{
    throw PostgrestError(QStringLiteral("22P02"), QStringLiteral("invalid input syntax for type %1: \"%2\"").arg(type.name(), text));
}

[[noreturn]] void nulInText()
{
    throw PostgrestError(QStringLiteral("22P05"), QStringLiteral("unsupported Unicode escape sequence"),
                         QStringLiteral("\\u0000 cannot be converted to text."));
}

QString jsonText(const QJsonValue& value)
{
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QJsonValue parseJsonText(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text.toUtf8() + ']');
    if (!doc.isArray() || doc.array().size() != 1) return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

// A JSON number as its text: whole numbers as digits, others in the shortest form that reads back.
QString numberText(const QJsonValue& value)
{
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return QString::number(v.toLongLong());
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// --- numbers

// Moves `i` past the ASCII digits there; answers how many.
qsizetype skipDigits(QStringView t, qsizetype& i)
{
    const qsizetype from = i;
    while (i < t.size() && t.at(i).unicode() >= u'0' && t.at(i).unicode() <= u'9') ++i;
    return i - from;
}

// A decimal number as PostgreSQL writes one: [+-] digits [. digits] [e [+-] digits], with a digit
// before or after the point. Read by hand: every number of every row read comes this way.
bool isDecimal(QStringView t)
{
    qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    qsizetype digits = skipDigits(t, i);
    if (i < t.size() && t.at(i) == u'.') digits += skipDigits(t, ++i);
    if (digits == 0) return false;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) ++i;
        if (skipDigits(t, i) == 0) return false;
    }
    return i == t.size();
}

qint64 readInteger(const Type& type, const QString& text, qint64 low, qint64 high)
{
    const QString t = text.trimmed();
    qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    if (skipDigits(t, i) == 0 || i != t.size()) invalid(type, text);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < low || v > high)
        throw PostgrestError(QStringLiteral("22003"), QStringLiteral("value \"%1\" is out of range for type %2").arg(text, type.name()));
    return v;
}

SqlValue readNumber(const Type& type, const QString& text)
{
    // The common forms first: digits as PostgreSQL writes them, nothing around them; a whole
    // number that a double holds exactly needs no reading as a decimal.
    if (text.size() <= 15 && !text.isEmpty()) {
        qsizetype i = 0;
        if (skipDigits(text, i) == text.size()) return double(text.toLongLong());
    }
    if (isDecimal(text)) {
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(v)) return v;
    }
    const QString t = text.trimmed();
    const QString lower = t.toLower();
    if (lower == u"nan") return QStringLiteral("NaN");
    const bool isDouble = type.base == BaseType::Double;
    if (lower == u"infinity" || lower == u"+infinity" || (isDouble && (lower == u"inf" || lower == u"+inf")))
        return std::numeric_limits<double>::infinity();
    if (lower == u"-infinity" || (isDouble && lower == u"-inf")) return -std::numeric_limits<double>::infinity();
    if (!isDecimal(t)) invalid(type, text);
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) {
        if (isDouble)
            throw PostgrestError(QStringLiteral("22003"), QStringLiteral("\"%1\" is out of range for type double precision").arg(text));
        throw PostgrestError(QStringLiteral("22003"), QStringLiteral("value overflows numeric format"));
    }
    return v;
}

bool readBoolean(const Type& type, const QString& text)
{
    const QString t = text.trimmed().toLower();
    auto prefixOf = [&](const char* word, qsizetype least) {
        return t.size() >= least && QLatin1String(word).startsWith(t);
    };
    if (t.isEmpty()) invalid(type, text);
    if (prefixOf("true", 1) || prefixOf("yes", 1) || t == u"on" || t == u"1") return true;
    if (prefixOf("false", 1) || prefixOf("no", 1) || prefixOf("off", 2) || t == u"0") return false;
    invalid(type, text);
}

// --- ids

// The form PostgreSQL writes and the tables keep: 8-4-4-4-12 lowercase hex digits.
bool isCanonicalUuid(QStringView text)
{
    if (text.size() != 36) return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

QString readUuid(const Type& type, const QString& text)
{
    // Every id of every row read comes this way, most already as kept.
    if (isCanonicalUuid(text)) return text;
    qsizetype i = 0;
    const bool braces = text.startsWith(u'{');
    if (braces) ++i;
    QString hex;
    for (int pair = 0; pair < 16; ++pair) {
        for (int k = 0; k < 2; ++k) {
            if (i >= text.size() || !isxdigit(text.at(i).toLatin1()) || text.at(i).unicode() > 127) invalid(type, text);
            hex += text.at(i++).toLower();
        }
        if (i < text.size() && text.at(i) == u'-' && pair % 2 == 1 && pair < 15) ++i;
    }
    if (braces) {
        if (i >= text.size() || text.at(i) != u'}') invalid(type, text);
        ++i;
    }
    if (i != text.size()) invalid(type, text);
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

// --- days and instants

struct Instant {
    enum class Kind { Finite, Infinite, MinusInfinite };
    Kind kind = Kind::Finite;
    QDate date;            // as written (dates) or in UTC (instants)
    qint64 microsOfDay = 0;
};

[[noreturn]] void fieldOutOfRange(const QString& text)
{
    throw PostgrestError(QStringLiteral("22008"), QStringLiteral("date/time field value out of range: \"%1\"").arg(text));
}

// Reads the ISO forms PostgreSQL takes ("2026-03-04", "2026-03-04T09:00:00.5+09:00", a blank for
// the "T", "Z" or an offset or none for UTC) and its words for the ends of time. For a date the
// time and zone are read and left out.
// The fields of an ISO form as written.
struct InstantFields {
    qint64 year = 0;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QString fraction;
    QChar zoneSign; // '+', '-', or none for UTC or no zone
    int zoneHours = 0, zoneMinutes = 0, zoneSeconds = 0;
};

// The number written in `length` ASCII digits at `from` of `t`; -1 where anything else (or
// nothing) is there.
int digitsAt(QStringView t, qsizetype from, qsizetype length)
{
    if (from + length > t.size()) return -1;
    int n = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The common forms ("2026-03-04", "2026-03-04T09:00:00.123Z", "…+09:00"), read by position:
// every instant of every written row comes this way.
std::optional<InstantFields> quickFields(QStringView t)
{
    const auto digits = [t](qsizetype from, qsizetype length) { return digitsAt(t, from, length); };
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-') return std::nullopt;
    InstantFields f;
    f.year = digits(0, 4);
    f.month = digits(5, 2);
    f.day = digits(8, 2);
    if (f.year < 0 || f.month < 0 || f.day < 0) return std::nullopt;
    if (t.size() == 10) return f;
    if (t.size() < 19 || (t.at(10) != u'T' && t.at(10) != u' ') || t.at(13) != u':' || t.at(16) != u':') return std::nullopt;
    f.hour = digits(11, 2);
    f.minute = digits(14, 2);
    f.second = digits(17, 2);
    if (f.hour < 0 || f.minute < 0 || f.second < 0) return std::nullopt;
    qsizetype i = 19;
    if (i < t.size() && t.at(i) == u'.') {
        const qsizetype start = ++i;
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128) ++i;
        f.fraction = t.mid(start, i - start).toString();
    }
    if (i == t.size()) return f;
    if ((t.at(i) == u'Z' || t.at(i) == u'z') && i + 1 == t.size()) return f;
    if ((t.at(i) == u'+' || t.at(i) == u'-') && (i + 3 == t.size() || (i + 6 == t.size() && t.at(i + 3) == u':'))) {
        f.zoneSign = t.at(i);
        f.zoneHours = digits(i + 1, 2);
        f.zoneMinutes = i + 6 == t.size() ? digits(i + 4, 2) : 0;
        if (f.zoneHours < 0 || f.zoneMinutes < 0) return std::nullopt;
        return f;
    }
    return std::nullopt;
}

// The kept form of a day or instant already in the form PostgreSQL writes in UTC or the tables
// keep ("2026-03-04", "2026-03-04 09:00:00.5+00", "2026-03-04T09:00:00.500000Z"), read by
// position: every day and instant of every row read from the shared database comes this way.
// Anything else (another zone, a rounding, a word) is none, for readInstant().
std::optional<QString> quickKept(const Type& type, const QString& text)
{
    const auto digits = [&text](qsizetype from, qsizetype length) { return digitsAt(text, from, length); };
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-') return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > QDate(year, month, 1).daysInMonth()) return std::nullopt;
    if (type.base == BaseType::Date) return text.size() == 10 ? std::optional(text) : std::nullopt;
    if (text.size() < 22 || (text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    qsizetype i = 19;
    qsizetype fraction = 0;
    if (text.at(i) == u'.') {
        while (i + 1 + fraction < text.size() && digits(i + 1 + fraction, 1) >= 0) ++fraction;
        if (fraction < 1 || fraction > 6) return std::nullopt;
        i += 1 + fraction;
    }
    const QStringView zone = QStringView(text).mid(i);
    if (zone != u"+00" && zone != u"Z") return std::nullopt;
    QString kept = text.left(19);
    kept[10] = u'T';
    kept += u'.';
    kept += QStringView(text).mid(20, fraction);
    for (qsizetype pad = fraction; pad < 6; ++pad) kept += u'0';
    kept += u'Z';
    return kept;
}

// Reads the ISO forms PostgreSQL takes ("2026-03-04", "2026-03-04T09:00:00.5+09:00", a blank for
// the "T", "Z" or an offset or none for UTC) and its words for the ends of time. For a date the
// time and zone are read and left out.
Instant readInstant(const Type& type, const QString& text)
{
    const QString t = text.trimmed();
    std::optional<InstantFields> fields = quickFields(t);
    if (!fields) {
        const QString lower = t.toLower();
        if (lower == u"infinity" || lower == u"+infinity") return Instant { Instant::Kind::Infinite, {}, 0 };
        if (lower == u"-infinity") return Instant { Instant::Kind::MinusInfinite, {}, 0 };
        if (lower == u"epoch") return Instant { Instant::Kind::Finite, QDate(1970, 1, 1), 0 };
        static const QRegularExpression form(QStringLiteral(
            "^([0-9]{4,})-([0-9]{1,2})-([0-9]{1,2})"
            "(?:(?:[Tt]|\\s+)([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\\.([0-9]*))?)?)?"
            "\\s*(?:([Zz]|UTC|utc|GMT|gmt)|([+-])([0-9]{1,2})(?::?([0-9]{2}))?(?::?([0-9]{2}))?)?$"));
        const auto m = form.match(t);
        if (!m.hasMatch()) {
            const QString kind = type.base == BaseType::Date ? QStringLiteral("date") : QStringLiteral("timestamp with time zone");
            throw PostgrestError(QStringLiteral("22007"), QStringLiteral("invalid input syntax for type %1: \"%2\"").arg(kind, text));
        }
        fields = InstantFields { m.captured(1).toLongLong(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                 m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7),
                                 m.captured(9).isEmpty() ? QChar() : m.captured(9).at(0), m.captured(10).toInt(),
                                 m.captured(11).toInt(), m.captured(12).toInt() };
    }
    const InstantFields& f = *fields;
    if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1) fieldOutOfRange(text);
    qint64 micros = 0;
    if (!f.fraction.isEmpty()) {
        const QString fraction = (f.fraction + QStringLiteral("0000000")).left(7);
        micros = fraction.left(6).toLongLong() + (fraction.at(6) >= u'5' ? 1 : 0);
    }
    if (f.hour > 24 || f.minute > 59 || f.second > 60 || (f.hour == 24 && (f.minute > 0 || f.second > 0 || micros > 0)))
        fieldOutOfRange(text);
    if (f.year > 9999) {
        const QString kind = type.base == BaseType::Date ? QStringLiteral("date") : QStringLiteral("timestamp");
        throw PostgrestError(QStringLiteral("22008"), QStringLiteral("%1 out of range: \"%2\"").arg(kind, text));
    }
    const QDate date(int(f.year), f.month, 1);
    if (f.day > date.daysInMonth()) fieldOutOfRange(text);
    if (type.base == BaseType::Date) return Instant { Instant::Kind::Finite, QDate(int(f.year), f.month, f.day), 0 };
    qint64 offset = 0;
    if (!f.zoneSign.isNull()) {
        if (f.zoneHours > 15 || f.zoneMinutes > 59 || f.zoneSeconds > 59)
            throw PostgrestError(QStringLiteral("22009"), QStringLiteral("time zone displacement out of range: \"%1\"").arg(text));
        offset = (f.zoneHours * 3600 + f.zoneMinutes * 60 + f.zoneSeconds) * (f.zoneSign == u'-' ? -1 : 1);
    }
    const qint64 total = QDate(int(f.year), f.month, f.day).toJulianDay() * microsPerDay
        + ((f.hour * 3600 + f.minute * 60 + f.second) - offset) * microsPerSecond + micros;
    qint64 days = total / microsPerDay;
    qint64 rest = total % microsPerDay;
    if (rest < 0) {
        rest += microsPerDay;
        --days;
    }
    const QDate utc = QDate::fromJulianDay(days);
    if (utc.year() < 1 || utc.year() > 9999)
        throw PostgrestError(QStringLiteral("22008"), QStringLiteral("timestamp out of range: \"%1\"").arg(text));
    return Instant { Instant::Kind::Finite, utc, rest };
}

QString keptInstant(const Type& type, const Instant& instant)
{
    if (instant.kind == Instant::Kind::Infinite) return QStringLiteral("infinity");
    if (instant.kind == Instant::Kind::MinusInfinite) return QStringLiteral("-infinity");
    char buffer[40];
    if (type.base == BaseType::Date) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", instant.date.year(), instant.date.month(), instant.date.day());
        return QString::fromLatin1(buffer);
    }
    const qint64 seconds = instant.microsOfDay / microsPerSecond;
    const int year = instant.date.year();
    if (year < 0 || year > 9999) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%06lldZ", year, instant.date.month(),
                      instant.date.day(), static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60), static_cast<long long>(instant.microsOfDay % microsPerSecond));
        return QString::fromLatin1(buffer);
    }
    // Every instant of every row read is written here: digit by digit, as the printf form above.
    char16_t out[27];
    auto put = [&](int at, qint64 value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10) out[i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    out[4] = u'-';
    put(5, instant.date.month(), 2);
    out[7] = u'-';
    put(8, instant.date.day(), 2);
    out[10] = u'T';
    put(11, seconds / 3600, 2);
    out[13] = u':';
    put(14, seconds / 60 % 60, 2);
    out[16] = u':';
    put(17, seconds % 60, 2);
    out[19] = u'.';
    put(20, instant.microsOfDay % microsPerSecond, 6);
    out[26] = u'Z';
    return QString(reinterpret_cast<const QChar*>(out), 27);
}

// --- arrays

// The elements of an array literal ("{a,b,"c d",NULL}"); nullopt for an element that is NULL.
QList<std::optional<QString>> readArrayLiteral(const Type& type, const QString& text)
{
    const QString t = text.trimmed();
    auto malformed = [&]() -> PostgrestError {
        return PostgrestError(QStringLiteral("22P02"), QStringLiteral("malformed array literal: \"%1\"").arg(text));
    };
    if (t.size() < 2 || t.front() != u'{' || t.back() != u'}') throw malformed();
    QList<std::optional<QString>> out;
    const QString inner = t.mid(1, t.size() - 2);
    if (inner.trimmed().isEmpty()) return out;
    qsizetype i = 0;
    for (;;) {
        while (i < inner.size() && inner.at(i).isSpace()) ++i;
        if (i < inner.size() && inner.at(i) == u'"') {
            QString item;
            ++i;
            while (i < inner.size() && inner.at(i) != u'"') {
                if (inner.at(i) == u'\\' && i + 1 < inner.size()) ++i;
                item += inner.at(i++);
            }
            if (i >= inner.size()) throw malformed();
            ++i;
            out << item;
            while (i < inner.size() && inner.at(i).isSpace()) ++i;
        } else {
            const qsizetype start = i;
            while (i < inner.size() && inner.at(i) != u',') {
                if (inner.at(i) == u'{' || inner.at(i) == u'}' || inner.at(i) == u'"') throw malformed();
                ++i;
            }
            const QString item = inner.mid(start, i - start).trimmed();
            if (item.isEmpty()) throw malformed();
            if (item.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) out << std::nullopt;
            else out << item;
        }
        if (i >= inner.size()) return out;
        if (inner.at(i) != u',') throw malformed();
        ++i;
    }
    Q_UNUSED(type);
}

Type elementOf(const Type& type)
{
    return Type { type.base, false };
}

QString keptArray(const Type& type, const QList<SqlValue>& items)
{
    QJsonArray list;
    for (const SqlValue& v : items) list.append(toJson(elementOf(type), v));
    return jsonText(list);
}

SqlValue scalarFromText(const Type& type, const QString& text)
{
    if (text.contains(QChar(0))) nulInText();
    switch (type.base) {
    case BaseType::Text: return text;
    case BaseType::Uuid: return readUuid(type, text);
    case BaseType::Boolean: return qint64(readBoolean(type, text) ? 1 : 0);
    case BaseType::Integer:
        return readInteger(type, text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case BaseType::Bigint:
        return readInteger(type, text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case BaseType::Numeric:
    case BaseType::Double: return readNumber(type, text);
    case BaseType::Date:
    case BaseType::Timestamptz:
        if (auto kept = quickKept(type, text)) return *std::move(kept);
        return keptInstant(type, readInstant(type, text));
    case BaseType::Jsonb: {
        const QJsonValue v = parseJsonText(text);
        if (v.isUndefined())
            throw PostgrestError(QStringLiteral("22P02"), QStringLiteral("invalid input syntax for type json"),
                                 QStringLiteral("The input string ended unexpectedly."));
        return jsonText(v);
    }
    }
    invalid(type, text);
}

} // namespace

bool containsNul(const QJsonValue& value)
{
    if (value.isString()) return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            if (containsNul(v)) return true;
    }
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().contains(QChar(0)) || containsNul(it.value())) return true;
    }
    return false;
}

SqlValue fromText(const Type& type, const QString& text)
{
    if (!type.array) return scalarFromText(type, text);
    QList<SqlValue> items;
    for (const auto& item : readArrayLiteral(type, text))
        items << (item ? scalarFromText(elementOf(type), *item) : SqlValue());
    return keptArray(type, items);
}

SqlValue fromJson(const Type& type, const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined()) return {};
    if (containsNul(value)) nulInText();
    if (type.base == BaseType::Jsonb && !type.array) return jsonText(value);
    if (type.array) {
        if (value.isString()) return fromText(type, value.toString());
        if (!value.isArray())
            throw PostgrestError(QStringLiteral("22P02"), QStringLiteral("malformed array literal: \"%1\"").arg(jsonText(value)),
                                 QStringLiteral("Array value must start with \"{\" or dimension information."));
        QList<SqlValue> items;
        for (const QJsonValue& item : value.toArray()) {
            if (item.isArray())
                throw PostgrestError(QStringLiteral("22P02"), QStringLiteral("malformed array literal: \"%1\"").arg(jsonText(value)));
            items << fromJson(elementOf(type), item);
        }
        return keptArray(type, items);
    }
    if (value.isString()) return scalarFromText(type, value.toString());
    if (value.isBool()) {
        if (type.base == BaseType::Boolean) return qint64(value.toBool() ? 1 : 0);
        return scalarFromText(type, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (value.isDouble()) return scalarFromText(type, numberText(value));
    // An object or a list for a column of one value: its JSON text, as PostgreSQL reads it.
    return scalarFromText(type, jsonText(value));
}

QJsonValue toJson(const Type& type, const SqlValue& value)
{
    if (isNull(value)) return QJsonValue(QJsonValue::Null);
    if (type.array || type.base == BaseType::Jsonb) {
        const QJsonValue v = parseJsonText(std::get<QString>(value));
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    }
    switch (type.base) {
    case BaseType::Boolean: return std::get<qint64>(value) != 0;
    case BaseType::Integer:
    case BaseType::Bigint:
        if (const auto* d = std::get_if<double>(&value)) return qint64(*d);
        return QJsonValue(std::get<qint64>(value));
    case BaseType::Numeric:
    case BaseType::Double: {
        if (const auto* s = std::get_if<QString>(&value)) return *s;
        const double d = std::holds_alternative<qint64>(value) ? double(std::get<qint64>(value)) : std::get<double>(value);
        if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        return d;
    }
    case BaseType::Timestamptz: {
        const QString& kept = std::get<QString>(value);
        if (kept.size() != 27) return kept;
        // PostgreSQL's JSON form: the fraction without its trailing zeros, the UTC offset written out.
        QString fraction = kept.mid(20, 6);
        while (fraction.endsWith(u'0')) fraction.chop(1);
        return kept.left(19) + (fraction.isEmpty() ? QString() : u'.' + fraction) + QStringLiteral("+00:00");
    }
    default: break;
    }
    if (const auto* s = std::get_if<QString>(&value)) return *s;
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    return QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
}

void appendJsonString(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    out += '"';
    // Runs that need no escape go in whole.
    qsizetype run = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const auto u = static_cast<unsigned char>(c);
        if (c != '"' && c != '\\' && u >= 0x20) continue;
        out.append(bytes.constData() + run, i - run);
        run = i + 1;
        if (u < 0x20) {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += '\\';
            out += c;
        }
    }
    out.append(bytes.constData() + run, bytes.size() - run);
    out += '"';
}

void appendJson(QByteArray& out, const Type& type, const SqlValue& value)
{
    if (isNull(value)) {
        out += "null";
        return;
    }
    // JSON kept as its text, written as it stands.
    if (type.array || type.base == BaseType::Jsonb) {
        out += std::get<QString>(value).toUtf8();
        return;
    }
    switch (type.base) {
    case BaseType::Boolean: out += std::get<qint64>(value) != 0 ? "true" : "false"; return;
    case BaseType::Integer:
    case BaseType::Bigint:
        if (const auto* i = std::get_if<qint64>(&value)) {
            out += QByteArray::number(*i);
            return;
        }
        break;
    case BaseType::Numeric:
    case BaseType::Double: {
        const double d = std::holds_alternative<qint64>(value) ? double(std::get<qint64>(value))
            : std::holds_alternative<double>(value)            ? std::get<double>(value)
                                                               : std::numeric_limits<double>::quiet_NaN();
        if (std::isfinite(d)) {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            return;
        }
        break;
    }
    case BaseType::Text:
    case BaseType::Uuid:
    case BaseType::Date:
        if (const auto* s = std::get_if<QString>(&value)) {
            appendJsonString(out, *s);
            return;
        }
        break;
    case BaseType::Timestamptz:
        // As toJson() writes it: the fraction without its trailing zeros, the offset written out.
        if (const auto* s = std::get_if<QString>(&value); s && s->size() == 27) {
            qsizetype end = 26;
            while (end > 20 && s->at(end - 1) == u'0') --end;
            out += '"';
            out += QStringView(*s).left(end > 20 ? end : 19).toLatin1();
            out += "+00:00\"";
            return;
        }
        break;
    default: break;
    }
    const QJsonValue v = toJson(type, value);
    if (v.isString()) appendJsonString(out, v.toString());
    else out += QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

QString timestampText(const QDateTime& instant)
{
    const QDateTime utc = instant.toUTC();
    const qint64 micros = qint64(utc.time().msecsSinceStartOfDay()) * 1000;
    return keptInstant(Type { BaseType::Timestamptz }, Instant { Instant::Kind::Finite, utc.date(), micros });
}

std::optional<qint64> epochMicroseconds(QByteArrayView kept)
{
    // "2026-03-04T09:00:00.000000Z", read by position: it is called for every row a sum reads.
    if (kept.size() != 27 || kept.at(10) != 'T') return std::nullopt;
    auto number = [&](qsizetype from, qsizetype length) {
        qint64 n = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char c = kept.at(i);
            if (c < '0' || c > '9') return qint64(-1);
            n = n * 10 + (c - '0');
        }
        return n;
    };
    const qint64 year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const qint64 hour = number(11, 2), minute = number(14, 2), second = number(17, 2), micros = number(20, 6);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || micros < 0) return std::nullopt;
    const QDate date { int(year), int(month), int(day) };
    if (!date.isValid()) return std::nullopt;
    return (date.toJulianDay() - 2440588) * microsPerDay + (hour * 3600 + minute * 60 + second) * microsPerSecond + micros;
}

QString quoted(const QString& identifier)
{
    QString out = identifier;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString sqliteLiteral(const SqlValue& value)
{
    if (isNull(value)) return QStringLiteral("NULL");
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        if (std::isinf(*d)) return *d > 0 ? QStringLiteral("9e999") : QStringLiteral("-9e999");
        QString text = QString::number(*d, 'g', 17);
        if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
        return text;
    }
    QString text = std::get<QString>(value);
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace corvel::db
