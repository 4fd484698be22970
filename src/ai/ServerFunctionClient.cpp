#include "ai/ServerFunctionClient.h"

#include "backend/BackendClient.h"
#include "backend/BackendError.h"
#include "backend/BackendRoute.h"
#include "backend/ReplyEnd.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace corvel {

namespace {

constexpr int requestTimeoutMs = 60'000;

} // namespace

ServerFunctionClient::ServerFunctionClient(QUrl baseURL, AccessTokenProvider accessToken,
                                           QNetworkAccessManager* session)
    : m_baseURL(std::move(baseURL))
    , m_accessToken(std::move(accessToken))
    , m_session(session ? session : &networkAccessManager())
{
}

QUrl ServerFunctionClient::address(const QString& function) const
{
    QUrl url = m_baseURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("functions/v1/") + function);
    return url;
}

QCoro::Task<ServerFunctionReply> ServerFunctionClient::post(QString function, QJsonObject body) const
{
    return post(std::move(function), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QCoro::Task<ServerFunctionReply> ServerFunctionClient::post(QString function,
                                                            std::optional<QByteArray> jsonBody) const
{
    // Copied before the first suspension: the caller's client may be gone when we resume.
    QNetworkRequest request(address(function));
    request.setTransferTimeout(requestTimeoutMs);
    const AccessTokenProvider accessToken = m_accessToken;
    QNetworkAccessManager* session = m_session;

    const QString token = co_await accessToken();
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    // Deleted later: an aborted reply still works on after announcing its end.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(nullptr, [](QNetworkReply* r) { r->deleteLater(); });
    if (jsonBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply.reset(session->sendCustomRequest(request, "POST", *jsonBody));
    } else {
        // Without data Qt adds no content type, as a body-less request must have none.
        reply.reset(session->sendCustomRequest(request, "POST"));
    }
    co_await ReplyEnd(reply.get());

    ServerFunctionReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        answer.statusCode = status.toInt();
    } else if (reply->error() != QNetworkReply::NoError) {
        // Only the transfer time-out and the application's end cancel our replies.
        throw NetworkError(reply->error() == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError
                                                                                    : BackendRoute::failureOf(*reply));
    }
    answer.body = reply->readAll();
    co_return answer;
}

} // namespace corvel
