#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvel {

// One machine of the user as "focus_devices" lists it.
struct FocusDeviceRow {
    QString deviceId;
    QString name;
    std::optional<QString> model;
    std::optional<QString> appVersion;
    QString lastSeenAt; // as the backend sent it

    bool operator==(const FocusDeviceRow&) const = default;

    static std::optional<FocusDeviceRow> fromJson(const QJsonObject& json);
};

} // namespace corvel
