#include "backendserver/http/LocalBackend.h"

#include "backendserver/rest/PostgrestGrammar.h"
#include "backendserver/http/TlsIdentity.h"

#include "core/Clock.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

// The HTTP side of the local backend: connections, each request logged and routed to the auth
// service, the tables or a server function, and the test switches (failures, canned and held
// answers). The auth service is in LocalAuth.cpp, the tables in LocalTables.cpp, the procedures
// in LocalProcedures.cpp, the query grammar in PostgrestGrammar.cpp and seed documents in
// LocalSeed.cpp.

namespace corvel {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Whether a request may be one of a web page's: a browser names the page's origin or how its site
// relates to ours, and sends a preflight before anything else a page asks. The app sends none of
// them; a page in the user's browser, however it reached 127.0.0.1, gets nothing here.
std::optional<QString> foreignReason(const LocalRequest& request)
{
    // Only a loopback name: a page whose own name resolves to 127.0.0.1 (DNS rebinding) sends that.
    const QByteArray host = request.header("Host").toLower();
    const qsizetype colon = host.startsWith('[') ? host.indexOf("]:") + 1 : host.lastIndexOf(':');
    const QByteArray name = colon > 0 ? host.left(colon) : host;
    if (name != "127.0.0.1" && name != "localhost" && name != "[::1]") return QStringLiteral("foreign Host");
    if (request.method == "OPTIONS") return QStringLiteral("preflight");
    if (request.hasHeader("Origin")) return QStringLiteral("web page origin");
    const QByteArray site = request.header("Sec-Fetch-Site").toLower();
    if (!site.isEmpty() && site != "none") return QStringLiteral("cross-site request");
    return std::nullopt;
}

QString decodeComponent(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

class LocalBackend::Connection : public QObject {
public:
    Connection(QTcpSocket* socket, LocalBackend* backend)
        : QObject(socket)
        , m_socket(socket)
        , m_backend(backend)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Reads what came and handles each whole request in turn; a request answered later (on the
    // shared database) holds the ones after it until its answer is out, so that answers keep the
    // order of their requests.
    void read()
    {
        m_buffer += m_socket->readAll();
        while (!m_socket->property("stalled").toBool() && !m_socket->property("answering").toBool()) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            const auto head = m_buffer.left(end).split('\n');
            LocalRequest request;
            const auto line = head.value(0).trimmed().split(' ');
            request.method = line.value(0);
            const QByteArray target = line.value(1);
            const int q = target.indexOf('?');
            request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.left(q)));
            request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
            for (const auto& part : request.rawQuery.split('&')) {
                if (part.isEmpty()) continue;
                const int eq = part.indexOf('=');
                request.query.append({ decodeComponent(eq < 0 ? part : part.left(eq)),
                                       eq < 0 ? QString() : decodeComponent(part.mid(eq + 1)) });
            }
            qsizetype length = 0;
            for (int i = 1; i < head.size(); ++i) {
                const auto h = head.at(i).trimmed();
                const int colon = h.indexOf(':');
                if (colon <= 0) continue;
                const auto name = h.left(colon).trimmed();
                const auto value = h.mid(colon + 1).trimmed();
                request.headers.append({ name, value });
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
            }
            if (m_buffer.size() < end + 4 + length) return;
            request.body = m_buffer.mid(end + 4, length);
            m_buffer.remove(0, end + 4 + length);
            m_backend->handle(m_socket, request);
        }
    }

private:
    QTcpSocket* m_socket;
    LocalBackend* m_backend;
    QByteArray m_buffer;
};

LocalBackend::LocalBackend(const Clock* clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_server(new QTcpServer(this))
    , m_database(std::make_unique<BackendDatabase>(db::Schema::shipped(), QString(), [this] { return now(); }))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalBackend::onNewConnection);
    if (sodium_init() < 0) qFatal("libsodium could not start");
}

LocalBackend::~LocalBackend() = default;

bool LocalBackend::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool LocalBackend::listenSecurely(quint16 port, const TlsIdentity& identity)
{
    auto* server = new QSslServer(this);
    server->setSslConfiguration(identity.serverConfiguration());
    // A handshake that never ends holds no socket for long.
    server->setHandshakeTimeout(10'000);
    // A connection is handed over once its handshake is done, never before.
    connect(server, &QSslServer::pendingConnectionAvailable, this, &LocalBackend::onNewConnection);
    delete m_server;
    m_server = server;
    m_secure = true;
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 LocalBackend::port() const
{
    return m_server->serverPort();
}

QUrl LocalBackend::url() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_secure ? QStringLiteral("https") : QStringLiteral("http")).arg(port()));
}

QDateTime LocalBackend::now() const
{
    return (m_clock ? *m_clock : Clock::system()).now();
}

void LocalBackend::onNewConnection()
{
    while (auto* socket = m_server->nextPendingConnection()) new Connection(socket, this);
}

void LocalBackend::handle(QTcpSocket* socket, const LocalRequest& request)
{
    if (m_keepsLog) m_requests.append(request);
    Q_EMIT requestReceived(request);
    if (const auto reason = foreignReason(request)) {
        write(socket, LocalResponse::json(403, QJsonObject { { QStringLiteral("message"), QStringLiteral("refused: ") + *reason } }));
        return;
    }
    if (m_holdPrefix && request.path.startsWith(*m_holdPrefix)) {
        m_held.append({QPointer<QTcpSocket>(socket), request});
        return;
    }
    answer(socket, request);
}

void LocalBackend::holdAnswers(const QString& pathPrefix)
{
    m_holdPrefix = pathPrefix;
}

void LocalBackend::releaseHeld()
{
    m_holdPrefix.reset();
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, request] : held) {
        if (socket) answer(socket, request);
    }
}

void LocalBackend::releaseFirstHeld(int count)
{
    for (int i = 0; i < count && !m_held.isEmpty(); ++i) {
        const auto [socket, request] = m_held.takeFirst();
        if (socket) answer(socket, request);
    }
}

void LocalBackend::answer(QTcpSocket* socket, const LocalRequest& request)
{
    LocalResponse response;
    bool overridden = false;
    for (int i = 0; i < m_overrides.size(); ++i) {
        auto& o = m_overrides[i];
        if (!request.path.startsWith(o.pathPrefix) || (o.matches && !o.matches(request))) continue;
        const auto failure = o.failure;
        response = o.response;
        if (o.remaining > 0 && --o.remaining == 0) m_overrides.removeAt(i);
        if (failure) {
            switch (*failure) {
            case Failure::ServerError:
                response = LocalResponse::postgrestError(500, QStringLiteral("XX000"), QStringLiteral("internal server error"));
                break;
            case Failure::NoAnswer:
                socket->setProperty("stalled", true);
                return;
            case Failure::Garbage:
                socket->write("\x01\x02 this is not HTTP \xff\r\n\r\n");
                socket->flush();
                socket->disconnectFromHost();
                return;
            case Failure::Disconnect:
                socket->abort();
                return;
            case Failure::CutOff:
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n[{\"id\":");
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
        }
        overridden = true;
        break;
    }
    if (!overridden && m_shared && !request.path.startsWith(QLatin1String("/functions/v1/"))) {
        socket->setProperty("answering", true);
        answerShared(QPointer<QTcpSocket>(socket), request);
        return;
    }
    // Each request's changes are on disk before its answer goes out (dispatch commits them).
    if (!overridden) response = dispatch(request);
    write(socket, response);
}

void LocalBackend::finishAnswering(QTcpSocket* socket, const LocalResponse& response)
{
    write(socket, response);
    socket->setProperty("answering", false);
    if (response.status == unreachable) return;
    // The requests that came meanwhile.
    for (QObject* child : socket->children())
        if (auto* connection = dynamic_cast<Connection*>(child))
            QMetaObject::invokeMethod(connection, [connection] { connection->read(); }, Qt::QueuedConnection);
}

void LocalBackend::write(QTcpSocket* socket, const LocalResponse& response)
{
    if (response.status == unreachable) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) hasType = true;
    }
    if (!hasType && !response.body.isEmpty()) out += "Content-Type: application/json; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
}

LocalResponse LocalBackend::dispatch(const LocalRequest& request)
{
    const bool isFunction = request.path.startsWith(QLatin1String("/functions/v1/"));
    if (!isFunction && request.header("apikey") != m_anonKey.toUtf8())
        return LocalResponse::json(401, QJsonObject { { QStringLiteral("message"), QStringLiteral("Invalid API key") } });

    if (request.path.startsWith(QLatin1String("/auth/v1/"))) return auth(request);

    Caller caller;
    if (request.path.startsWith(QLatin1String("/rest/v1/"))) {
        if (auto denied = authenticate(request, caller, true)) return *denied;
        return rest(request, caller);
    }
    if (isFunction) {
        if (!request.hasHeader("Authorization"))
            return LocalResponse::json(401, QJsonObject { { QStringLiteral("code"), 401 },
                                                         { QStringLiteral("message"),
                                                           QStringLiteral("Missing authorization header") } });
        if (authenticate(request, caller, false))
            return LocalResponse::json(
                401, QJsonObject { { QStringLiteral("code"), 401 }, { QStringLiteral("message"), QStringLiteral("Invalid JWT") } });
        return function(request, caller);
    }
    return LocalResponse::json(404, QJsonObject { { QStringLiteral("message"), QStringLiteral("no Route matched with those values") } });
}

QString LocalBackend::open(const QString& path)
{
    try {
        m_database = std::make_unique<BackendDatabase>(db::Schema::shipped(), path, [this] { return now(); });
    } catch (const std::exception& e) {
        m_database = std::make_unique<BackendDatabase>(db::Schema::shipped(), QString(), [this] { return now(); });
        return QString::fromStdString(e.what());
    }
    return {};
}

QList<LocalRequest> LocalBackend::requestsTo(const QString& pathPrefix) const
{
    QList<LocalRequest> out;
    for (const auto& r : m_requests)
        if (r.path.startsWith(pathPrefix)) out << r;
    return out;
}

void LocalBackend::fail(Failure failure, const QString& pathPrefix, int times)
{
    m_overrides.append(Override { failure, {}, pathPrefix, times, {} });
}

void LocalBackend::respond(const LocalResponse& response, const QString& pathPrefix, int times)
{
    m_overrides.append(Override { std::nullopt, response, pathPrefix, times, {} });
}

void LocalBackend::respondWhen(std::function<bool(const LocalRequest&)> matches, const LocalResponse& response, int times)
{
    m_overrides.append(Override { std::nullopt, response, {}, times, std::move(matches) });
}

} // namespace corvel
