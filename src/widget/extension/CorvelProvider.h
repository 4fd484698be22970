#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/extension/CorvelEntry.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace corvel {

// Turns what lies in the shared folder into the widgets' entries: the app's snapshot with the
// presses it has not carried out yet laid over it. Reads only; safe on any thread.
class CorvelProvider {
public:
    static constexpr int timelineLength = 60;

    // No folder: the empty snapshot and no presses. No snapshot file: the empty one (signed
    // out), the presses still read. A snapshot file that cannot be read: the waiting snapshot.
    static CorvelEntry loadEntry(const std::optional<WidgetFiles>& files, const QDateTime& now);
    // The app's snapshot in the folder: the empty one when there is none, `whenDamaged` when the
    // file is there but cannot be read (the widgets keep what they showed until the app writes
    // the next one).
    static WidgetSnapshot readSnapshot(const std::optional<WidgetFiles>& files, const WidgetSnapshot& whenDamaged);
    // `snapshot` with the presses the app has not carried out yet laid over it.
    static CorvelEntry entryOf(const std::optional<WidgetFiles>& files, WidgetSnapshot snapshot, const QDateTime& now);
    // Signed in as far as anyone knows, nothing loaded yet: the widgets say they are waiting.
    static const WidgetSnapshot& waitingSnapshot();
    static QList<WidgetSnapshot::FocusItem> applyPendingMoves(QList<WidgetSnapshot::FocusItem> focus,
                                                              const QList<WidgetRequest>& moves);
    // The loaded entry, then one a minute on each whole minute strictly after its date.
    static QList<CorvelEntry> timeline(const CorvelEntry& loaded);
    // The first instant after `now` at second 0 of a minute, in the local calendar.
    static QDateTime nextWholeMinute(const QDateTime& now);
    // What the gallery shows: the sample while nothing is known yet.
    static CorvelEntry previewEntry(const CorvelEntry& loaded, const QDateTime& now);
};

} // namespace corvel
