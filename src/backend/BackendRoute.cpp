#include "backend/BackendRoute.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThread>

namespace corvel {

namespace {

constexpr const char* pinnedProperty = "corvelPinned";
constexpr const char* notTheBackendProperty = "corvelNotTheBackend";
constexpr const char* provenProperty = "corvelProven";

QString originOf(const QUrl& url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QHash<QString, std::optional<BackendPin>>& pins()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QHash<QString, std::optional<BackendPin>> table;
    return table;
}

} // namespace

namespace BackendRoute {

QUrl localAddress()
{
    // Port 0: nothing can listen there, so an unpinned request ends as refused on this computer.
    return QUrl(QStringLiteral("https://127.0.0.1:0"));
}

void pin(const QUrl& address, std::optional<BackendPin> pin)
{
    pins().insert(originOf(address), std::move(pin));
}

std::optional<BackendPin> pinned(const QUrl& address)
{
    return pins().value(originOf(address));
}

bool isPinnedAddress(const QUrl& address)
{
    const QString origin = originOf(address);
    return pins().contains(origin) || origin == originOf(localAddress());
}

QNetworkRequest route(QNetworkRequest request)
{
    const QUrl url = request.url();
    if (!isPinnedAddress(url)) return request;
    const std::optional<BackendPin> pin = pinned(url);
    QUrl to = url;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (pin) {
        to.setScheme(pin->origin.scheme());
        to.setHost(pin->origin.host());
        to.setPort(pin->origin.port());
        tls.setCaCertificates({ pin->certificate });
    } else {
        to.setScheme(QStringLiteral("https"));
        to.setHost(QStringLiteral("127.0.0.1"));
        to.setPort(0);
        tls.setCaCertificates({});
    }
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_3OrLater);
    tls.setAllowedNextProtocols({ QSslConfiguration::NextProtocolHttp1_1 });
    request.setUrl(to);
    request.setSslConfiguration(tls);
    return request;
}

QNetworkReply::NetworkError failureOf(const QNetworkReply& reply)
{
    if (reply.property(notTheBackendProperty).toBool()) return QNetworkReply::ConnectionRefusedError;
    // Ended before the other side proved itself, however it ended (a failed handshake, a peer that
    // closed): whatever it was, it was not the backend.
    const bool unproven = reply.property(pinnedProperty).toBool() && !reply.property(provenProperty).toBool();
    if (unproven && reply.error() != QNetworkReply::NoError && reply.error() != QNetworkReply::OperationCanceledError
        && reply.error() < QNetworkReply::ContentAccessDenied)
        return QNetworkReply::ConnectionRefusedError;
    return reply.error();
}

std::optional<QSslCertificate> certificateFromLine(const QByteArray& line)
{
    if (!line.startsWith("certificate ")) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(line.mid(12).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QSslCertificate certificate(*decoded, QSsl::Der);
    if (certificate.isNull()) return std::nullopt;
    return certificate;
}

std::optional<QSslCertificate> certificateFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QSslCertificate certificate(&file, QSsl::Pem);
    if (certificate.isNull()) return std::nullopt;
    return certificate;
}

} // namespace BackendRoute

QNetworkReply* RoutingAccessManager::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    if (!BackendRoute::isPinnedAddress(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    const std::optional<BackendPin> pin = BackendRoute::pinned(request.url());
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, BackendRoute::route(request), outgoingData);
    reply->setProperty(pinnedProperty, true);
    // The chain check above trusts only the pinned certificate; this says so once more, after the
    // handshake and before a byte of the request.
    connect(reply, &QNetworkReply::encrypted, reply, [reply, pin] {
        if (pin && reply->sslConfiguration().peerCertificate() == pin->certificate) {
            reply->setProperty(provenProperty, true);
            return;
        }
        reply->setProperty(notTheBackendProperty, true);
        reply->abort();
    });
    return reply;
}

} // namespace corvel
