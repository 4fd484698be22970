#include "FaultProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace corvel::test {

namespace {

// The length of the first complete HTTP message in `buffer` (headers and a Content-Length
// body), or 0 while it is still arriving.
qsizetype messageLength(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return 0;
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(end).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:")) length = trimmed.mid(15).trimmed().toLongLong();
    }
    const qsizetype total = end + 4 + length;
    return buffer.size() >= total ? total : 0;
}

QByteArray encode(const FakeResponse& response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    if (!response.body.isEmpty()) out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return out + response.body;
}

} // namespace

// One caller's connection and its own connection to the backend; one request at a time.
class FaultProxy::Connection : public QObject {
public:
    Connection(QTcpSocket* client, FaultProxy* proxy)
        : QObject(proxy)
        , m_proxy(proxy)
        , m_client(client)
        , m_upstream(new QTcpSocket(this))
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, &Connection::readClient);
        connect(client, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(m_upstream, &QTcpSocket::readyRead, this, &Connection::readUpstream);
        // The backend hung up on the request: so does the proxy on its caller.
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            m_client->abort();
            deleteLater();
        });
        m_upstream->connectToHost(QHostAddress::LocalHost, quint16(proxy->m_target.port()));
    }

private:
    void readClient()
    {
        m_fromClient += m_client->readAll();
        passNext();
    }

    void passNext()
    {
        if (m_waiting || m_stalled) return;
        const qsizetype length = messageLength(m_fromClient);
        if (length == 0) return;
        const QByteArray message = m_fromClient.left(length);
        m_fromClient.remove(0, length);
        const QList<QByteArray> requestLine = message.left(message.indexOf("\r\n")).split(' ');
        const QByteArray method = requestLine.value(0);
        const QString path = QString::fromLatin1(requestLine.value(1).split('?').value(0));
        m_rule = m_proxy->takeRule(method, path);
        m_waiting = true;
        m_upstream->write(message);
    }

    void readUpstream()
    {
        m_fromUpstream += m_upstream->readAll();
        const qsizetype length = messageLength(m_fromUpstream);
        if (length == 0) return;
        const QByteArray answer = m_fromUpstream.left(length);
        m_fromUpstream.remove(0, length);
        m_waiting = false;
        const auto rule = std::exchange(m_rule, std::nullopt);
        if (!rule) {
            m_client->write(answer);
            passNext();
            return;
        }
        ++m_proxy->m_spoiled;
        switch (rule->fault) {
        case Fault::ResetAfterAnswer:
            m_client->abort();
            deleteLater();
            return;
        case Fault::Stall:
            m_stalled = true;
            return;
        case Fault::Replace:
            m_client->write(encode(rule->replacement));
            passNext();
            return;
        }
    }

    QPointer<FaultProxy> m_proxy;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream;
    QByteArray m_fromClient;
    QByteArray m_fromUpstream;
    std::optional<Rule> m_rule;
    bool m_waiting = false;
    bool m_stalled = false;
};

FaultProxy::FaultProxy(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) new Connection(socket, this);
    });
}

FaultProxy::~FaultProxy() = default;

bool FaultProxy::listen(const QUrl& target)
{
    m_target = target;
    return m_server->listen(QHostAddress::LocalHost);
}

QUrl FaultProxy::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void FaultProxy::spoil(Fault fault, const QByteArray& method, const QString& pathPrefix, int times,
                       const FakeResponse& replacement)
{
    m_rules.append(Rule{fault, method, pathPrefix, times, replacement});
}

std::optional<FaultProxy::Rule> FaultProxy::takeRule(const QByteArray& method, const QString& path)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        Rule& rule = m_rules[i];
        if (rule.method != method || !path.startsWith(rule.pathPrefix)) continue;
        const Rule taken = rule;
        if (--rule.remaining <= 0) m_rules.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

} // namespace corvel::test
