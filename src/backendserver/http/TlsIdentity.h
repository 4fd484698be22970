#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <optional>

namespace corvel {

// The key and self-signed certificate the backend proves itself with for one start: made in
// memory, never written anywhere, so only the process that made them can answer as their holder.
// The app that started the backend trusts exactly this certificate (handed over on the backend's
// standard output) for 127.0.0.1, and nothing else.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;

    // A fresh P-256 key and its certificate for 127.0.0.1; none when the crypto library fails.
    static std::optional<TlsIdentity> make();
    // The server side of a connection: TLS 1.3 only, no client certificate asked.
    QSslConfiguration serverConfiguration() const;
};

} // namespace corvel
