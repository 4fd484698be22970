#include "backend/JsonRowReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace corvel {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (std::trunc(d) != d || std::abs(d) > 9007199254740992.0) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<QString> asText(const QJsonValue& v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<double> asDouble(const QJsonValue& v)
{
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<bool> asBool(const QJsonValue& v)
{
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<QJsonObject> asObject(const QJsonValue& v)
{
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}

std::optional<QJsonArray> asArray(const QJsonValue& v)
{
    return v.isArray() ? std::optional(v.toArray()) : std::nullopt;
}

std::optional<QList<qint64>> asIntegers(const QJsonValue& v)
{
    if (!v.isArray()) return std::nullopt;
    QList<qint64> out;
    for (const auto& item : v.toArray()) {
        const auto n = wholeNumber(item);
        if (!n) return std::nullopt;
        out << *n;
    }
    return out;
}

std::optional<QStringList> asTexts(const QJsonValue& v)
{
    if (!v.isArray()) return std::nullopt;
    QStringList out;
    for (const auto& item : v.toArray()) {
        if (!item.isString()) return std::nullopt;
        out << item.toString();
    }
    return out;
}

} // namespace

QString JsonRowReader::requiredText(const char* key)
{
    return read<QString>(key, true, asText).value_or(QString());
}

std::optional<QString> JsonRowReader::optionalText(const char* key)
{
    return read<QString>(key, false, asText);
}

double JsonRowReader::requiredDouble(const char* key)
{
    return read<double>(key, true, asDouble).value_or(0);
}

std::optional<double> JsonRowReader::optionalDouble(const char* key)
{
    return read<double>(key, false, asDouble);
}

qint64 JsonRowReader::requiredInteger(const char* key)
{
    return read<qint64>(key, true, wholeNumber).value_or(0);
}

std::optional<qint64> JsonRowReader::optionalInteger(const char* key)
{
    return read<qint64>(key, false, wholeNumber);
}

bool JsonRowReader::requiredBool(const char* key)
{
    return read<bool>(key, true, asBool).value_or(false);
}

std::optional<bool> JsonRowReader::optionalBool(const char* key)
{
    return read<bool>(key, false, asBool);
}

std::optional<QList<qint64>> JsonRowReader::optionalIntegers(const char* key)
{
    return read<QList<qint64>>(key, false, asIntegers);
}

std::optional<QStringList> JsonRowReader::optionalTexts(const char* key)
{
    return read<QStringList>(key, false, asTexts);
}

QJsonObject JsonRowReader::requiredObject(const char* key)
{
    return read<QJsonObject>(key, true, asObject).value_or(QJsonObject());
}

std::optional<QJsonObject> JsonRowReader::optionalObject(const char* key)
{
    return read<QJsonObject>(key, false, asObject);
}

QJsonArray JsonRowReader::requiredArray(const char* key)
{
    return read<QJsonArray>(key, true, asArray).value_or(QJsonArray());
}

std::optional<QJsonArray> JsonRowReader::optionalArray(const char* key)
{
    return read<QJsonArray>(key, false, asArray);
}

std::optional<QJsonObject> parseJsonObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace corvel
