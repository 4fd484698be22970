#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

struct ActivityBlock;

// A block of another machine as "focus_activity_blocks" answers it.
struct RemoteBlockRow {
    QString id;
    QString startedAt;
    QString endedAt;
    QString appName;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QString> projectId;
    std::optional<QString> inferredProjectId;
    std::optional<QString> activitySummary;
    std::optional<double> activityConfidence;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QList<qint64>> inputMinutes;

    bool operator==(const RemoteBlockRow&) const = default;

    // The columns the read asks for.
    static const QString& selectColumns();
    static std::optional<RemoteBlockRow> fromJson(const QJsonObject& json);

    // None when the id is no UUID, a time reads in neither ISO form, or the span is empty.
    std::optional<ActivityBlock> activityBlock() const;
};

} // namespace corvel
