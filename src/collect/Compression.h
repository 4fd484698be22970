#pragma once

#include "backend/ActivityBlock.h"
#include "collect/Sample.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvel {

// Cuts samples (any order) into runs of one application, away flag and window with no gap
// above twice the interval, one block per run, in time order. An interval below 1 s (or not a
// number) counts as 1 s.
QList<ActivityBlock> compressSamples(const QList<Sample>& samples, double interval);

// Appends the block of a non-empty run and empties the run.
void makeBlock(QList<Sample>& run, QList<ActivityBlock>& blocks, double interval);

// Trimmed entries without case-insensitive repeats, joined, cut to `limit` user-perceived
// characters; none when nothing is left.
std::optional<QString> joinDistinct(const QList<std::optional<QString>>& entries, const QString& separator,
                                    qsizetype limit);
// The distinct lines (two characters or more) of the texts, joined with line feeds and cut to
// `limit` user-perceived characters (ScreenTextSummary).
std::optional<QString> summarizeScreenText(const QList<std::optional<QString>>& texts, qsizetype limit);
// The most frequent work context of the run; the first seen wins a tie.
std::optional<QString> dominantWorkContext(const QList<Sample>& run);
// Distinct minutes (since 1970 UTC) of the samples taken with input, ascending.
QList<qint64> collectInputMinutes(const QList<Sample>& run);

// Whole minutes since 1970-01-01 00:00 UTC, rounded down.
qint64 inputMinute(const QDateTime& time);

} // namespace corvel
