#include "backendserver/http/LocalBackend.h"

#include "backendserver/rest/PostgrestGrammar.h"

#include <QJsonObject>
#include <QRandomGenerator>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

// Accounts, sessions and tokens, and the auth service's endpoints (/auth/v1): sign-in with a
// password, refresh with rotation, sign-out with a scope, the signed-in user.

namespace corvel {

namespace {

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& b : raw) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// Argon2id with a fresh salt. A backend that keeps its users on disk pays the interactive
// cost; one that lives in memory (tests, the throwaway demo) the least the library allows.
QString hashPassword(const QString& password, bool onDisk)
{
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const auto ops = onDisk ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    const auto memory = onDisk ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()), ops, memory) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& hash, const QString& password)
{
    const QByteArray stored = hash.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(), static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace

std::optional<LocalResponse> LocalBackend::authenticate(const LocalRequest& request, Caller& caller, bool restShape) const
{
    const auto authorization = request.header("Authorization");
    if (authorization.isEmpty()) return std::nullopt;
    if (!authorization.startsWith("Bearer "))
        return restShape ? LocalResponse::postgrestError(401, QStringLiteral("PGRST301"), QStringLiteral("Invalid authorization header"))
                         : LocalResponse::authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (token == m_anonKey) return std::nullopt;
    const auto found = m_database->accessToken(token);
    if (!found) {
        if (const auto reason = m_database->endedReason(token))
            return restShape ? LocalResponse::postgrestError(401, *reason, QStringLiteral("The session ended: ") + *reason)
                             : LocalResponse::authError(401, *reason, QStringLiteral("The session ended: ") + *reason);
    }
    if (!found)
        return restShape ? LocalResponse::postgrestError(401, QStringLiteral("PGRST301"), QStringLiteral("Expected 3 parts in JWT; got 1"))
                         : LocalResponse::authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature"));
    if (found->expiresAt <= now())
        return restShape ? LocalResponse::postgrestError(401, QStringLiteral("PGRST303"), QStringLiteral("JWT expired"))
                         : LocalResponse::authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has "
                                                    "invalid claims: token is expired"));
    caller.anonymous = false;
    caller.user = found->user;
    caller.sessionId = found->sessionId;
    return std::nullopt;
}

QUuid LocalBackend::addUser(const QString& email, const QString& password, QUuid id)
{
    m_database->putUser(BackendDatabase::User { id, email, hashPassword(password, m_database->isPersistent()) });
    return id;
}

QJsonObject LocalBackend::newSession(const QUuid& user, const QString& sessionId)
{
    const QString access = QStringLiteral("local-access-") + randomHex(16);
    const QString refresh = QStringLiteral("local-refresh-") + randomHex(12);
    const auto expiresAt = now().addSecs(m_tokenLifetime);
    m_database->putSession(BackendDatabase::Session { sessionId, user, refresh });
    m_database->putAccessToken(BackendDatabase::AccessToken { access, sessionId, user, expiresAt });
    const auto account = m_database->user(user);
    return QJsonObject {
        { QStringLiteral("access_token"), access },
        { QStringLiteral("token_type"), QStringLiteral("bearer") },
        { QStringLiteral("expires_in"), m_tokenLifetime },
        { QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch() },
        { QStringLiteral("refresh_token"), refresh },
        { QStringLiteral("user"),
          QJsonObject { { QStringLiteral("id"), postgrest::idText(user) },
                        { QStringLiteral("aud"), QStringLiteral("authenticated") },
                        { QStringLiteral("role"), QStringLiteral("authenticated") },
                        { QStringLiteral("email"), account ? account->email : QString() } } },
    };
}

QString LocalBackend::freshSessionId()
{
    return randomHex(8);
}

AuthSession LocalBackend::issueSession(const QUuid& user, qint64 lifetimeSeconds)
{
    const qint64 saved = m_tokenLifetime;
    m_tokenLifetime = lifetimeSeconds;
    const auto json = newSession(user, randomHex(8));
    m_tokenLifetime = saved;
    return *AuthSession::fromTokenResponse(json, now());
}

void LocalBackend::expireAccessTokens()
{
    m_database->expireAccessTokens(now().addSecs(-1));
}

void LocalBackend::revokeSessions(const QUuid& user, const QString& reason)
{
    for (const auto& session : m_database->sessionsOf(user)) m_database->endSession(session.id, reason);
}

bool LocalBackend::isRefreshTokenValid(const QString& refreshToken) const
{
    return m_database->sessionByRefreshToken(refreshToken).has_value();
}

int LocalBackend::sessionCount(const QUuid& user) const
{
    return int(m_database->sessionsOf(user).size());
}

LocalResponse LocalBackend::auth(const LocalRequest& request)
{
    const QString route = request.path.mid(QStringLiteral("/auth/v1").size());
    const auto body = request.json().toObject();

    if (route == QLatin1String("/token") && request.method == "POST") {
        const auto grant = request.queryValue(QStringLiteral("grant_type"));
        if (grant == QLatin1String("password")) {
            const auto account = m_database->userByEmail(body.value(QStringLiteral("email")).toString());
            if (!account || !passwordMatches(account->passwordHash, body.value(QStringLiteral("password")).toString()))
                return LocalResponse::authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
            m_database->forgetEnded(account->id);
            return LocalResponse::json(200, newSession(account->id, randomHex(8)));
        }
        if (grant == QLatin1String("refresh_token")) {
            const auto session = m_database->sessionByRefreshToken(body.value(QStringLiteral("refresh_token")).toString());
            if (session) return LocalResponse::json(200, newSession(session->user, session->id)); // rotates the token
            if (const auto reason = m_database->endedReason(body.value(QStringLiteral("refresh_token")).toString()))
                return LocalResponse::authError(400, *reason, QStringLiteral("The session ended: ") + *reason);
            return LocalResponse::authError(400, QStringLiteral("refresh_token_not_found"),
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        }
        return LocalResponse::authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported grant type"));
    }

    Caller caller;
    if (auto denied = authenticate(request, caller, false)) return *denied;
    if (route == QLatin1String("/logout") && request.method == "POST") {
        if (caller.anonymous) return LocalResponse::authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        const auto scope = request.queryValue(QStringLiteral("scope"));
        if (!scope.isEmpty() && scope != QLatin1String("global") && scope != QLatin1String("local")
            && scope != QLatin1String("others"))
            return LocalResponse::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported logout scope"));
        for (const auto& session : m_database->sessionsOf(*caller.user)) {
            const bool mine = session.id == *caller.sessionId;
            if (scope == QLatin1String("global") || (scope == QLatin1String("others") ? !mine : mine))
                m_database->endSession(session.id);
        }
        return LocalResponse::empty(204);
    }
    if (route == QLatin1String("/user") && request.method == "GET") {
        if (caller.anonymous) return LocalResponse::authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        const auto account = m_database->user(*caller.user);
        return LocalResponse::json(200, QJsonObject { { QStringLiteral("id"), postgrest::idText(*caller.user) },
                                                     { QStringLiteral("email"), account ? account->email : QString() } });
    }
    return LocalResponse::authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

} // namespace corvel
