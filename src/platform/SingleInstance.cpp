#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace corvel {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int lockTimeoutMs = 5000;
constexpr int readTimeoutMs = 2000;

// The peer's user: the socket file is owner-only already; this also turns away a peer that
// reached it some other way.
bool peerIsThisUser(QLocalSocket* socket)
{
    ucred credentials {};
    socklen_t size = sizeof(credentials);
    const auto fd = int(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

} // namespace

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent)
    , m_path(serverPath.isEmpty() ? defaultServerPath() : std::move(serverPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerPath()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    const QByteArray profile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8() + '\n'
        + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toUtf8();
    const auto tag = QCryptographicHash::hash(profile, QCryptographicHash::Sha256).toHex().left(12);
    return QDir(runtime).filePath(QStringLiteral("corvelfocus-%1.socket").arg(QString::fromLatin1(tag)));
}

QByteArray SingleInstance::encodeMessage(const QStringList& links)
{
    QJsonObject message;
    message.insert(QStringLiteral("links"), QJsonArray::fromStringList(links));
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> SingleInstance::decodeMessage(const QByteArray& bytes)
{
    if (bytes.size() > maxMessageBytes) return std::nullopt;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const auto links = document.object().value(QStringLiteral("links"));
    if (!links.isArray()) return std::nullopt;
    QStringList result;
    for (const auto& link : links.toArray()) {
        if (!link.isString()) return std::nullopt;
        result.append(link.toString());
    }
    return result;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList& links)
{
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10'000);
    const bool locked = lock.tryLock(lockTimeoutMs);

    if (sendTo(links)) return Outcome::HandedOver;

    // Nobody answers: whatever socket file is there was left behind.
    QLocalServer::removeServer(m_path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        m_server.reset();
    } else {
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    if (locked) lock.unlock();
    return Outcome::Primary;
}

bool SingleInstance::sendTo(const QStringList& links)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(connectTimeoutMs)) return false;
    socket.write(encodeMessage(links));
    if (!socket.waitForBytesWritten(connectTimeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(connectTimeoutMs);
    return true;
}

void SingleInstance::close()
{
    if (!m_server) return;
    m_server->close();
    m_server.reset();
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QPointer<SingleInstance> self(this);
        auto finish = [self, socket, buffer, done] {
            if (*done) return;
            *done = true;
            socket->deleteLater();
            if (!self) return;
            if (const auto links = decodeMessage(*buffer)) Q_EMIT self->messageReceived(*links);
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, done] {
            buffer->append(socket->readAll());
            // Too much is never a message: drop the peer.
            if (buffer->size() > maxMessageBytes) {
                *done = true;
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, [socket, buffer, done, finish] {
            // A peer dropped below is being aborted: reading it would only print a warning.
            if (*done) return;
            buffer->append(socket->readAll());
            finish();
        });
        // A peer that never finishes is dropped.
        QTimer::singleShot(readTimeoutMs, socket, [socket, done] {
            if (*done) return;
            *done = true;
            socket->abort();
            socket->deleteLater();
        });
    }
}

} // namespace corvel
