#pragma once

#include "backend/ActivityBlock.h"
#include "hanil/HanilDay.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <functional>

namespace corvel {

// What this computer recorded, for a record page whose backend organises no days.
struct RecordedDaySource {
    // The Korean days with a block starting at or after the instant, oldest first.
    std::function<QList<QDate>(const QDateTime& since)> days;
    // The blocks starting on the Korean day of the instant.
    std::function<QList<ActivityBlock>(const QDateTime& day)> blocks;

    explicit operator bool() const { return days && blocks; }
};

// The recorded blocks of one Korean day in the shape of an organised day, so the page shows
// them with its day strip: each Korean hour's active and away minutes (a block split across
// the hours it spans, clipped to the day), the applications of the hour as its lines (the
// application's name where an episode's id would be), a grade from the hour's active minutes
// (one per started 12 minutes, at most 5), the minutes per project (the block's own project,
// else the one inferred for it), and the hour with the most active minutes as the best one.
HanilDay recordedDay(const QDateTime& kstDayStart, const QList<ActivityBlock>& blocks);

} // namespace corvel
