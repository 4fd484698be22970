#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <QUrl>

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

// The hosted backend every request starts from, and its public (anonymous) key; both are
// build settings, which the variables CORVEL_BACKEND_URL and CORVEL_BACKEND_ANON_KEY override
// for one run (the local backend of scripts/run). An override that is no absolute http(s)
// address is ignored.
inline QUrl backendBaseURL()
{
    static const QUrl url = [] {
        const QByteArray runtime = qgetenv("CORVEL_BACKEND_URL");
        if (!runtime.isEmpty() && detail::isAbsoluteWebAddress(std::string_view(runtime.constData(), runtime.size())))
            return QUrl(QString::fromUtf8(runtime));
        return QUrl(QString::fromUtf8(CORVEL_BACKEND_URL));
    }();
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
