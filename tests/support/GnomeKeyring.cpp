#include "GnomeKeyring.h"

#include "RunSync.h"

#include <QDBusConnectionInterface>

#include <csignal>

#include <sys/prctl.h>

namespace corvel::test {

GnomeKeyring::GnomeKeyring(PrivateSessionBus& bus, QProcessEnvironment environment, Login login)
{
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
    if (login == Login::unlocked) arguments << QStringLiteral("--unlock");
    m_process.start(QStringLiteral("gnome-keyring-daemon"), arguments);
    if (!m_process.waitForStarted(20'000)) return;
    if (login == Login::unlocked) {
        // The login password, as the desktop's login hands it over.
        m_process.write("login-password");
        m_process.closeWriteChannel();
    }
    QDBusConnection watch = bus.connect(QStringLiteral("keyring watch"));
    m_ready = waitUntil([&] { return watch.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()
                                     || m_process.state() == QProcess::NotRunning; },
                        30'000)
        && m_process.state() == QProcess::Running;
}

void GnomeKeyring::pause()
{
    if (m_process.state() == QProcess::Running) ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void GnomeKeyring::resume()
{
    if (m_process.state() == QProcess::Running) ::kill(pid_t(m_process.processId()), SIGCONT);
}

GnomeKeyring::~GnomeKeyring()
{
    m_process.terminate();
    resume(); // a paused daemon takes the signal only once it runs
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace corvel::test
