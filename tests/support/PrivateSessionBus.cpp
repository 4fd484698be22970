#include "PrivateSessionBus.h"

#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/prctl.h>

namespace corvel::test {

QString PrivateSessionBus::configFile()
{
    return QStringLiteral(CORVEL_TEST_BUS_CONFIG);
}

PrivateSessionBus::PrivateSessionBus(const QStringList& services)
{
    QString config = configFile();
    if (!services.isEmpty()) {
        m_folder.emplace();
        const QString folder = m_folder->filePath(QStringLiteral("services"));
        QDir().mkpath(folder);
        for (const QString& service : services)
            if (!QFile::copy(service, QDir(folder).filePath(QFileInfo(service).fileName()))) return;
        config = m_folder->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><include>%1</include><servicedir>%2</servicedir></busconfig>\n")
                       .arg(configFile().toHtmlEscaped(), folder.toHtmlEscaped())
                       .toUtf8());
    }
    // The services the bus starts inherit its environment: a window of theirs (the keyring's)
    // meets this test's display, and keeps its settings in memory rather than in a desktop
    // service the bus cannot start.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    m_daemon.setProcessEnvironment(environment);
    // It ends with the test program, however that ends.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Generous waits: a loaded machine can take seconds to start a bus; a pass ends at once.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(20'000)) return;
    if (!waitUntil([&] { return m_daemon.canReadLine(); }, 20'000)) return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateSessionBus::connect(const QString& connectionName)
{
    m_connections.append(connectionName);
    return QDBusConnection::connectToBus(m_address, connectionName);
}

} // namespace corvel::test
