#include "ai/StrictJsonReader.h"

#include <QJsonDocument>

namespace corvel {

std::optional<QJsonValue> StrictJsonReader::member(QLatin1StringView key, bool required)
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required) m_ok = false;
        return std::nullopt;
    }
    return v;
}

QString StrictJsonReader::text(QLatin1StringView key)
{
    member(key, true);
    return optionalText(key).value_or(QString{});
}

std::optional<QString> StrictJsonReader::optionalText(QLatin1StringView key)
{
    const auto v = member(key, false);
    if (!v) return std::nullopt;
    if (!v->isString()) {
        m_ok = false;
        return std::nullopt;
    }
    return v->toString();
}

bool StrictJsonReader::boolean(QLatin1StringView key)
{
    member(key, true);
    return optionalBoolean(key).value_or(false);
}

std::optional<bool> StrictJsonReader::optionalBoolean(QLatin1StringView key)
{
    const auto v = member(key, false);
    if (!v) return std::nullopt;
    if (!v->isBool()) {
        m_ok = false;
        return std::nullopt;
    }
    return v->toBool();
}

double StrictJsonReader::number(QLatin1StringView key)
{
    member(key, true);
    return optionalNumber(key).value_or(0.0);
}

std::optional<double> StrictJsonReader::optionalNumber(QLatin1StringView key)
{
    const auto v = member(key, false);
    if (!v) return std::nullopt;
    if (!v->isDouble()) {
        m_ok = false;
        return std::nullopt;
    }
    return v->toDouble();
}

QJsonObject StrictJsonReader::object(QLatin1StringView key)
{
    member(key, true);
    return optionalObject(key).value_or(QJsonObject{});
}

std::optional<QJsonObject> StrictJsonReader::optionalObject(QLatin1StringView key)
{
    const auto v = member(key, false);
    if (!v) return std::nullopt;
    if (!v->isObject()) {
        m_ok = false;
        return std::nullopt;
    }
    return v->toObject();
}

QJsonArray StrictJsonReader::array(QLatin1StringView key)
{
    member(key, true);
    return optionalArray(key).value_or(QJsonArray{});
}

std::optional<QJsonArray> StrictJsonReader::optionalArray(QLatin1StringView key)
{
    const auto v = member(key, false);
    if (!v) return std::nullopt;
    if (!v->isArray()) {
        m_ok = false;
        return std::nullopt;
    }
    return v->toArray();
}

std::optional<QJsonObject> parseJsonObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace corvel
