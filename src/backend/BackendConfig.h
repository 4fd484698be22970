#pragma once

#include "backend/BackendRoute.h"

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

// The local backend as this app runs it (LocalBackendKeeper) when no backend is named.
struct LocalBackendSetup {
    static inline const QString programName = QStringLiteral("corvelfocus-backend");
    static inline const QString anonKey = QStringLiteral("local-anon-key");
    // The one account of the user's data (scripts/run's, or the installed app's own).
    static inline const QString accountEmail = QStringLiteral("me@corvel.local");

    // The user's data file under a data home ($XDG_DATA_HOME).
    static QString dataFileIn(const QString& dataHome);

    // The backend program installed beside the app.
    QString program;
    // The user's own data: $XDG_DATA_HOME/CorvelFocus/local-backend/backend.sqlite. Over a shared
    // database, what the backend keeps of this computer's sign-ins there: shared-database.sqlite.
    QString dataFile;
    // A port a developer fixed (CORVEL_LOCAL_BACKEND_PORT): plain HTTP there, which any user of
    // this computer can take first. None: the backend picks a free port at each start and proves
    // itself with a certificate made for that start (BackendRoute).
    std::optional<quint16> fixedPort;
    // Installed software makes the account itself at its first start and signs in with it; a
    // program run from its build waits for scripts/run to make it.
    bool makesAccount = false;
    // The shared PostgreSQL database the backend keeps the rows in (a libpq connection string,
    // which may hold a password: handed to the program in its environment, kept owner-only);
    // empty: the user's own file.
    QString database;

    QUrl url() const
    {
        return fixedPort ? QUrl(QStringLiteral("http://127.0.0.1:%1").arg(*fixedPort)) : BackendRoute::localAddress();
    }
    bool operator==(const LocalBackendSetup&) const = default;
};

// The backend of this run: its address and anonymous key, and whether the app runs it itself.
struct BackendChoice {
    QUrl url;
    QString anonKey;
    std::optional<LocalBackendSetup> local;
    // The certificate a named backend must prove (CORVEL_BACKEND_CERTIFICATE); set and unreadable:
    // a null one, which nothing proves.
    std::optional<QSslCertificate> certificate;
    bool operator==(const BackendChoice&) const = default;
};

// What the choice reads.
struct BackendSources {
    QByteArray url;                 // CORVEL_BACKEND_URL
    std::optional<QString> anonKey; // CORVEL_BACKEND_ANON_KEY
    QString builtURL;
    QString builtAnonKey;
    QString programFolder; // the running executable's folder
    QString dataHome;      // $XDG_DATA_HOME
    QByteArray port;       // CORVEL_LOCAL_BACKEND_PORT
    QString certificate;   // CORVEL_BACKEND_CERTIFICATE: the PEM file a named backend must prove
    bool installed = false; // the program runs as installed software (its package's entry beside it)
    std::optional<QString> database; // CORVEL_DATABASE (set and empty: the user's own file again)
    std::optional<QString> recordedDatabase;

    // This run's environment, build, executable and user.
    static BackendSources ofThisRun();
};

// The build's address when it names no backend.
QString placeholderBackendURL();

// A backend named by the environment (CORVEL_BACKEND_URL) or by the build is the one, with its
// key (CORVEL_BACKEND_ANON_KEY over the build's); an https one with a certificate file named is
// pinned to exactly that certificate. Neither named, with the backend program installed beside the
// app: the local backend on this machine, on a port of its own at each start (or the fixed one
// CORVEL_LOCAL_BACKEND_PORT names, for developers); over the shared
// database CORVEL_DATABASE names, else the one it last ran over, else the user's own data.
// scripts/run starts the app the same way, so every start (login, links, the menu) meets the
// same backend. Installed software makes the account of the user's own data itself.
BackendChoice chooseBackend(const BackendSources& sources);

// This run's choice, made once.
const BackendChoice& backendChoice();

// Kept for the starts that do not name it (the login's, say), in the user's defaults, which only
// the user can read.
void recordLocalBackendDatabase(const QString& database);

// The backend every request starts from, and its public (anonymous) key.
inline QUrl backendBaseURL()
{
    return backendChoice().url;
}

inline QString backendAnonKey()
{
    return backendChoice().anonKey;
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
