#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>
#include <QUrl>

#include <optional>
#include <string_view>

namespace corvel {

namespace detail {
constexpr bool isAbsoluteWebAddress(std::string_view s)
{
    const auto rest = s.starts_with("https://") ? s.substr(8) : s.starts_with("http://") ? s.substr(7) : std::string_view();
    return !rest.empty() && rest.front() != '/' && rest.find(' ') == std::string_view::npos;
}
} // namespace detail

static_assert(detail::isAbsoluteWebAddress(CORVEL_BACKEND_URL),
              "CORVEL_BACKEND_URL must be an absolute http(s) address");

// A run's override of the backend address: an absolute https address, or an http address on
// this machine (tokens never cross a network in the clear); none for anything else.
inline std::optional<QUrl> runtimeBackendURL(const QByteArray& text)
{
    if (text.isEmpty() || !detail::isAbsoluteWebAddress(std::string_view(text.constData(), text.size())))
        return std::nullopt;
    const QUrl url(QString::fromUtf8(text), QUrl::StrictMode);
    const QString host = url.host();
    const bool local = host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
    if (!url.isValid() || host.isEmpty() || (url.scheme() != u"https" && !local)) return std::nullopt;
    return url;
}

// Whether the backend at this address runs on this machine (the local backend), never a
// hosted one.
inline bool isOnThisMachine(const QUrl& url)
{
    return QHostAddress(url.host()).isLoopback() || url.host() == u"localhost";
}

// The hosted backend every request starts from, and its public (anonymous) key; both are
// build settings, which the variables CORVEL_BACKEND_URL and CORVEL_BACKEND_ANON_KEY override
// for one run (the local backend of scripts/run).
inline QUrl backendBaseURL()
{
    static const QUrl url = runtimeBackendURL(qgetenv("CORVEL_BACKEND_URL"))
                                .value_or(QUrl(QString::fromUtf8(CORVEL_BACKEND_URL)));
    return url;
}

inline QString backendAnonKey()
{
    if (qEnvironmentVariableIsSet("CORVEL_BACKEND_ANON_KEY")) return qEnvironmentVariable("CORVEL_BACKEND_ANON_KEY");
    return QString::fromUtf8(CORVEL_BACKEND_ANON_KEY);
}

// The configuration in which nobody is ever signed in: nothing listens on that port, so every
// request that still reaches the client fails with a connection error.
inline QUrl offlineBackendURL()
{
    return QUrl(QStringLiteral("http://127.0.0.1:9"));
}

inline QString offlineBackendKey()
{
    return QStringLiteral("offline");
}

} // namespace corvel
