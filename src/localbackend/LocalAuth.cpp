#include "localbackend/LocalBackend.h"

#include "localbackend/PostgrestGrammar.h"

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
    const auto it = m_accessTokens.constFind(token);
    if (it == m_accessTokens.constEnd())
        return restShape ? LocalResponse::postgrestError(401, QStringLiteral("PGRST301"), QStringLiteral("Expected 3 parts in JWT; got 1"))
                         : LocalResponse::authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature"));
    if (it->expiresAt <= now())
        return restShape ? LocalResponse::postgrestError(401, QStringLiteral("PGRST303"), QStringLiteral("JWT expired"))
                         : LocalResponse::authError(401, QStringLiteral("bad_jwt"),
                                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has "
                                                    "invalid claims: token is expired"));
    caller.anonymous = false;
    caller.user = it->user;
    caller.sessionId = it->sessionId;
    return std::nullopt;
}

QUuid LocalBackend::addUser(const QString& email, const QString& password, QUuid id)
{
    const QString hash = hashPassword(password, m_database != nullptr);
    m_users.insert(email.toLower(), { hash, id });
    m_emails.insert(id, email);
    m_pendingUsers.append(BackendDatabase::User { id, email, hash });
    persist();
    return id;
}

QJsonObject LocalBackend::newSession(const QUuid& user, const QString& sessionId)
{
    const QString access = QStringLiteral("local-access-") + randomHex(16);
    const QString refresh = QStringLiteral("local-refresh-") + randomHex(12);
    const auto expiresAt = now().addSecs(m_tokenLifetime);
    m_sessions[sessionId] = Session { user, refresh };
    m_accessTokens.insert(access, AccessToken { sessionId, user, expiresAt });
    m_pendingSessions.append(BackendDatabase::Session { sessionId, user, refresh });
    m_pendingTokens.append(BackendDatabase::AccessToken { access, sessionId, user, expiresAt });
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
                        { QStringLiteral("email"), m_emails.value(user) } } },
    };
}

AuthSession LocalBackend::issueSession(const QUuid& user, qint64 lifetimeSeconds)
{
    const qint64 saved = m_tokenLifetime;
    m_tokenLifetime = lifetimeSeconds;
    const auto json = newSession(user, randomHex(8));
    m_tokenLifetime = saved;
    persist();
    return *AuthSession::fromTokenResponse(json, now());
}

void LocalBackend::expireAccessTokens()
{
    const auto past = now().addSecs(-1);
    for (auto& t : m_accessTokens) t.expiresAt = past;
}

void LocalBackend::revokeSessions(const QUuid& user)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->user == user) {
            m_endedSessions.append(it.key());
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
    persist();
}

bool LocalBackend::isRefreshTokenValid(const QString& refreshToken) const
{
    return std::any_of(m_sessions.begin(), m_sessions.end(),
                       [&](const Session& s) { return s.refreshToken == refreshToken; });
}

int LocalBackend::sessionCount(const QUuid& user) const
{
    return static_cast<int>(std::count_if(m_sessions.begin(), m_sessions.end(),
                                          [&](const Session& s) { return s.user == user; }));
}

LocalResponse LocalBackend::auth(const LocalRequest& request)
{
    const QString route = request.path.mid(QStringLiteral("/auth/v1").size());
    const auto body = request.json().toObject();

    if (route == QLatin1String("/token") && request.method == "POST") {
        const auto grant = request.queryValue(QStringLiteral("grant_type"));
        if (grant == QLatin1String("password")) {
            const auto email = body.value(QStringLiteral("email")).toString().toLower();
            const auto it = m_users.constFind(email);
            if (it == m_users.constEnd() || !passwordMatches(it->first, body.value(QStringLiteral("password")).toString()))
                return LocalResponse::authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
            return LocalResponse::json(200, newSession(it->second, randomHex(8)));
        }
        if (grant == QLatin1String("refresh_token")) {
            const auto token = body.value(QStringLiteral("refresh_token")).toString();
            for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
                if (it->refreshToken == token) {
                    const auto user = it->user;
                    const auto sessionId = it.key();
                    return LocalResponse::json(200, newSession(user, sessionId)); // rotates the token
                }
            }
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
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            const bool mine = it.key() == *caller.sessionId;
            const bool remove = it->user == *caller.user
                && (scope == QLatin1String("global") || (scope == QLatin1String("others") ? !mine : mine));
            if (remove) m_endedSessions.append(it.key());
            it = remove ? m_sessions.erase(it) : std::next(it);
        }
        return LocalResponse::empty(204);
    }
    if (route == QLatin1String("/user") && request.method == "GET") {
        if (caller.anonymous) return LocalResponse::authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"));
        return LocalResponse::json(200, QJsonObject { { QStringLiteral("id"), postgrest::idText(*caller.user) },
                                                     { QStringLiteral("email"), m_emails.value(*caller.user) } });
    }
    return LocalResponse::authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

} // namespace corvel
