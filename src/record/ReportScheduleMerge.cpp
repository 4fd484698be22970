#include "record/ReportScheduleMerge.h"

#include <algorithm>

namespace corvel {

namespace {

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> decimal(QStringView text)
{
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // Anything this long is no clock field; stop before it could overflow.
        if (value > 100'000) return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// The clock of characters 12–16 of an ISO date-time (character 14 not looked at).
std::optional<qint64> slotClock(const QString& text)
{
    if (text.size() < 16) return std::nullopt;
    const auto hour = decimal(QStringView(text).mid(11, 2));
    const auto minute = decimal(QStringView(text).mid(14, 2));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return *hour * 60 + *minute;
}

} // namespace

std::optional<qint64> parseClockMinutes(QStringView text)
{
    QList<QStringView> pieces;
    for (QStringView piece : text.split(u':', Qt::SkipEmptyParts)) pieces << piece;
    if (pieces.size() != 2) return std::nullopt;
    const auto hour = decimal(pieces[0]);
    const auto minute = decimal(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 24 || *minute < 0 || *minute > 59) return std::nullopt;
    return *hour * 60 + *minute;
}

namespace ReportScheduleMerge {

Placement place(QList<ScheduleReviewEntry> entries, const QList<ReportChunk>& chunks)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScheduleReviewEntry& a, const ScheduleReviewEntry& b) { return a.start < b.start; });
    Placement placement;
    for (const ScheduleReviewEntry& entry : entries) {
        const auto slotStart = slotClock(entry.start);
        const auto slotEnd = slotClock(entry.end);
        if (!slotStart || !slotEnd || *slotStart >= *slotEnd) {
            placement.standalone << entry;
            continue;
        }
        const ReportChunk* best = nullptr;
        qint64 bestOverlap = 0;
        for (const ReportChunk& chunk : chunks) {
            if (chunk.start.isEmpty() || chunk.minutes <= 0) continue;
            const auto chunkStart = parseClockMinutes(chunk.start);
            const auto chunkEnd = parseClockMinutes(chunk.end);
            if (!chunkStart || !chunkEnd || *chunkStart >= *chunkEnd) continue;
            const qint64 overlap = std::min(*chunkEnd, *slotEnd) - std::max(*chunkStart, *slotStart);
            if (overlap < 1) continue;
            if (!best || overlap > bestOverlap) {
                best = &chunk;
                bestOverlap = overlap;
            }
        }
        if (best)
            placement.byChunkId[best->id()] << entry;
        else
            placement.standalone << entry;
    }
    return placement;
}

} // namespace ReportScheduleMerge

} // namespace corvel
