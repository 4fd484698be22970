#pragma once

#include "widget/exchange/WidgetSnapshot.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

namespace corvel {

// What one widget draws at one minute: the snapshot with waiting moves applied, the to-dos whose
// completion still waits, and whether it is the gallery's sample.
struct CorvelEntry {
    QDateTime date;
    WidgetSnapshot snapshot;
    QSet<QUuid> pending;
    bool isSample = false;

    bool operator==(const CorvelEntry&) const = default;

    // The snapshot is under an hour old at this entry's date.
    bool isFresh() const;
    // The current activity's to-do is one of the first `limit` focus rows (it then carries the
    // now badge, so the activity row is left out).
    bool isNowInFocus(qint64 limit) const;
};

// The snapshot that stands for no data; its generatedAt (0001-01-01 00:00 UTC) marks it.
const WidgetSnapshot& emptySnapshot();
bool isEmptySnapshotTime(const QDateTime& generatedAt);

// The gallery's example at `date`; its three to-dos get new ids on every call.
CorvelEntry sampleEntry(const QDateTime& date);

// How long the activity has been going at `at`: "방금 시작" under a minute (or in the future),
// else "12분째", "1시간 5분째".
QString elapsedText(const WidgetSnapshot::Now& now, const QDateTime& at);

} // namespace corvel
