// The app's requests reach only the backend it started: a request to the app's address of its
// local backend goes over TLS that accepts exactly the certificate that backend printed, and
// whatever else listens on that port (another user's program, a backend of theirs) receives no
// request in the clear, so no password or token; the backend itself refuses what a web page sends.

#include "backendserver/http/LocalBackend.h"
#include "backendserver/http/TlsIdentity.h"

#include "backend/BackendRoute.h"
#include "RunSync.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// A listener as another user might run one: it keeps every byte it gets and answers like a server.
class Eavesdropper : public QObject {
public:
    Eavesdropper()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    received += socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    QByteArray received;

private:
    QTcpServer m_server;
};

struct Outcome {
    int status = 0;
    QNetworkReply::NetworkError failure = QNetworkReply::NoError;
    QJsonObject body;
};

// A password sign-in as the app sends it, to the app's address of its local backend.
Outcome signIn(QNetworkAccessManager& network, const QString& password)
{
    QNetworkRequest request(QUrl(BackendRoute::localAddress().toString() + "/auth/v1/token?grant_type=password"));
    request.setRawHeader("apikey", "local-anon-key");
    request.setRawHeader("Authorization", "Bearer earlier-access-token");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body { { "email", "me@corvel.local" }, { "password", password } };
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 20'000));
    Outcome outcome;
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.failure = BackendRoute::failureOf(*reply);
    outcome.body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return outcome;
}

QUrl originAt(quint16 port)
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
}

} // namespace

TEST(OwnBackendOnly, RequestsGoOnlyToTheBackendThatProvesThePinnedCertificate)
{
    const auto own = TlsIdentity::make();
    const auto theirs = TlsIdentity::make();
    ASSERT_TRUE(own && theirs);
    ASSERT_NE(own->certificate, theirs->certificate);
    const QString password = QStringLiteral("a long secret 7f3c");

    LocalBackend backend;
    backend.addUser("me@corvel.local", password);
    ASSERT_TRUE(backend.listenSecurely(0, *own));
    EXPECT_EQ(backend.url().scheme(), "https");
    // Another user's backend, with a key of its own, on the port the app was told.
    LocalBackend impostor;
    impostor.addUser("me@corvel.local", password);
    ASSERT_TRUE(impostor.listenSecurely(0, *theirs));
    Eavesdropper eavesdropper;

    RoutingAccessManager network;
    const QUrl address = BackendRoute::localAddress();
    const struct {
        const char* name;
        std::optional<BackendPin> pin;
        bool answered;
    } cases[] = {
        { "the backend that was started", BackendPin { originAt(backend.port()), own->certificate }, true },
        { "another backend on the pinned port", BackendPin { originAt(impostor.port()), own->certificate }, false },
        { "another program on the pinned port", BackendPin { originAt(eavesdropper.port()), own->certificate }, false },
        { "no backend pinned (it ended)", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRoute::pin(address, c.pin);
        const Outcome outcome = signIn(network, password);
        if (c.answered) {
            EXPECT_EQ(outcome.status, 200);
            EXPECT_FALSE(outcome.body.value("access_token").toString().isEmpty());
        } else {
            // Not the backend: it is not answering, as a stopped one is not.
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.failure, QNetworkReply::ConnectionRefusedError);
        }
    }
    BackendRoute::pin(address, std::nullopt);

    EXPECT_EQ(backend.requestsTo("/auth/v1/token").size(), 1);
    EXPECT_TRUE(impostor.requests().isEmpty()) << "the other backend read a request";
    // The other program saw only the start of a handshake: no request, key, token or password.
    EXPECT_FALSE(eavesdropper.received.isEmpty()) << "the case did not reach the other program";
    for (const QByteArray& secret : { password.toUtf8(), QByteArray("Bearer"), QByteArray("local-anon-key"),
                                     QByteArray("POST"), QByteArray("/auth/v1") })
        EXPECT_FALSE(eavesdropper.received.contains(secret)) << secret.toStdString();
}

// A web page in the user's browser reaches 127.0.0.1 by its own name resolved there (DNS
// rebinding), or sends a preflight or a cross-site request naming its origin: refused, and no
// answer of the backend ever carries a CORS header that would let a page read it.
TEST(OwnBackendOnly, RefusesWhatAWebPageSends)
{
    LocalBackend backend;
    backend.addUser("me@corvel.local", "a long secret");
    ASSERT_TRUE(backend.listen(0));
    const QByteArray ownHost = "127.0.0.1:" + QByteArray::number(backend.port());
    const struct {
        const char* name;
        QByteArray method;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool refused;
    } cases[] = {
        { "the app", "GET", { { "Host", ownHost } }, false },
        { "the app by the name localhost", "GET", { { "Host", "localhost:" + QByteArray::number(backend.port()) } }, false },
        { "a rebinding page's own name", "GET", { { "Host", "evil.example:" + QByteArray::number(backend.port()) } }, true },
        { "no Host", "GET", {}, true },
        { "a page's origin", "GET", { { "Host", ownHost }, { "Origin", "https://evil.example" } }, true },
        { "an opaque origin", "POST", { { "Host", ownHost }, { "Origin", "null" } }, true },
        { "a preflight", "OPTIONS",
          { { "Host", ownHost }, { "Origin", "https://evil.example" }, { "Access-Control-Request-Method", "POST" } }, true },
        { "a preflight without an origin", "OPTIONS", { { "Host", ownHost } }, true },
        { "a cross-site navigation", "GET", { { "Host", ownHost }, { "Sec-Fetch-Site", "cross-site" } }, true },
        { "a same-site page", "GET", { { "Host", ownHost }, { "Sec-Fetch-Site", "same-site" } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, backend.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        QByteArray request = c.method + " /rest/v1/todos?select=id HTTP/1.1\r\napikey: local-anon-key\r\n";
        for (const auto& [name, value] : c.headers) request += name + ": " + value + "\r\n";
        socket.write(request + "Content-Length: 0\r\n\r\n");
        QByteArray answer;
        ASSERT_TRUE(waitUntil([&] {
            answer += socket.readAll();
            return answer.contains("\r\n\r\n");
        }, 10'000));
        // The app's requests go on to the key and token checks (here: no sign-in, so 401).
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 ")) << answer.toStdString();
        EXPECT_EQ(answer.startsWith("HTTP/1.1 403 "), c.refused) << answer.left(40).toStdString();
        EXPECT_FALSE(answer.toLower().contains("access-control-")) << answer.toStdString();
    }
}
