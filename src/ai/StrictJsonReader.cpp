#include "ai/StrictJsonReader.h"

#include <QJsonDocument>

namespace corvel {

std::optional<QJsonValue> StrictJsonReader::member(QLatin1StringView key, QJsonValue::Type type, bool required)
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required) m_ok = false;
        return std::nullopt;
    }
    if (v.type() != type) {
        m_ok = false;
        return std::nullopt;
    }
    return v;
}

QString StrictJsonReader::text(QLatin1StringView key)
{
    return member(key, QJsonValue::String, true).value_or(QJsonValue()).toString();
}

std::optional<QString> StrictJsonReader::optionalText(QLatin1StringView key)
{
    const auto v = member(key, QJsonValue::String, false);
    return v ? std::optional(v->toString()) : std::nullopt;
}

bool StrictJsonReader::boolean(QLatin1StringView key)
{
    return member(key, QJsonValue::Bool, true).value_or(QJsonValue()).toBool();
}

std::optional<bool> StrictJsonReader::optionalBoolean(QLatin1StringView key)
{
    const auto v = member(key, QJsonValue::Bool, false);
    return v ? std::optional(v->toBool()) : std::nullopt;
}

double StrictJsonReader::number(QLatin1StringView key)
{
    return member(key, QJsonValue::Double, true).value_or(QJsonValue()).toDouble();
}

std::optional<double> StrictJsonReader::optionalNumber(QLatin1StringView key)
{
    const auto v = member(key, QJsonValue::Double, false);
    return v ? std::optional(v->toDouble()) : std::nullopt;
}

QJsonObject StrictJsonReader::object(QLatin1StringView key)
{
    return member(key, QJsonValue::Object, true).value_or(QJsonValue()).toObject();
}

std::optional<QJsonObject> StrictJsonReader::optionalObject(QLatin1StringView key)
{
    const auto v = member(key, QJsonValue::Object, false);
    return v ? std::optional(v->toObject()) : std::nullopt;
}

QJsonArray StrictJsonReader::array(QLatin1StringView key)
{
    return member(key, QJsonValue::Array, true).value_or(QJsonValue()).toArray();
}

std::optional<QJsonArray> StrictJsonReader::optionalArray(QLatin1StringView key)
{
    const auto v = member(key, QJsonValue::Array, false);
    return v ? std::optional(v->toArray()) : std::nullopt;
}

std::optional<QJsonObject> parseJsonObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace corvel
