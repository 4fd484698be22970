#include "localbackend/ColumnValues.h"

#include "localbackend/PostgrestError.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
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

qint64 readInteger(const Type& type, const QString& text, qint64 low, qint64 high)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(t).hasMatch()) invalid(type, text);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < low || v > high)
        throw PostgrestError(QStringLiteral("22003"), QStringLiteral("value \"%1\" is out of range for type %2").arg(text, type.name()));
    return v;
}

SqlValue readNumber(const Type& type, const QString& text)
{
    const QString t = text.trimmed();
    const QString lower = t.toLower();
    if (lower == u"nan") return QStringLiteral("NaN");
    const bool isDouble = type.base == BaseType::Double;
    if (lower == u"infinity" || lower == u"+infinity" || (isDouble && (lower == u"inf" || lower == u"+inf")))
        return std::numeric_limits<double>::infinity();
    if (lower == u"-infinity" || (isDouble && lower == u"-inf")) return -std::numeric_limits<double>::infinity();
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(t).hasMatch()) invalid(type, text);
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

QString readUuid(const Type& type, const QString& text)
{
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
Instant readInstant(const Type& type, const QString& text)
{
    const QString t = text.trimmed();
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
    const qint64 year = m.captured(1).toLongLong();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    if (year < 1 || month < 1 || month > 12 || day < 1) fieldOutOfRange(text);
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    QString fraction = m.captured(7);
    qint64 micros = 0;
    if (!fraction.isEmpty()) {
        fraction = (fraction + QStringLiteral("0000000")).left(7);
        micros = fraction.left(6).toLongLong() + (fraction.at(6) >= u'5' ? 1 : 0);
    }
    if (hour > 24 || minute > 59 || second > 60 || (hour == 24 && (minute > 0 || second > 0 || micros > 0))) fieldOutOfRange(text);
    if (year > 9999) {
        const QString kind = type.base == BaseType::Date ? QStringLiteral("date") : QStringLiteral("timestamp");
        throw PostgrestError(QStringLiteral("22008"), QStringLiteral("%1 out of range: \"%2\"").arg(kind, text));
    }
    const QDate date(int(year), month, 1);
    if (day > date.daysInMonth()) fieldOutOfRange(text);
    if (type.base == BaseType::Date) return Instant { Instant::Kind::Finite, QDate(int(year), month, day), 0 };
    qint64 offset = 0;
    if (!m.captured(9).isEmpty()) {
        const int h = m.captured(10).toInt();
        const int mm = m.captured(11).toInt();
        const int ss = m.captured(12).toInt();
        if (h > 15 || mm > 59 || ss > 59)
            throw PostgrestError(QStringLiteral("22009"), QStringLiteral("time zone displacement out of range: \"%1\"").arg(text));
        offset = (h * 3600 + mm * 60 + ss) * (m.captured(9) == u"-" ? -1 : 1);
    }
    qint64 total = QDate(int(year), month, day).toJulianDay() * microsPerDay
        + ((hour * 3600 + minute * 60 + second) - offset) * microsPerSecond + micros;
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
    const QString day = QStringLiteral("%1-%2-%3")
                            .arg(instant.date.year(), 4, 10, QLatin1Char('0'))
                            .arg(instant.date.month(), 2, 10, QLatin1Char('0'))
                            .arg(instant.date.day(), 2, 10, QLatin1Char('0'));
    if (type.base == BaseType::Date) return day;
    const qint64 seconds = instant.microsOfDay / microsPerSecond;
    return day
        + QStringLiteral("T%1:%2:%3.%4Z")
              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
              .arg(seconds % 60, 2, 10, QLatin1Char('0'))
              .arg(instant.microsOfDay % microsPerSecond, 6, 10, QLatin1Char('0'));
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
    case BaseType::Timestamptz: return keptInstant(type, readInstant(type, text));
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

QString timestampText(const QDateTime& instant)
{
    const QDateTime utc = instant.toUTC();
    const qint64 micros = qint64(utc.time().msecsSinceStartOfDay()) * 1000;
    return keptInstant(Type { BaseType::Timestamptz }, Instant { Instant::Kind::Finite, utc.date(), micros });
}

std::optional<qint64> epochMicroseconds(const QString& kept)
{
    if (kept.size() != 27 || kept.at(10) != u'T') return std::nullopt;
    const QDate date(kept.left(4).toInt(), kept.mid(5, 2).toInt(), kept.mid(8, 2).toInt());
    if (!date.isValid()) return std::nullopt;
    const qint64 seconds = kept.mid(11, 2).toLongLong() * 3600 + kept.mid(14, 2).toLongLong() * 60 + kept.mid(17, 2).toLongLong();
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * microsPerDay + seconds * microsPerSecond
        + kept.mid(20, 6).toLongLong();
}

} // namespace corvel::db
