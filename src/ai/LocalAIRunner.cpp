#include "ai/LocalAIRunner.h"

#include "ai/AIAccountClient.h"
#include "ai/ExecutorFile.h"
#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/Error.h"
#include "core/SafeFile.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "platform/MachineInfo.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace corvel {

namespace {

const QString resourcePath = QStringLiteral(":/ai-runner/worker.mjs");

QString defaultApplicationDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("CorvelFocus"));
}

// Node runs files, not resources: the script is copied out next to the app's data, rewritten
// only when the app brings a different one.
std::optional<QString> extractRunnerScript(const QString& applicationDataFolder)
{
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray script = resource.readAll();
    const QString folder = QDir(applicationDataFolder).filePath(QStringLiteral("ai-runner"));
    const QString path = QDir(folder).filePath(QStringLiteral("worker.mjs"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == script) return path;
    if (!SafeFile::makePrivateFolder(folder).ok()) return std::nullopt;
    if (!SafeFile::write(path, script, 0600).ok()) return std::nullopt;
    return path;
}

// Resumes on the process's next state change, or after `limit`. QCoro's signal awaiter cannot
// wait on QProcess::stateChanged itself: it binds the signal's private tag, a null pointer, to a
// reference, which is undefined behaviour.
QCoro::Task<void> nextStateChange(QPointer<QProcess> process, std::chrono::milliseconds limit)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(limit);
    if (process) QObject::connect(process.data(), &QProcess::stateChanged, &wake, [&wake] { wake.start(0); });
    co_await qCoro(wake).waitForTimeout();
}

} // namespace

LocalAIRunnerEnvironment LocalAIRunnerEnvironment::system()
{
    LocalAIRunnerEnvironment environment;
    environment.detectNode = [] { return NodeRuntime::detect(); };
    environment.applicationDataFolder = defaultApplicationDataFolder();
    environment.runnerScript = [folder = environment.applicationDataFolder] { return extractRunnerScript(folder); };
    environment.codexCandidates = ExecutorFile::codexCandidates();
    environment.claudeCandidates = ExecutorFile::claudeCandidates(QDir::homePath());
    environment.computerName = []() -> std::optional<QString> {
        const MachineInfo& machine = MachineInfo::system();
        if (auto pretty = machine.prettyHostName(); pretty && !pretty->trimmed().isEmpty()) return pretty;
        if (const QString host = machine.hostName(); !host.trimmed().isEmpty()) return host;
        return std::nullopt;
    };
    return environment;
}

LocalAIRunner::LocalAIRunner(SupabaseSync& sync, UserDefaults& defaults, QObject* parent)
    : LocalAIRunner(sync, defaults, LocalAIRunnerEnvironment::system(), parent)
{
}

LocalAIRunner::LocalAIRunner(SupabaseSync& sync, UserDefaults& defaults, LocalAIRunnerEnvironment environment,
                             QObject* parent)
    : QObject(parent)
    , m_sync(sync)
    , m_defaults(defaults)
    , m_environment(std::move(environment))
{
    connect(&m_sync, &SupabaseSync::isSignedInChanged, this, &LocalAIRunner::onSignedInChanged);
    onSignedInChanged();
    if (auto* app = QCoreApplication::instance()) connect(app, &QCoreApplication::aboutToQuit, this, &LocalAIRunner::stop);
}

LocalAIRunner::~LocalAIRunner()
{
    if (!m_process) return;
    // Give the runner a moment to end cleanly; QProcess kills what is left.
    disconnect(m_process, nullptr, this, nullptr);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        m_process->waitForFinished(2000);
    }
}

qint64 LocalAIRunner::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void LocalAIRunner::requestStart()
{
    spawn(start());
}

QCoro::Task<void> LocalAIRunner::startIfEnabled()
{
    if (m_defaults.boolValue(enabledKey).value_or(false)) co_await start();
}

QCoro::Task<void> LocalAIRunner::start()
{
    if (m_process || m_busy) co_return;
    setBusy(true);
    QPointer self(this);
    // Each failure below becomes the message the user reads; running and process stay.
    try {
        const auto detectNode = m_environment.detectNode;
        const NodeRuntime::Status node = co_await detectNode();
        if (!self) co_return;
        if (!node.isReady()) throw localAIError(node.userMessage().value_or(cannotRunMessage));

        const auto script = m_environment.runnerScript();
        if (!script) throw localAIError(missingResourceMessage);

        const AuthSession session = co_await m_sync.client().session();
        if (!self) co_return;

        const QString folder = ExecutorFile::aiFolder(m_environment.applicationDataFolder, session.user.id);
        ExecutorFile::prepareFolder(folder);
        const QString executorFile = QDir(folder).filePath(ExecutorFile::fileName);

        if (!QFileInfo::exists(executorFile)) {
            const QJsonObject answer = co_await registerMac(session.accessToken);
            if (!self) co_return;
            const QJsonObject contents = ExecutorFile::build(
                answer, m_sync.client().baseUrl().toString(), folder,
                ExecutorFile::findTool(m_environment.codexCandidates, QStringLiteral("codex")),
                ExecutorFile::findTool(m_environment.claudeCandidates, QStringLiteral("claude")));
            ExecutorFile::write(executorFile, contents);
        }

        // The user may have signed out, or another user in, while we waited.
        const auto stored = m_sync.client().currentSession();
        if (!m_sync.isSignedIn() || !stored || stored->user.id != session.user.id) {
            setBusy(false);
            co_return;
        }

        QString nodePath = node.path();
        QString scriptPath = *script;
        co_await launch(std::move(nodePath), std::move(scriptPath), executorFile);
    } catch (...) {
        if (!self) co_return;
        setMessage(describe(std::current_exception()));
        setBusy(false);
    }
}

QCoro::Task<QJsonObject> LocalAIRunner::registerMac(QString accessToken)
{
    const QString name = m_environment.computerName ? m_environment.computerName().value_or(QStringLiteral("내 컴퓨터"))
                                                    : QStringLiteral("내 컴퓨터");
    const AIAccountClient client(
        ServerFunctionClient(m_sync.client().baseUrl(),
                             [accessToken]() -> QCoro::Task<QString> { co_return accessToken; },
                             m_environment.network ? m_environment.network : &networkAccessManager()),
        AIAccountCall::registerMac());
    QJsonObject request;
    request.insert(QStringLiteral("action"), QStringLiteral("register_mac"));
    request.insert(QStringLiteral("name"), name);
    const QByteArray body = co_await client.post(request);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) throw DecodingError();
    const QJsonObject answer = document.object();
    if (!document.isObject() || !answer.value(QStringLiteral("executorId")).isString()
        || !answer.value(QStringLiteral("secret")).isString())
        client.call().refuse();
    co_return answer;
}

QCoro::Task<void> LocalAIRunner::launch(QString nodePath, QString scriptPath, QString executorFile)
{
    auto* process = new QProcess(this);
    process->setProgram(nodePath);
    process->setArguments({scriptPath});
    // Exactly these three: nothing of the app's own environment reaches the runner.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), runnerPath);
    environment.insert(QStringLiteral("AI_RUNNER_CONFIG"), executorFile);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        processDidTerminate(process, status != QProcess::NormalExit || exitCode != 0);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || process != m_process) return;
        // Launched but gone before it ran: the same as a failed launch.
        processDidTerminate(process, true);
    });

    process->start(QIODevice::NotOpen);
    // A program that cannot be executed is reported after start() returns: wait for the verdict
    // without blocking, so a failed launch is not mistaken for a runner that ended.
    QPointer self(this);
    QPointer guard(process);
    const QDeadlineTimer verdictLimit(std::chrono::seconds(5));
    while (guard && guard->state() == QProcess::Starting && !verdictLimit.hasExpired())
        co_await nextStateChange(guard, std::chrono::milliseconds(verdictLimit.remainingTime()));
    if (!self || !guard) co_return;
    if (process->state() == QProcess::Running && !m_sync.isSignedIn()) {
        // Signed out while the runner was coming up: it must not outlive the sign-in.
        disconnect(process, nullptr, this, nullptr);
        process->kill();
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        setBusy(false);
        co_return;
    }
    if (process->state() != QProcess::Running) {
        const QString reason = process->errorString();
        disconnect(process, nullptr, this, nullptr);
        process->kill();
        process->deleteLater();
        throw localAIError(QStringLiteral("AI를 시작하지 못했어요 (%1).").arg(reason));
    }

    m_stopRequested = false;
    m_defaults.setBool(enabledKey, true);
    m_process = process;
    setRunning(true);
    setMessage(launchedMessage);
    setBusy(false);
}

void LocalAIRunner::processDidTerminate(QProcess* process, bool failed)
{
    if (process != m_process) return;
    m_process = nullptr;
    process->deleteLater();
    setRunning(false);
    if (failed && !m_stopRequested) setMessage(endedMessage);
    m_stopRequested = false;
}

void LocalAIRunner::stop()
{
    if (m_process) {
        m_stopRequested = true;
        m_process->terminate();
    }
    setRunning(false);
}

void LocalAIRunner::onSignedInChanged()
{
    if (!m_sync.isSignedIn()) stop();
}

void LocalAIRunner::setRunning(bool running)
{
    if (m_running == running) return;
    m_running = running;
    Q_EMIT runningChanged();
}

void LocalAIRunner::setBusy(bool busy)
{
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LocalAIRunner::setMessage(const QString& message)
{
    const bool changed = m_message != message;
    m_message = message;
    if (changed) Q_EMIT messageChanged();
}

} // namespace corvel
