#include "backend/BackendClient.h"
#include "backend/BackendRoute.h"

#include "backend/KeychainAuthStorage.h"
#include "backend/ReplyEnd.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QCoroSignal>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace corvel {

namespace {

// Renew this long before the access token runs out, so a request never leaves with a token
// that expires on the way.
constexpr qint64 kRefreshMarginSeconds = 30;

QByteArray encodeQuery(const QList<QPair<QString, QString>>& items)
{
    // '+' must be encoded: the server reads a bare '+' as a blank. The grammar's own
    // punctuation stays readable.
    QByteArray out;
    for (const auto& [name, value] : items) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(name, ",()*:");
        out += '=';
        out += QUrl::toPercentEncoding(value, ",()*:");
    }
    return out;
}

bool isRejection(int status)
{
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// A request body that can be read only once. Qt's HTTP layer sends a request again by itself
// when the connection drops before the answer (Qt 6.4 does so once after a reset), which stores
// a write that already reached the server a second time. A body that cannot be rewound turns
// that second send into ContentReSendError, and the caller learns the answer was lost.
class SendOnceBody final : public QIODevice {
public:
    SendOnceBody(QByteArray bytes, QObject* parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_read);
        if (count <= 0) return -1;
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

} // namespace

class BackendClient::RefreshFlight : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<AuthSession> result;
    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};

namespace {

QNetworkAccessManager* sharedManager = nullptr;
bool endingRequests = false;
// Set on a reply its time-out ended.
constexpr const char* timedOutProperty = "corvelTimedOut";

// Runs first thing in the application's teardown: a manager left to go with the application's
// children stops its network thread after Qt's own threads are gone, which crashed now and then.
void dropSharedManager()
{
    endNetworkRequests();
    delete sharedManager;
    sharedManager = nullptr;
}

} // namespace

void endNetworkRequests()
{
    // A reply the manager's deletion takes along never finishes: its waiters, and whoever awaits
    // them, would stay suspended for good. In the teardown their owners are mostly gone: every
    // continuation checks its owner before touching it, and no task that swallows failures goes
    // on after this cancellation.
    if (!sharedManager) return;
    const QScopedValueRollback<bool> ending(endingRequests, true);
    // A task that fails may send once more (a renewed session, a fallback): a few rounds.
    for (int round = 0; round < 8; ++round) {
        QList<QPointer<QNetworkReply>> running;
        for (auto* reply : sharedManager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            if (reply->isRunning()) running.append(reply);
        for (const auto& reply : running)
            if (reply) reply->abort();
        // The waits on the aborted replies end through queued calls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (running.isEmpty()) return;
    }
}

bool networkRequestsEnding()
{
    return endingRequests;
}

QNetworkAccessManager& networkAccessManager()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!sharedManager) {
        sharedManager = new RoutingAccessManager;
        // Every request sets its own time-out; redirects are not expected from the backend.
        sharedManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Ended once while every owner is still there, and again in the teardown for any sent later.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, sharedManager,
                         &endNetworkRequests);
        qAddPostRoutine(dropSharedManager);
    }
    return *sharedManager;
}

QJsonValue decodeJson(const QByteArray& body)
{
    // Wrapped in an array so that scalar answers (a procedure's number) parse too.
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw DecodingError();
    return doc.array().at(0);
}

BackendClient::BackendClient(QUrl baseUrl, QString anonKey, BackendClientOptions options, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_anonKey(anonKey.toUtf8())
    , m_options(std::move(options))
{
    if (!m_options.storage) m_options.storage = std::make_shared<KeychainAuthStorage>();
    m_storageKey = sessionStorageKey(m_baseUrl);
    if (const auto stored = m_options.storage->retrieve(m_storageKey))
        m_session = AuthSession::fromStorage(*stored);
    m_options.storage->observe(this, [this] {
        // A look-up that answered after the start stopped waiting for it.
        if (!m_session) {
            if (const auto stored = m_options.storage->retrieve(m_storageKey)) {
                m_session = AuthSession::fromStorage(*stored);
                if (m_session) Q_EMIT storedSessionArrived();
            }
        }
        Q_EMIT sessionStoreAnswered();
    });
}

BackendClient::~BackendClient()
{
    m_options.storage->observe(this, {});
}

QString BackendClient::sessionStorageKey(const QUrl& baseUrl)
{
    return QStringLiteral("session ") + baseUrl.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
}

QDateTime BackendClient::now() const
{
    return (m_options.clock ? *m_options.clock : Clock::system()).now();
}

QUrl BackendClient::url(const QString& path) const
{
    QUrl u = m_baseUrl;
    QString base = u.path();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    u.setPath(base + path);
    return u;
}

std::optional<AuthUser> BackendClient::currentUser() const
{
    if (!m_session) return std::nullopt;
    return m_session->user;
}

void BackendClient::setSession(const std::optional<AuthSession>& session)
{
    m_session = session;
    if (session)
        m_options.storage->store(m_storageKey, session->toStorage());
    else
        m_options.storage->remove(m_storageKey);
}

void BackendClient::noteRefusal(const HttpError& error, const QString& refreshToken)
{
    if (!error.isPasswordChange() || !m_session || m_session->refreshToken != refreshToken) return;
    setSession(std::nullopt);
    m_passwordChanged = true;
    Q_EMIT sessionEndedByPasswordChange();
}

QCoro::Task<BackendClient::Reply> BackendClient::transfer(QByteArray method, QUrl url,
                                                          QList<QPair<QByteArray, QByteArray>> headers,
                                                          std::optional<QByteArray> body, QByteArray bearer,
                                                          std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    request.setRawHeader("apikey", m_anonKey);
    request.setRawHeader("Authorization", "Bearer " + bearer);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    auto& manager = m_options.network ? *m_options.network : networkAccessManager();
    QNetworkReply* reply = nullptr;
    if (body) {
        // Streamed as it stands (never buffered into a rewindable copy), so it is sent once.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body->size()));
        auto* device = new SendOnceBody(*body, nullptr);
        reply = manager.sendCustomRequest(request, method, device);
        device->setParent(reply);
    } else {
        // Without a body only reads and deletes go, which Qt may repeat harmlessly.
        reply = manager.sendCustomRequest(request, method);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // The time-out ends the reply, and the one wait is for its end. QCoro's own wait with a
    // time-out resumes this a second time, into a frame already gone, when the answer and the
    // time-out meet in one pass of the event loop (the answer's queued call comes after).
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished()) return; // answered: its call is on its way
        reply->setProperty(timedOutProperty, true);
        reply->abort();
    });
    if (timeout.count() >= 0) deadline->start(timeout);
    co_await ReplyEnd(reply);
    deadline->stop();
    // An answer that comes in while the app ends is not handed on: whoever awaits it may be gone.
    if (endingRequests) throw NetworkError(QNetworkReply::OperationCanceledError);
    if (reply->property(timedOutProperty).toBool()) throw NetworkError(QNetworkReply::TimeoutError);
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A transfer cut off after the headers (aborted, connection lost) has a status but only part
    // of the body.
    const bool cutOff = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    // The connection went before the answer and the body was not sent again: a lost connection.
    const bool notResent = reply->error() == QNetworkReply::ContentReSendError;
    if (!status.isValid() || cutOff || notResent) {
        auto kind = reply->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : BackendRoute::failureOf(*reply);
        if (notResent) kind = QNetworkReply::RemoteHostClosedError;
        throw NetworkError(kind);
    }
    co_return Reply { status.toInt(), reply->readAll() };
}

QCoro::Task<QByteArray> BackendClient::send(RestRequest request)
{
    const RestAnswer answer = co_await sendForAnswer(std::move(request));
    co_return QByteArray(answer.body);
}

QCoro::Task<BackendClient::RestAnswer> BackendClient::sendForAnswer(RestRequest request)
{
    QPointer self(this);
    QByteArray bearer = m_anonKey;
    QString refreshToken;
    if (m_session) {
        const AuthSession current = co_await session();
        bearer = current.accessToken.toUtf8();
        refreshToken = current.refreshToken;
    }

    QUrl target = url(request.path);
    if (!request.query.isEmpty()) target.setQuery(QString::fromLatin1(encodeQuery(request.query)), QUrl::StrictMode);
    const auto reply = co_await transfer(request.method, target, request.headers, request.body, bearer,
                                         m_options.timeout);
    if (reply.status < 200 || reply.status >= 300) {
        const HttpError refused(reply.status, reply.body);
        if (self && !refreshToken.isEmpty()) self->noteRefusal(refused, refreshToken);
        throw refused;
    }
    co_return RestAnswer{reply.status, reply.body};
}

QCoro::Task<AuthSession> BackendClient::tokenRequest(QString grantType, QJsonObject body)
{
    QUrl target = url(QString::fromLatin1("auth/v1/token"));
    target.setQuery(QString::fromLatin1("grant_type=") + grantType);
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
    const QByteArray method("POST");
    const auto reply = co_await transfer(method, target, headers, QJsonDocument(body).toJson(QJsonDocument::Compact),
                                         m_anonKey, m_options.timeout);
    if (reply.status < 200 || reply.status >= 300) throw HttpError(reply.status, reply.body);
    const auto json = decodeJson(reply.body);
    auto session = AuthSession::fromTokenResponse(json.toObject(), now());
    if (!session) throw DecodingError();
    co_return *session;
}

QCoro::Task<AuthSession> BackendClient::signInWithPassword(const QString& email, const QString& password)
{
    QPointer self(this);
    QJsonObject body;
    body.insert(QString::fromLatin1("email"), email);
    body.insert(QString::fromLatin1("password"), password);
    auto session = co_await tokenRequest(QString::fromLatin1("password"), body);
    if (self) {
        setSession(session);
        m_passwordChanged = false;
    }
    co_return session;
}

QCoro::Task<AuthSession> BackendClient::session()
{
    if (!m_session) throw NoSessionError();
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    if (!m_session->isExpired(now(), kRefreshMarginSeconds)) co_return AuthSession(*m_session);
    co_return co_await refreshShared();
}

QCoro::Task<QString> BackendClient::accessToken()
{
    co_return (co_await session()).accessToken;
}

QCoro::Task<AuthSession> BackendClient::refreshShared()
{
    if (!m_refresh) {
        auto flight = std::make_shared<RefreshFlight>();
        m_refresh = flight;
        // Detached: it finishes even when this caller is gone, and tells all waiters.
        spawn(runRefresh(flight, m_session->refreshToken));
    }
    auto flight = m_refresh;
    if (!flight->done) co_await qCoro(flight.get(), &RefreshFlight::finished);
    if (flight->error) std::rethrow_exception(flight->error);
    co_return AuthSession(*flight->result); // every waiter gets its own copy
}

QCoro::Task<void> BackendClient::runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken)
{
    QPointer self(this);
    // Only the session this renewal started from may be replaced or ended by its outcome.
    auto stillCurrent = [&] { return self && self->m_session && self->m_session->refreshToken == refreshToken; };
    try {
        QJsonObject body;
        body.insert(QString::fromLatin1("refresh_token"), refreshToken);
        auto renewed = co_await tokenRequest(QString::fromLatin1("refresh_token"), body);
        if (stillCurrent()) setSession(renewed);
        flight->result = renewed;
    } catch (const HttpError& e) {
        if (isRejection(e.status())) {
            if (stillCurrent()) {
                if (e.isPasswordChange())
                    noteRefusal(e, refreshToken);
                else
                    setSession(std::nullopt);
            }
            flight->error = std::make_exception_ptr(e.isPasswordChange() ? NoSessionError::passwordChanged() : NoSessionError());
        } else {
            flight->error = std::current_exception();
        }
    } catch (...) {
        flight->error = std::current_exception();
    }
    flight->done = true;
    if (self && self->m_refresh == flight) self->m_refresh.reset();
    Q_EMIT flight->finished();
}

QCoro::Task<void> BackendClient::signOut(SignOutScope scope)
{
    if (!m_session) co_return;
    QPointer self(this);
    AuthSession current;
    try {
        current = co_await session();
    } catch (const NoSessionError&) {
        co_return; // the server had already ended it; nothing is stored any more
    }
    if (!self) co_return;

    static const char* scopes[] = { "global", "local", "others" };
    QUrl target = url(QString::fromLatin1("auth/v1/logout"));
    target.setQuery(QString::fromLatin1("scope=") + QLatin1String(scopes[static_cast<int>(scope)]));
    const QByteArray method("POST");
    const auto reply = co_await transfer(method, target, {}, std::nullopt, current.accessToken.toUtf8(),
                                         m_options.timeout);
    // 401/403/404: the server no longer knows the session, which is what sign-out wants.
    const bool ended = (reply.status >= 200 && reply.status < 300) || reply.status == 401 || reply.status == 403
        || reply.status == 404;
    if (!ended) throw HttpError(reply.status, reply.body);
    if (self && scope != SignOutScope::Others && self->m_session
        && self->m_session->refreshToken == current.refreshToken)
        self->setSession(std::nullopt);
}

QCoro::Task<QByteArray> BackendClient::invoke(FunctionCall call)
{
    const auto token = co_await accessToken();
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    if (call.body) {
        headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
        body = call.body->isObject()  ? QJsonDocument(call.body->toObject()).toJson(QJsonDocument::Compact)
             : call.body->isArray() ? QJsonDocument(call.body->toArray()).toJson(QJsonDocument::Compact)
                                    : QByteArray("null");
    }
    const auto reply = co_await transfer(
        call.method, url(QString::fromLatin1("functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(call.name))),
        headers, body, token.toUtf8(), call.timeout.value_or(m_options.timeout));
    if (reply.status < 200 || reply.status >= 300) throw FunctionError(reply.status, reply.body);
    co_return reply.body;
}

QCoro::Task<QByteArray> BackendClient::invoke(const QString& name, std::optional<QJsonValue> body)
{
    FunctionCall call;
    call.name = name;
    call.body = std::move(body);
    co_return co_await invoke(std::move(call));
}

} // namespace corvel

#include "BackendClient.moc"
