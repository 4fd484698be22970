#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QUrl>

#include <optional>

namespace corvel {

// Where the app's requests to a backend on this computer really go, and whom they trust there.
// The app addresses its local backend by one address that stays the same for the whole run (its
// sessions and clients keep it); the backend it starts picks a new port and a new certificate at
// each start, and the keeper pins them here. A request to a pinned address goes to that port over
// TLS that accepts exactly the pinned certificate for 127.0.0.1, so whatever else listens there
// (another user's program on a port ours left) fails the handshake before the request, its
// password or token, is sent. Main thread only.
struct BackendPin {
    QUrl origin; // the backend's real scheme, host and port
    QSslCertificate certificate;
    bool operator==(const BackendPin&) const = default;
};

namespace BackendRoute {

// The stable address of the local backend the app starts itself: it names no port, and a request
// to it while no backend is pinned fails at once without leaving the computer's loopback.
QUrl localAddress();

// Requests to `address` (its scheme, host and port) go to `pin` from now on; none: refused at
// once until pinned again (the backend ended).
void pin(const QUrl& address, std::optional<BackendPin> pin);
std::optional<BackendPin> pinned(const QUrl& address);
// Whether requests to `address` need a pin (it was pinned once, or is the local address).
bool isPinnedAddress(const QUrl& address);

// `request` as it must go out: to the pinned origin with only its certificate trusted; unchanged
// when its address is not pinned.
QNetworkRequest route(QNetworkRequest request);

// The failure a reply ended in, as its backend goes: at a pinned address, a peer that cannot prove
// the pinned certificate is not the backend, which is then not answering (refused).
QNetworkReply::NetworkError failureOf(const QNetworkReply& reply);

// The certificate in a line the backend prints ("certificate <base64 DER>"), or one in a PEM file.
std::optional<QSslCertificate> certificateFromLine(const QByteArray& line);
std::optional<QSslCertificate> certificateFromFile(const QString& path);

} // namespace BackendRoute

// The manager every backend request goes through: it routes each request (BackendRoute) before
// anything of it is sent.
class RoutingAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace corvel
