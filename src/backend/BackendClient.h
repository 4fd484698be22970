#pragma once

#include "backend/AuthSession.h"
#include "backend/AuthStorage.h"
#include "backend/BackendError.h"
#include "backend/PostgrestQuery.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvel {

class Clock;

// The main thread's one network access manager (created on first use).
QNetworkAccessManager& networkAccessManager();
// Ends every request of that manager still out: the tasks awaiting them fail with
// NetworkError(OperationCanceledError) and finish. Runs when the application quits and in its
// teardown before the manager goes; the cancellation means the app is ending, so a task that
// swallows failures lets it through.
void endNetworkRequests();
// True while endNetworkRequests ends the requests: a task that would go on after a failure (a
// fallback read, a diagnostic) stops instead, as its owners' services may already be gone.
bool networkRequestsEnding();

// Parses any JSON text, scalars included; anything else fails with DecodingError.
QJsonValue decodeJson(const QByteArray& body);

struct BackendClientOptions {
    // Where the session is kept; none: the desktop's secret service (KeychainAuthStorage).
    std::shared_ptr<AuthStorage> storage;
    // None: the main thread's shared manager.
    QNetworkAccessManager* network = nullptr;
    // None: the system clock.
    const Clock* clock = nullptr;
    // A request without an answer by then fails with NetworkError(TimeoutError).
    std::chrono::milliseconds timeout { 60'000 };
};

// One call of a server function under functions/v1/.
struct FunctionCall {
    QString name;
    std::optional<QJsonValue> body; // none: no body at all
    QByteArray method = "POST";
    std::optional<std::chrono::milliseconds> timeout; // none: the client's
};

// Our client of the hosted backend: PostgREST tables and procedures, the auth service and
// server functions. Every request carries the anonymous key; with a session also the user's
// access token as the bearer token. Main thread only.
class BackendClient : public QObject {
    Q_OBJECT
public:
    enum class SignOutScope { Global, Local, Others };

    BackendClient(QUrl baseUrl, QString anonKey, BackendClientOptions options = {}, QObject* parent = nullptr);
    ~BackendClient() override;

    QUrl baseUrl() const { return m_baseUrl; }
    // The session storage entry of a backend: one per address, so a session of one server is
    // never offered to another.
    static QString sessionStorageKey(const QUrl& baseUrl);
    // `path` relative to the base address, e.g. "functions/v1/focus-live".
    QUrl url(const QString& path) const;

    // The stored session, as it stands: no network, no expiry check.
    std::optional<AuthSession> currentSession() const { return m_session; }
    // Whether the session outlives this run, and why not (see AuthStorage).
    SessionKeeping sessionKeeping() const { return m_options.storage->keeping(); }
    bool cannotKeepSession() const { return m_options.storage->cannotKeepSession(); }
    // The owner-only file that keeps the session, when one does; empty otherwise.
    QString sessionFile() const { return m_options.storage->sessionFile(); }
    std::optional<AuthUser> currentUser() const;

    // A valid session: the stored one, refreshed first when it has expired or is about to.
    // Fails with NoSessionError when there is none or the server rejected its renewal (the
    // stored session is then gone), and with the transport's error when the renewal could not
    // be tried (the session is kept). Concurrent callers share one renewal.
    QCoro::Task<AuthSession> session();
    // The access token of session().
    QCoro::Task<QString> accessToken();

    // The server ended the session because the person's password changed (it said so once); a
    // sign-in clears it.
    bool passwordChanged() const { return m_passwordChanged; }

    // The auth service's password grant; the new session replaces any stored one.
    QCoro::Task<AuthSession> signInWithPassword(const QString& email, const QString& password);
    // Ends the session on the server (every device with Global) and removes it here. A session
    // the server no longer knows counts as ended.
    QCoro::Task<void> signOut(SignOutScope scope = SignOutScope::Global);

    PostgrestQuery from(const QString& table) { return PostgrestQuery(this, table); }
    PostgrestQuery rpc(const QString& function, QJsonObject params = {})
    {
        return PostgrestQuery::rpc(this, function, std::move(params));
    }

    // A server function with the user's bearer token (NoSessionError without a session).
    // Answers the body; an error status fails with FunctionError.
    QCoro::Task<QByteArray> invoke(FunctionCall call);
    QCoro::Task<QByteArray> invoke(const QString& name, std::optional<QJsonValue> body = std::nullopt);

    // Sends one REST request with the key and, with a session, the user's token; answers the
    // body of a 2xx answer, else fails with HttpError / NetworkError.
    QCoro::Task<QByteArray> send(RestRequest request);
    // The same, with the exact status, for callers that check the answer's form.
    struct RestAnswer {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<RestAnswer> sendForAnswer(RestRequest request);

Q_SIGNALS:
    // The session's store answered, after any window it showed the user meanwhile;
    // sessionKeeping() may have changed.
    void sessionStoreAnswered();
    // The stored session arrived after the start stopped waiting for it: currentSession() has it.
    void storedSessionArrived();
    // The server ended the session for good, because the person's password changed: it is gone
    // here too, and passwordChanged() is true.
    void sessionEndedByPasswordChange();

private:
    class RefreshFlight;
    struct Reply {
        int status = 0;
        QByteArray body;
    };

    QCoro::Task<Reply> transfer(QByteArray method, QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                std::optional<QByteArray> body, QByteArray bearer,
                                std::chrono::milliseconds timeout);
    QCoro::Task<AuthSession> tokenRequest(QString grantType, QJsonObject body);
    QCoro::Task<AuthSession> refreshShared();
    QCoro::Task<void> runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken);
    void setSession(const std::optional<AuthSession>& session);
    // A refusal that says the password changed ends the session it was sent with, once.
    void noteRefusal(const HttpError& error, const QString& refreshToken);
    QDateTime now() const;

    QUrl m_baseUrl;
    QByteArray m_anonKey;
    BackendClientOptions m_options;
    QString m_storageKey;
    std::optional<AuthSession> m_session;
    std::shared_ptr<RefreshFlight> m_refresh;
    bool m_passwordChanged = false;
};

} // namespace corvel
