#include "backend/AuthSession.h"

#include <QJsonDocument>

namespace corvel {

namespace {

std::optional<AuthUser> userFromJson(const QJsonObject& o)
{
    const QUuid id(o.value(QStringLiteral("id")).toString());
    if (id.isNull()) return std::nullopt;
    return AuthUser { id, o.value(QStringLiteral("email")).toString() };
}

std::optional<AuthSession> sessionFromJson(const QJsonObject& o, std::optional<QDateTime> expiresAt)
{
    AuthSession s;
    s.accessToken = o.value(QStringLiteral("access_token")).toString();
    s.refreshToken = o.value(QStringLiteral("refresh_token")).toString();
    s.tokenType = o.value(QStringLiteral("token_type")).toString(QStringLiteral("bearer"));
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || !expiresAt || !expiresAt->isValid())
        return std::nullopt;
    s.expiresAt = expiresAt->toUTC();
    const auto user = userFromJson(o.value(QStringLiteral("user")).toObject());
    if (!user) return std::nullopt;
    s.user = *user;
    return s;
}

} // namespace

bool AuthSession::isExpired(const QDateTime& now, qint64 marginSeconds) const
{
    return !expiresAt.isValid() || expiresAt <= now.addSecs(marginSeconds);
}

std::optional<AuthSession> AuthSession::fromTokenResponse(const QJsonObject& o, const QDateTime& now)
{
    std::optional<QDateTime> expiresAt;
    const auto at = o.value(QStringLiteral("expires_at"));
    const auto in = o.value(QStringLiteral("expires_in"));
    if (at.isDouble())
        expiresAt = QDateTime::fromSecsSinceEpoch(at.toInteger(), Qt::UTC);
    else if (in.isDouble())
        expiresAt = now.toUTC().addSecs(in.toInteger());
    return sessionFromJson(o, expiresAt);
}

QByteArray AuthSession::toStorage() const
{
    QJsonObject o {
        { QStringLiteral("access_token"), accessToken },
        { QStringLiteral("refresh_token"), refreshToken },
        { QStringLiteral("token_type"), tokenType },
        { QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch() },
        { QStringLiteral("user"),
          QJsonObject { { QStringLiteral("id"), user.id.toString(QUuid::WithoutBraces) },
                        { QStringLiteral("email"), user.email } } },
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> AuthSession::fromStorage(const QByteArray& bytes)
{
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const auto o = doc.object();
    const auto at = o.value(QStringLiteral("expires_at"));
    if (!at.isDouble()) return std::nullopt;
    return sessionFromJson(o, QDateTime::fromSecsSinceEpoch(at.toInteger(), Qt::UTC));
}

} // namespace corvel
