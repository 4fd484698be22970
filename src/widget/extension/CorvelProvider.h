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

    // No folder: the empty snapshot and no presses. An unreadable snapshot: the empty one, the
    // presses still read.
    static CorvelEntry loadEntry(const std::optional<WidgetFiles>& files, const QDateTime& now);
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
