#include "widget/exchange/WidgetRequest.h"

#include "backend/JsonRowReader.h"
#include "core/UuidText.h"
#include "widget/exchange/WidgetJson.h"

#include <limits>

namespace corvel {

using namespace widgetjson;

QString toWire(WidgetRequestAction action)
{
    switch (action) {
    case WidgetRequestAction::complete:
        return QStringLiteral("complete");
    case WidgetRequestAction::moveUp:
        return QStringLiteral("moveUp");
    case WidgetRequestAction::moveDown:
        return QStringLiteral("moveDown");
    }
    return {};
}

std::optional<WidgetRequestAction> widgetRequestActionFromWire(QStringView text)
{
    if (text == u"complete")
        return WidgetRequestAction::complete;
    if (text == u"moveUp")
        return WidgetRequestAction::moveUp;
    if (text == u"moveDown")
        return WidgetRequestAction::moveDown;
    return std::nullopt;
}

std::optional<WidgetRequest> WidgetRequest::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    WidgetRequest req;
    req.id = r.required<QUuid>("id", uuidFromJson).value_or(QUuid());
    req.todoId = r.required<QUuid>("todoId", uuidFromJson).value_or(QUuid());
    req.createdAt = r.required<QDateTime>("createdAt", dateFromJson).value_or(QDateTime());
    req.attempts = r.optional<qint64>("attempts", integerFromJson).value_or(0);
    const auto action = r.optional<WidgetRequestAction>("action", [](const QJsonValue& v) {
        return v.isString() ? widgetRequestActionFromWire(v.toString()) : std::nullopt;
    });
    if (!r.ok())
        return std::nullopt;
    req.action = action.value_or(WidgetRequestAction::complete);
    return req;
}

QJsonObject WidgetRequest::toJson() const
{
    return {{QStringLiteral("id"), uuidToJson(id)},
            {QStringLiteral("todoId"), uuidToJson(todoId)},
            {QStringLiteral("createdAt"), dateToJson(createdAt)},
            {QStringLiteral("attempts"), attempts},
            {QStringLiteral("action"), toWire(action)}};
}

std::optional<WidgetRequest> WidgetRequest::fromBytes(const QByteArray& bytes)
{
    const auto object = parseJsonObject(bytes);
    return object ? fromJson(*object) : std::nullopt;
}

QByteArray WidgetRequest::toBytes() const
{
    return compact(toJson());
}

WidgetRequest WidgetRequest::withOneMoreAttempt() const
{
    WidgetRequest next = *this;
    if (next.attempts < std::numeric_limits<qint64>::max())
        ++next.attempts;
    return next;
}

QString WidgetRequest::fileName() const
{
    return canonicalUuidText(id) + QStringLiteral(".json");
}

} // namespace corvel
