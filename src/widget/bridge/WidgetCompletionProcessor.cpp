#include "widget/bridge/WidgetCompletionProcessor.h"

#include "menubar/MenuBarFocusSource.h"
#include "todos/TodoErrorSignals.h"

#include <exception>

namespace corvel {

QCoro::Task<QList<WidgetCompletionProcessor::Outcome>> WidgetCompletionProcessor::process(bool includeRetries,
                                                                                       QDateTime now)
{
    const WidgetRequestContext context = m_context;
    const WidgetRequestListing listing = co_await context.list();
    QList<Outcome> outcomes;
    for (const ListedWidgetRequest& listed : listing.requests) {
        const WidgetRequest& request = listed.request;
        if (request.action != WidgetRequestAction::complete)
            continue;
        if (!includeRetries && request.attempts != 0)
            continue;
        if (context.skipFinished(listed))
            continue;

        std::exception_ptr failure;
        try {
            co_await context.source->setCompleted(request.todoId, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            context.finish(listed);
            outcomes.append({Outcome::completed, request.todoId, {}});
            continue;
        }

        switch (todoWriteFailureKind(failure)) {
        case TodoWriteFailureKind::SessionLost:
            context.finish(listed);
            outcomes.append({Outcome::failed, request.todoId, widgetSessionLostNotice});
            break;
        case TodoWriteFailureKind::Gone:
            context.finish(listed);
            outcomes.append({Outcome::vanished, request.todoId, {}});
            break;
        case TodoWriteFailureKind::Offline:
            if (request.createdAt.secsTo(now) < widgetRequestRetrySeconds) {
                const QList<WidgetRequest> retry{request};
                co_await context.rewriteWithOneMoreAttempt(retry);
                outcomes.append({Outcome::retryLater, request.todoId, {}});
                break;
            }
            [[fallthrough]];
        case TodoWriteFailureKind::Other:
            context.finish(listed);
            outcomes.append({Outcome::failed, request.todoId, widgetCompletionFailedNotice});
            break;
        }
    }
    co_return outcomes;
}

} // namespace corvel
