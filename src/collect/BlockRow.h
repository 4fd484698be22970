#pragma once

#include "backend/ActivityBlock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// A block as the local table "pending_blocks" holds it; each field is the column of its name.
struct BlockRow {
    QString id; // canonical UUID text
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName;
    std::optional<QString> windowTitle;
    std::optional<QString> url;
    std::optional<QString> ocrSummary;
    std::optional<QString> projectId;
    QString source;
    QDateTime createdAt;
    std::optional<QDateTime> uploadedAt; // none until the backend accepted the block
    std::optional<QString> activitySummary;
    std::optional<double> activityConfidence;
    std::optional<QString> inferredProjectId;
    bool pinned = false;
    std::optional<QString> workContext;
    std::optional<QString> inputMinutes; // decimal minutes joined with ","

    BlockRow() = default;
    // `createdAt` is used only when the block has none of its own.
    BlockRow(const ActivityBlock& block, const QDateTime& createdAt, std::optional<QDateTime> uploadedAt);

    // Account and device fields come back none; an id text that is no UUID gets a random one.
    ActivityBlock activityBlock() const;

    bool operator==(const BlockRow&) const = default;
};

QString inputMinutesText(const QList<qint64>& minutes);
// Unreadable or out-of-range pieces are skipped; no readable piece gives the empty list.
QList<qint64> parseInputMinutes(QStringView text);

} // namespace corvel
