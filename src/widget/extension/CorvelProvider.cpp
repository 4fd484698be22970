#include "widget/extension/CorvelProvider.h"

#include "widget/exchange/WidgetMoves.h"

#include <QTimeZone>

namespace corvel {

CorvelEntry CorvelProvider::loadEntry(const std::optional<WidgetFiles>& files, const QDateTime& now)
{
    return entryOf(files, readSnapshot(files, waitingSnapshot()), now);
}

const WidgetSnapshot& CorvelProvider::waitingSnapshot()
{
    static const WidgetSnapshot waiting = [] {
        WidgetSnapshot s = emptySnapshot();
        s.isSignedIn = true;
        return s;
    }();
    return waiting;
}

WidgetSnapshot CorvelProvider::readSnapshot(const std::optional<WidgetFiles>& files, const WidgetSnapshot& whenDamaged)
{
    if (!files)
        return emptySnapshot();
    bool damaged = false;
    if (auto snapshot = files->readSnapshot(&damaged))
        return std::move(*snapshot);
    return damaged ? whenDamaged : emptySnapshot();
}

CorvelEntry CorvelProvider::entryOf(const std::optional<WidgetFiles>& files, WidgetSnapshot snapshot, const QDateTime& now)
{
    CorvelEntry entry{now, std::move(snapshot), {}, false};
    if (!files)
        return entry;

    QList<WidgetRequest> moves;
    for (const ListedWidgetRequest& listed : files->listRequests().requests) {
        if (listed.request.action == WidgetRequestAction::complete)
            entry.pending.insert(listed.request.todoId);
        else
            moves.append(listed.request);
    }
    if (!moves.isEmpty())
        entry.snapshot.focus = applyPendingMoves(std::move(entry.snapshot.focus), moves);
    return entry;
}

QList<WidgetSnapshot::FocusItem> CorvelProvider::applyPendingMoves(QList<WidgetSnapshot::FocusItem> focus,
                                                                  const QList<WidgetRequest>& moves)
{
    return applyWidgetMoves(moves, std::move(focus), [](const WidgetSnapshot::FocusItem& item) { return item.id; });
}

QDateTime CorvelProvider::nextWholeMinute(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime minute(local.date(), QTime(local.time().hour(), local.time().minute()), local.timeZone());
    const QDateTime next = minute.addSecs(60);
    return next.isValid() && next > now ? next : now.addSecs(60);
}

QList<CorvelEntry> CorvelProvider::timeline(const CorvelEntry& loaded)
{
    QList<CorvelEntry> entries{loaded};
    const QDateTime start = nextWholeMinute(loaded.date);
    for (int k = 0; k < timelineLength - 1; ++k) {
        CorvelEntry e = loaded;
        e.date = start.addSecs(60 * k);
        e.isSample = false;
        entries.append(std::move(e));
    }
    return entries;
}

CorvelEntry CorvelProvider::previewEntry(const CorvelEntry& loaded, const QDateTime& now)
{
    if (!loaded.snapshot.focusLoaded && loaded.snapshot.totalMinutes <= 0)
        return sampleEntry(now);
    return loaded;
}

} // namespace corvel
