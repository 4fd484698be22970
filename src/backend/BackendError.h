#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <optional>

namespace corvel {

// The codes our own backend program answers besides the hosted backend's, in the auth
// service's "error_code" or the REST layer's "code".
namespace backendcode {
// The session ended because the person's password changed (or their login went): the old one
// is tried no more, and only a sign-in with the new one brings them back.
inline const QString passwordChanged = QStringLiteral("password_changed");
// The shared database's server showed a certificate this computer does not trust, or one that
// does not name the host it was reached at.
inline const QString databaseCertificate = QStringLiteral("database_certificate_refused");
inline const QString databaseHostName = QStringLiteral("database_host_name_refused");
} // namespace backendcode

inline const QString passwordChangedMessage = QStringLiteral("비밀번호가 바뀌었어요. 새 비밀번호로 다시 로그인해 주세요.");
inline const QString databaseCertificateMessage = QStringLiteral(
    "공유 데이터베이스의 인증서를 확인하지 못해 연결하지 않았어요. 이 컴퓨터에 데이터베이스 서버의 CA 인증서(~/.postgresql/root.crt)가 있는지 관리자에게 확인해 주세요.");
inline const QString databaseHostNameMessage = QStringLiteral(
    "공유 데이터베이스의 인증서가 연결할 서버 이름과 맞지 않아 연결하지 않았어요. 연결 문자열의 host가 인증서에 적힌 이름인지 관리자에게 확인해 주세요.");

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
    // The backend ended the session because the person's password changed.
    bool isPasswordChange() const { return m_code == backendcode::passwordChanged; }
    // Our backend's own reasons have a text of their own; any other answer the status's.
    QString description() const override;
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
    // The server ended it because the person's password changed.
    static NoSessionError passwordChanged() { return NoSessionError(passwordChangedMessage); }

private:
    explicit NoSessionError(QString description)
        : BackendError(std::move(description))
    {
    }
};

} // namespace corvel
