#include "widget/exchange/WidgetJson.h"

#include "core/UuidText.h"

#include <QJsonDocument>

#include <cmath>

namespace corvel::widgetjson {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QDateTime> dateFromJson(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double seconds = v.toDouble();
    // Beyond this the milliseconds no longer fit QDateTime (and 64 bits).
    constexpr double limit = 9.0e15;
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QJsonValue dateToJson(const QDateTime& at)
{
    return QJsonValue(static_cast<double>(at.toMSecsSinceEpoch()) / 1000.0);
}

std::optional<qint64> integerFromJson(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // toInteger answers the default for a number with a fraction or out of range, so two
    // different defaults agree only on a whole number.
    const qint64 a = v.toInteger(0);
    if (a != v.toInteger(1))
        return std::nullopt;
    return a;
}

std::optional<QUuid> uuidFromJson(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    return parseUuidText(v.toString());
}

QJsonValue uuidToJson(const QUuid& id)
{
    return QJsonValue(canonicalUuidText(id));
}

} // namespace corvel::widgetjson
