#pragma once

#include "record/ReportContent.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// Minutes since midnight of a clock text "H:mm" (24:00 allowed, up to 24:59); none otherwise.
// Empty pieces between colons are dropped, so "9::30" reads as 9:30.
std::optional<qint64> parseClockMinutes(QStringView text);

// Calendar slots of a report placed under the chunk they overlap most.
namespace ReportScheduleMerge {

struct Placement {
    QHash<QString, QList<ScheduleReviewEntry>> byChunkId;
    QList<ScheduleReviewEntry> standalone;

    bool operator==(const Placement&) const = default;
};

// Slots in start order; each goes under the first chunk with the largest overlap of at least a
// minute, else stands alone. Slots or chunks that run past midnight never match.
Placement place(QList<ScheduleReviewEntry> entries, const QList<ReportChunk>& chunks);

} // namespace ReportScheduleMerge

} // namespace corvel
