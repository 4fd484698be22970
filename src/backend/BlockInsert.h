#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

struct ActivityBlock;
struct DeviceIdentity;

// One uploaded row of "focus_activity_blocks". The user and the device come from the session
// and this machine, never from the block.
struct BlockInsert {
    QString id;
    QString userId;
    QString startedAt;
    QString endedAt;
    QString appName;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QString> ocrSummary;
    std::optional<QString> projectId;
    QString source;
    std::optional<QString> workContext;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QList<qint64>> inputMinutes;

    bool operator==(const BlockInsert&) const = default;

    BlockInsert() = default;
    BlockInsert(const ActivityBlock& block, const QUuid& userId, const DeviceIdentity& device);

    // Absent optionals leave their key out (no null members).
    QJsonObject toJson() const;
};

} // namespace corvel
