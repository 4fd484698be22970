#include "RequestsOut.h"

#include "RunSync.h"

#include "backend/BackendClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <algorithm>
#include <functional>

namespace corvel::test {

namespace {

// A finished request's waiter resumes through a queued call and may send the next request, so
// the posted calls run before the replies are counted.
qsizetype requestsOut()
{
    QCoreApplication::sendPostedEvents();
    const auto replies = networkAccessManager().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::count_if(replies.begin(), replies.end(), [](QNetworkReply* reply) { return reply->isRunning(); });
}

// Held answers, and the connections a NoAnswer failure stalled.
qsizetype unanswered(const FakeBackend& backend)
{
    const auto sockets = backend.findChildren<QTcpSocket*>();
    return backend.heldCount() + std::count_if(sockets.begin(), sockets.end(), [](QTcpSocket* socket) {
               return socket->property("stalled").toBool() && socket->state() == QAbstractSocket::ConnectedState;
           });
}

bool waitForAnswers(const std::function<qsizetype()>& unanswered, int timeoutMs)
{
    // Counted twice: a resumed waiter may post the resumption of the task that awaits it.
    return waitUntil([&] { return requestsOut() <= unanswered() && requestsOut() <= unanswered(); }, timeoutMs);
}

} // namespace

bool waitForRequestsToEnd(const FakeBackend& backend, int timeoutMs)
{
    return waitForAnswers([&] { return unanswered(backend); }, timeoutMs);
}

bool waitForRequestsToEnd(int timeoutMs)
{
    return waitForAnswers([] { return qsizetype(0); }, timeoutMs);
}

} // namespace corvel::test
