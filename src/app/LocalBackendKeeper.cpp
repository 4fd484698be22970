#include "app/LocalBackendKeeper.h"

#include "backend/BackendConfig.h"
#include "backend/BackendRoute.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace corvel {

LocalBackendKeeper::Options LocalBackendKeeper::forLocalBackend(const LocalBackendSetup& setup)
{
    Options options;
    options.program = setup.program;
    if (setup.fixedPort)
        options.arguments = {QStringLiteral("--port"), QString::number(*setup.fixedPort)};
    else
        options.address = setup.url();
    options.arguments << QStringLiteral("--data") << setup.dataFile;
    options.logFile = QFileInfo(setup.dataFile).dir().filePath(QStringLiteral("backend.log"));
    if (setup.database.isEmpty()) {
        options.waitsFor = setup.dataFile;
        if (setup.makesAccount)
            options.prepareArguments = {QStringLiteral("--data"), setup.dataFile, QStringLiteral("--first-account"),
                                        LocalBackendSetup::accountEmail, QStringLiteral("--no-serve")};
    } else {
        options.environment.append({ QStringLiteral("CORVEL_DATABASE"), setup.database });
    }
    return options;
}

LocalBackendKeeper::LocalBackendKeeper(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &LocalBackendKeeper::launch);
    // Nothing is started again while the app shuts down; the process itself goes with the keeper.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            m_stopped = true;
            m_restart.stop();
        });
}

LocalBackendKeeper::~LocalBackendKeeper()
{
    stop();
}

void LocalBackendKeeper::start(std::chrono::milliseconds wait)
{
    if (m_process)
        return;
    const QDeadlineTimer deadline(wait);
    if (!m_options.prepareArguments.isEmpty() && !m_options.waitsFor.isEmpty() && !QFileInfo::exists(m_options.waitsFor))
        prepare(deadline);
    if (m_preparing)
        return;
    launch();
    while (m_process && !m_listening && !deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning) {
            if (m_process->error() == QProcess::FailedToStart)
                break; // no such program: the slower retries go on once the app runs
            // The app that relaunched this one may still be letting its backend go.
            QThread::msleep(200);
            launch();
            continue;
        }
        if (m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            readOutput();
    }
}

void LocalBackendKeeper::stop()
{
    m_stopped = true;
    m_restart.stop();
    unpin();
    if (m_preparing) {
        // Cut short, it could leave a data file without its account.
        m_preparing->disconnect(this);
        if (!m_preparing->waitForFinished(10'000))
            m_preparing->kill();
        m_preparing->waitForFinished(1000);
        m_preparing.reset();
    }
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->disconnect(this);
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void LocalBackendKeeper::logErrorsOf(QProcess& process) const
{
    if (m_options.logFile.isEmpty())
        return;
    // Over a shared database nothing made the folder before: the backend starts at once.
    SafeFile::makePrivateFolder(QFileInfo(m_options.logFile).absolutePath());
    // Owner-only before the first line: the log may name the data file's folder.
    const int fd = ::open(QFile::encodeName(m_options.logFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    process.setStandardErrorFile(m_options.logFile, QIODevice::Append);
}

void LocalBackendKeeper::prepare(const QDeadlineTimer& deadline)
{
    // The folder owner-only before the log goes into it, as the program makes it.
    const QString folder = QFileInfo(m_options.waitsFor).path();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto process = std::make_unique<QProcess>();
    process->setProgram(m_options.program);
    process->setArguments(m_options.prepareArguments);
    logErrorsOf(*process);
    process->start();
    if (process->waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
        prepared(*process);
        return;
    }
    if (process->state() == QProcess::NotRunning) {
        qWarning("The local backend could not prepare its data (it did not start).");
        return;
    }
    // A slow machine: killed now, it would leave no account and perhaps half a data file.
    m_preparing = std::move(process);
    connect(m_preparing.get(), &QProcess::finished, this, [this] {
        // Deleted later: this runs inside its own signal.
        QProcess* process = m_preparing.release();
        process->disconnect(this);
        process->deleteLater();
        prepared(*process);
        launch();
        Q_EMIT preparationEnded();
    });
}

void LocalBackendKeeper::prepared(QProcess& process)
{
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("The local backend could not prepare its data (status %d).", process.exitCode());
        return;
    }
    // "account <e-mail> password <password>"
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    if (words.size() == 4 && words[0] == "account" && words[2] == "password")
        m_madeAccount = Account{QString::fromUtf8(words[1]), QString::fromUtf8(words[3])};
}

void LocalBackendKeeper::launch()
{
    if (m_stopped || m_preparing)
        return;
    m_restart.stop();
    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater();
    }
    m_listening = false;
    unpin();
    if (!m_options.waitsFor.isEmpty() && !QFileInfo::exists(m_options.waitsFor)) {
        m_restart.start(waitCheck);
        return;
    }
    m_pending.clear();
    m_certificateLine.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_options.program);
    m_process->setArguments(m_options.arguments);
    if (!m_options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : m_options.environment) environment.insert(name, value);
        m_process->setProcessEnvironment(environment);
    }
    logErrorsOf(*m_process);
    m_process->setChildProcessModifier([] {
        // A group of its own: Ctrl+C in the app's terminal reaches the app, which stops the
        // backend in its turn. And the backend ends with the app, however the app ends.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &LocalBackendKeeper::readOutput);
    connect(m_process.get(), &QProcess::finished, this, &LocalBackendKeeper::ended);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended();
    });
    ++m_starts;
    m_running.start();
    m_process->start();
}

void LocalBackendKeeper::readOutput()
{
    if (!m_process)
        return;
    m_pending += m_process->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.startsWith("certificate ")) m_certificateLine = line;
        if (!line.startsWith("listening on ") || m_listening) continue;
        if (!m_options.address.isEmpty()) {
            // Pinned before anything is sent there; a start that proves nothing is not listened to.
            const QUrl origin(QString::fromUtf8(line.mid(13).split(' ').value(0)));
            const auto certificate = BackendRoute::certificateFromLine(m_certificateLine);
            if (origin.scheme() != u"https" || !QHostAddress(origin.host()).isLoopback() || !certificate) {
                qWarning("The local backend did not say which certificate it proves itself with.");
                continue;
            }
            BackendRoute::pin(m_options.address, BackendPin { origin, *certificate });
        }
        m_listening = true;
        Q_EMIT listening();
    }
}

void LocalBackendKeeper::unpin()
{
    // What listens on the port from now on is not ours: nothing goes there.
    if (!m_options.address.isEmpty()) BackendRoute::pin(m_options.address, std::nullopt);
}

void LocalBackendKeeper::ended()
{
    const bool wasListening = m_listening;
    m_listening = false;
    unpin();
    if (m_stopped || m_restart.isActive())
        return;
    if (std::chrono::milliseconds(m_running.elapsed()) >= steadyRun)
        m_delay = firstRestartDelay;
    if (wasListening)
        qWarning("The local backend ended; starting it again.");
    m_restart.start(m_delay);
    m_delay = std::min(m_delay * 2, longestRestartDelay);
}

} // namespace corvel
