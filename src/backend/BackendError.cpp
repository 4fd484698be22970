#include "backend/BackendError.h"

#include "backend/JsonRowReader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvel {

namespace {

bool isOfflineKind(QNetworkReply::NetworkError kind)
{
    switch (kind) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::TimeoutError:
        return true;
    default:
        return false;
    }
}

QString networkDescription(QNetworkReply::NetworkError kind)
{
    if (kind == QNetworkReply::TimeoutError)
        return QStringLiteral("서버 응답이 너무 늦어요. 잠시 후 다시 시도해 주세요.");
    if (isOfflineKind(kind)) return QStringLiteral("서버에 연결하지 못했어요. 네트워크 연결을 확인해 주세요.");
    if (kind == QNetworkReply::SslHandshakeFailedError) return QStringLiteral("서버와 안전하게 연결하지 못했어요.");
    return QStringLiteral("서버와 통신하지 못했어요. 잠시 후 다시 시도해 주세요.");
}

std::optional<QString> optionalText(const QJsonObject& o, const QString& key)
{
    const auto v = o.value(key);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toInteger());
    return std::nullopt;
}

QString httpDescription(int status)
{
    if (status == 401) return QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
    if (status >= 500) return QStringLiteral("서버에 문제가 생겼어요. 잠시 후 다시 시도해 주세요.");
    return QStringLiteral("서버가 요청을 받아들이지 않았어요 (%1).").arg(status);
}

} // namespace

NetworkError::NetworkError(QNetworkReply::NetworkError kind)
    : BackendError(networkDescription(kind))
    , m_kind(kind)
{
}

bool NetworkError::isOffline() const
{
    return isOfflineKind(m_kind);
}

HttpError::HttpError(int status, const QByteArray& body)
    : HttpError(status, body, httpDescription(status))
{
}

HttpError::HttpError(int status, const QByteArray& body, QString description)
    : BackendError(std::move(description))
    , m_status(status)
    , m_body(body)
{
    parse(body);
}

void HttpError::parse(const QByteArray& body)
{
    const auto o = QJsonDocument::fromJson(body).object();
    if (o.isEmpty()) return;
    // PostgREST: code/message/details/hint. Auth service: error_code/msg (newer) or
    // error/error_description (older). Server functions: error.
    m_code = optionalText(o, QStringLiteral("error_code"));
    if (!m_code) {
        const auto code = o.value(QStringLiteral("code"));
        if (code.isString()) m_code = code.toString();
    }
    if (!m_code && o.value(QStringLiteral("error_description")).isString())
        m_code = optionalText(o, QStringLiteral("error"));
    for (const auto* key : { "message", "msg", "error_description", "error" }) {
        const auto v = o.value(QLatin1String(key));
        if (v.isString()) {
            m_message = v.toString();
            break;
        }
    }
    m_details = optionalText(o, QStringLiteral("details"));
    m_hint = optionalText(o, QStringLiteral("hint"));
}

bool HttpError::isAuthenticationFailure() const
{
    if (m_status == 401) return true;
    return m_code == QStringLiteral("PGRST301") || m_code == QStringLiteral("PGRST302")
        || m_code == QStringLiteral("PGRST303");
}

QString HttpError::description() const
{
    if (m_code == backendcode::passwordChanged) return passwordChangedMessage;
    if (m_code == backendcode::databaseCertificate) return databaseCertificateMessage;
    if (m_code == backendcode::databaseHostName) return databaseHostNameMessage;
    return BackendError::description();
}

bool HttpError::isDataRefusal() const
{
    if (m_status < 400 || m_status >= 500 || !m_code || m_code->size() != 5) return false;
    return m_code->startsWith(QStringLiteral("22")) || m_code->startsWith(QStringLiteral("23"));
}

QString functionErrorMessage(const QByteArray& body, BlankFunctionError blank)
{
    const auto object = parseJsonObject(body);
    if (!object) return defaultServerErrorMessage;
    const QJsonValue error = object->value(QLatin1String("error"));
    if (!error.isString()) return defaultServerErrorMessage;
    if (blank == BlankFunctionError::Default && error.toString().trimmed().isEmpty()) return defaultServerErrorMessage;
    return error.toString();
}

FunctionError::FunctionError(int status, const QByteArray& body)
    : HttpError(status, body, functionErrorMessage(body, BlankFunctionError::Default))
{
}

DecodingError::DecodingError()
    : BackendError(QStringLiteral("서버 응답을 읽지 못했어요"))
{
}

NoSessionError::NoSessionError()
    : BackendError(QStringLiteral("로그인이 필요해요"))
{
}

} // namespace corvel
