#include "widget/bridge/WidgetMoveProcessor.h"

#include "menubar/MenuBarFocusSource.h"
#include "todos/FocusOrder.h"
#include "todos/TodoErrorSignals.h"
#include "widget/exchange/WidgetMoves.h"

#include <exception>

namespace corvel {

QList<Todo> WidgetMoveProcessor::applyMoves(const QList<WidgetRequest>& moves, QList<Todo> order)
{
    return applyWidgetMoves(moves, std::move(order), [](const Todo& todo) { return todo.id; });
}

QCoro::Task<WidgetMoveProcessor::Result> WidgetMoveProcessor::process(bool includeRetries, QDateTime now)
{
    const WidgetRequestContext context = m_context;
    const WidgetRequestListing listing = co_await context.list();

    QList<ListedWidgetRequest> fresh;
    int stale = 0;
    for (const ListedWidgetRequest& listed : listing.requests) {
        const WidgetRequest& request = listed.request;
        if (request.action == WidgetRequestAction::complete)
            continue;
        if (!includeRetries && request.attempts != 0)
            continue;
        if (context.skipFinished(listed))
            continue;
        if (request.createdAt.secsTo(now) >= widgetRequestRetrySeconds) {
            context.finish(listed);
            ++stale;
        } else {
            fresh.append(listed);
        }
    }
    if (fresh.isEmpty())
        co_return Result{stale, std::nullopt};

    QList<WidgetRequest> moves;
    for (const ListedWidgetRequest& listed : fresh)
        moves.append(listed.request);

    std::exception_ptr failure;
    try {
        const QList<Todo> fetched = co_await context.source->fetchFocusTodos();
        const QList<Todo> moved = applyMoves(moves, FocusOrder::focusTodos(fetched));
        for (const FocusOrder::PositionWrite& write : FocusOrder::positionWrites(moved))
            co_await context.source->setPosition(write.id, write.position);
    } catch (...) {
        failure = std::current_exception();
    }

    const int handled = int(fresh.size()) + stale;
    if (!failure) {
        context.finish(fresh);
        co_return Result{handled, std::nullopt};
    }
    const TodoWriteFailureKind kind = todoWriteFailureKind(failure);
    if (kind == TodoWriteFailureKind::Offline) {
        co_await context.rewriteWithOneMoreAttempt(moves);
        co_return Result{stale, std::nullopt};
    }
    context.finish(fresh);
    co_return Result{handled, kind == TodoWriteFailureKind::SessionLost ? widgetSessionLostNotice : widgetMoveFailedNotice};
}

} // namespace corvel
