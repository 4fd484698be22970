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

void WidgetRequestContext::finish(const QList<ListedWidgetRequest>& listed) const
{
    if (listed.isEmpty())
        return;
    QList<QUuid> ids;
    for (const ListedWidgetRequest& one : listed)
        ids.append(one.request.id);
    // Written before any file goes: a file may outlive this run, its journal entry must not miss.
    journal->record(ids);
    for (const ListedWidgetRequest& one : listed)
        remove(one.path);
}

bool WidgetRequestContext::skipFinished(const ListedWidgetRequest& listed) const
{
    if (!journal->contains(listed.request.id))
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
