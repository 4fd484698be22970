#pragma once

#include "backend/BackendError.h"
#include "core/Error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace corvel {

// Gives the signed-in user's access token; fails when nobody is signed in.
using AccessTokenProvider = std::function<QCoro::Task<QString>()>;

// The answer to one server-function request, before any caller's rule is applied.
struct ServerFunctionReply {
    // None when the answer was not an HTTP answer.
    std::optional<int> statusCode;
    QByteArray body;

    bool isSuccess() const { return statusCode && *statusCode >= 200 && *statusCode <= 299; }
};

// The one request path of the AI clients: POST to "functions/v1/<name>" under the backend base
// address, 60 s time-out, the user's bearer token and, only with a body, a JSON content type.
// Unlike the backend client's requests it carries no anonymous key. Copies share the token
// provider and the network session.
class ServerFunctionClient {
public:
    // No session: the main thread's shared network access manager.
    ServerFunctionClient(QUrl baseURL, AccessTokenProvider accessToken, QNetworkAccessManager* session = nullptr);

    QUrl baseURL() const { return m_baseURL; }
    QUrl address(const QString& function) const;

    // Awaits a fresh token (its failure passes on and nothing is sent), sends and answers the
    // status and body whatever the status. A transport failure throws NetworkError (a time-out
    // as TimeoutError).
    QCoro::Task<ServerFunctionReply> post(QString function, std::optional<QByteArray> jsonBody) const;
    QCoro::Task<ServerFunctionReply> post(QString function, QJsonObject body) const;

private:
    QUrl m_baseURL;
    AccessTokenProvider m_accessToken;
    QNetworkAccessManager* m_session;
};

// A server function's own failure, worded by the server's error envelope.
class ServerFunctionError : public Error {
public:
    explicit ServerFunctionError(QString message) : Error(message), m_message(std::move(message)) {}

    QString message() const { return m_message; }
    bool operator==(const ServerFunctionError& other) const { return m_message == other.m_message; }

private:
    QString m_message;
};

} // namespace corvel
