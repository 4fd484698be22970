#include "backend/BackendConfig.h"

#include "core/UserDefaults.h"
#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvel {

namespace {

const QString recordedDatabaseKey = QStringLiteral("localBackend.database");

std::optional<quint16> portOf(qint64 value)
{
    if (value <= 0 || value > 65535) return std::nullopt;
    return quint16(value);
}

} // namespace

QString LocalBackendSetup::dataFileIn(const QString& dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("CorvelFocus/local-backend/backend.sqlite"));
}

QString placeholderBackendURL()
{
    return QStringLiteral(CORVEL_PLACEHOLDER_BACKEND_URL);
}

BackendSources BackendSources::ofThisRun()
{
    BackendSources sources;
    sources.url = qgetenv("CORVEL_BACKEND_URL");
    if (qEnvironmentVariableIsSet("CORVEL_BACKEND_ANON_KEY")) sources.anonKey = qEnvironmentVariable("CORVEL_BACKEND_ANON_KEY");
    sources.builtURL = QString::fromUtf8(CORVEL_BACKEND_URL);
    sources.builtAnonKey = QString::fromUtf8(CORVEL_BACKEND_ANON_KEY);
    if (QCoreApplication::instance()) sources.programFolder = QCoreApplication::applicationDirPath();
    sources.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    sources.port = qgetenv("CORVEL_LOCAL_BACKEND_PORT");
    sources.certificate = qEnvironmentVariable("CORVEL_BACKEND_CERTIFICATE");
    sources.installed = LauncherEntry::isInstalledBeside(sources.programFolder);
    if (qEnvironmentVariableIsSet("CORVEL_DATABASE")) sources.database = qEnvironmentVariable("CORVEL_DATABASE");
    sources.recordedDatabase = UserDefaults::standard().text(recordedDatabaseKey);
    return sources;
}

BackendChoice chooseBackend(const BackendSources& sources)
{
    BackendChoice choice;
    choice.url = runtimeBackendURL(sources.url).value_or(QUrl(sources.builtURL));
    choice.anonKey = sources.anonKey.value_or(sources.builtAnonKey);
    const bool named = !sources.url.isEmpty() || sources.builtURL != placeholderBackendURL();
    if (named && !sources.certificate.isEmpty() && choice.url.scheme() == u"https")
        choice.certificate = BackendRoute::certificateFromFile(sources.certificate).value_or(QSslCertificate());
    if (named || sources.programFolder.isEmpty()) return choice;
    const QFileInfo program(QDir(sources.programFolder).filePath(LocalBackendSetup::programName));
    if (!program.isFile() || !program.isExecutable()) return choice;

    LocalBackendSetup local;
    local.program = program.absoluteFilePath();
    local.database = sources.database.value_or(sources.recordedDatabase.value_or(QString())).trimmed();
    local.dataFile = local.database.isEmpty()
                         ? LocalBackendSetup::dataFileIn(sources.dataHome)
                         : QDir(sources.dataHome).filePath(QStringLiteral("CorvelFocus/local-backend/shared-database.sqlite"));
    // The shared database's accounts are its owner's to make.
    local.makesAccount = sources.installed && local.database.isEmpty();
    bool given = false;
    const qint64 port = sources.port.toLongLong(&given);
    if (given) local.fixedPort = portOf(port);
    choice.url = local.url();
    choice.anonKey = sources.anonKey.value_or(LocalBackendSetup::anonKey);
    choice.local = local;
    return choice;
}

const BackendChoice& backendChoice()
{
    static const BackendChoice choice = [] {
        BackendChoice made = chooseBackend(BackendSources::ofThisRun());
        if (made.certificate) BackendRoute::pin(made.url, BackendPin { made.url, *made.certificate });
        return made;
    }();
    return choice;
}

void recordLocalBackendDatabase(const QString& database)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (database.isEmpty()) {
        defaults.remove(recordedDatabaseKey);
    } else if (defaults.text(recordedDatabaseKey) != database) {
        defaults.setText(recordedDatabaseKey, database);
    }
}

} // namespace corvel
