#include "widget/bridge/WidgetRequestContext.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace corvel {

QCoro::Task<WidgetRequestListing> WidgetRequestContext::list() const
{
    auto future = QtConcurrent::run([files = files] {
        WidgetRequestListing listing = files.listRequests();
        files.removeRejected(listing.rejected);
        return listing;
    });
    WidgetRequestListing listing = co_await future;
    co_return listing;
}

void WidgetRequestContext::finish(const ListedWidgetRequest& listed) const
{
    finished->insert(listed.request.id);
    remove(listed.path);
}

bool WidgetRequestContext::skipFinished(const ListedWidgetRequest& listed) const
{
    if (!finished->contains(listed.request.id))
        return false;
    remove(listed.path);
    return true;
}

QCoro::Task<void> WidgetRequestContext::rewriteWithOneMoreAttempt(QList<WidgetRequest> requests) const
{
    if (requests.isEmpty())
        co_return;
    auto future = QtConcurrent::run([files = files, requests] {
        for (const WidgetRequest& request : requests)
            files.writeRequest(request.withOneMoreAttempt());
    });
    co_await future;
}

} // namespace corvel
