#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvel {

enum class WidgetRequestAction { complete, moveUp, moveDown };

QString toWire(WidgetRequestAction action);
std::optional<WidgetRequestAction> widgetRequestActionFromWire(QStringView text);

// One widget press waiting in "requests/" for the app, in a file named after `id`.
struct WidgetRequest {
    QUuid id;
    QUuid todoId;
    QDateTime createdAt;
    qint64 attempts = 0;
    WidgetRequestAction action = WidgetRequestAction::complete;

    bool operator==(const WidgetRequest&) const = default;

    // Missing or null `attempts` reads as 0 and `action` as complete; an unknown action text
    // makes the request unreadable.
    static std::optional<WidgetRequest> fromJson(const QJsonObject& o);
    // Always all five keys.
    QJsonObject toJson() const;

    static std::optional<WidgetRequest> fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The same request after one more failed try; the count stops at the largest number
    // rather than wrapping.
    WidgetRequest withOneMoreAttempt() const;

    // "<upper-case canonical id>.json"
    QString fileName() const;
};

} // namespace corvel
