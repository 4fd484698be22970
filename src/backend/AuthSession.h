#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// The signed-in user as the auth service describes it.
struct AuthUser {
    QUuid id;
    QString email;

    bool operator==(const AuthUser&) const = default;
};

// One sign-in session of the auth service. It holds secrets: it has no debug output and is
// written only to the session storage.
struct AuthSession {
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    QDateTime expiresAt; // UTC
    AuthUser user;

    bool operator==(const AuthSession&) const = default;

    // Expired, or about to expire within `margin` seconds.
    bool isExpired(const QDateTime& now, qint64 marginSeconds = 0) const;

    // The token endpoint's answer: access_token, refresh_token, expires_at or expires_in, user.
    static std::optional<AuthSession> fromTokenResponse(const QJsonObject& o, const QDateTime& now);

    // The form kept in the session storage.
    QByteArray toStorage() const;
    static std::optional<AuthSession> fromStorage(const QByteArray& bytes);
};

} // namespace corvel
