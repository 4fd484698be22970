#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <optional>

namespace corvel {

// Every failure of the backend client derives from this, so callers can catch "the backend
// said no" apart from their own errors.
class BackendError : public Error {
public:
    using Error::Error;
};

// The request never got an HTTP answer. `kind` is Qt's own classification, so callers can
// tell "offline" (host not found, refused, timed out, …) from other transport failures.
class NetworkError : public BackendError {
public:
    explicit NetworkError(QNetworkReply::NetworkError kind);

    QNetworkReply::NetworkError kind() const { return m_kind; }
    // Not connected, connection lost, cannot connect or find the host, data not allowed, timed out.
    bool isOffline() const;

private:
    QNetworkReply::NetworkError m_kind;
};

// The server answered with a status outside 2xx. For table and procedure calls the body is
// PostgREST's error object (code, message, details, hint); for the auth service its
// error_code/msg pair; for server functions the envelope's "error" member.
class HttpError : public BackendError {
public:
    HttpError(int status, const QByteArray& body);

    int status() const { return m_status; }
    std::optional<QString> code() const { return m_code; }
    // The server's own (English) message; never shown to the user as it stands.
    QString message() const { return m_message; }
    std::optional<QString> details() const { return m_details; }
    std::optional<QString> hint() const { return m_hint; }
    // The answer's body as it came.
    QByteArray body() const { return m_body; }

    // The sign-in is gone or no longer accepted: HTTP 401 or the PostgREST JWT codes.
    bool isAuthenticationFailure() const;
    // The database refused the rows themselves (a 4xx with a PostgreSQL data-exception or
    // integrity-constraint code, classes 22 and 23): sending them again cannot succeed.
    bool isDataRefusal() const;

protected:
    HttpError(int status, const QByteArray& body, QString description);

private:
    void parse(const QByteArray& body);

    int m_status;
    QByteArray m_body;
    std::optional<QString> m_code;
    QString m_message;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
};

inline const QString defaultServerErrorMessage = QStringLiteral("잠시 후 다시 시도해 주세요");

// What a blank "error" text in a server function's envelope gives: the text itself, or
// defaultServerErrorMessage.
enum class BlankFunctionError { Kept, Default };

// The message of a failed server-function answer: its envelope's "error" text; else
// defaultServerErrorMessage.
QString functionErrorMessage(const QByteArray& body, BlankFunctionError blank);

// A server function answered with an error; its envelope's "error" text is what the user sees,
// and a blank one gives defaultServerErrorMessage.
class FunctionError : public HttpError {
public:
    FunctionError(int status, const QByteArray& body);
};

// The answer arrived but is not what the caller expects (not JSON, wrong shape, missing key).
class DecodingError : public BackendError {
public:
    DecodingError();
};

// A write was answered with a 2xx that does not confirm it: not the REST layer's own answer (a
// captive portal, a proxy) or not the row asked for with the values sent. The write may not have
// been made, so it counts as not having reached the backend.
class UnconfirmedWriteError : public DecodingError {
public:
    UnconfirmedWriteError() = default;
};

// A call that needs the user's session found none, or the stored one could not be renewed.
class NoSessionError : public BackendError {
public:
    NoSessionError();
};

} // namespace corvel
