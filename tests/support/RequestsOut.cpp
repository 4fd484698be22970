#include "RequestsOut.h"

#include "RunSync.h"

#include "backend/BackendClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace corvel::test {

namespace {

bool requestOut()
{
    QCoreApplication::sendPostedEvents();
    const auto replies = networkAccessManager().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return reply->isRunning(); });
}

} // namespace

bool waitForRequestsToEnd(int timeoutMs)
{
    // Looked at twice: a resumed waiter may post the resumption of the task that awaits it.
    return waitUntil([] { return !requestOut() && !requestOut(); }, timeoutMs);
}

} // namespace corvel::test
