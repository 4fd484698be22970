#include "platform/SystemProcessRunner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <coroutine>

namespace corvel {

namespace {

enum class Wake { Finished, FailedToStart, TimedOut };

// The three signals that can end a wait for a child race on one thread: the child's end, its
// failure to start and the time-out. The first one resumes the waiting task; the others find
// the race decided and do nothing.
class ChildRace : public QObject {
public:
    ChildRace(QProcess* process, std::chrono::milliseconds timeout, std::coroutine_handle<> handle,
              Wake* outcome)
        : m_process(process), m_handle(handle), m_outcome(outcome)
    {
        connect(process, &QProcess::finished, this, [this] { decide(Wake::Finished); });
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) decide(Wake::FailedToStart);
        });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { decide(Wake::TimedOut); });
        m_timer.start(timeout);
    }

private:
    void decide(Wake wake)
    {
        if (m_decided) return;
        m_decided = true;
        m_timer.stop();
        disconnect(m_process, nullptr, this, nullptr);
        *m_outcome = wake;
        deleteLater();
        m_handle.resume();
    }

    QProcess* m_process;
    std::coroutine_handle<> m_handle;
    Wake* m_outcome;
    QTimer m_timer;
    bool m_decided = false;
};

struct ChildAwaiter {
    QProcess* process;
    std::chrono::milliseconds timeout;
    Wake wake = Wake::TimedOut;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { new ChildRace(process, timeout, handle, &wake); }
    Wake await_resume() const noexcept { return wake; }
};

// The child is asked to stop; if it is still there after the grace period it is killed. Its
// QProcess lives until the child has ended, so the child is always reaped, never a zombie. One
// still ending when the app goes goes with the application object, which kills and reaps it.
void reapLater(QProcess* process, std::chrono::milliseconds grace)
{
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == process->thread())
        process->setParent(app);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->terminate();
    QTimer::singleShot(grace, process, [process] {
        if (process->state() != QProcess::NotRunning) process->kill();
    });
}

} // namespace

QCoro::Task<ProcessResult> SystemProcessRunner::run(ProcessRequest request)
{
    auto* process = new QProcess;
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    if (request.environment) process->setProcessEnvironment(*request.environment);
    if (!request.workingDirectory.isEmpty()) process->setWorkingDirectory(request.workingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    if (!request.captureStandardError) process->setStandardErrorFile(QProcess::nullDevice());

    ProcessResult result;
    process->start(QIODevice::ReadOnly);
    result.processId = process->processId();

    Wake wake = Wake::FailedToStart;
    if (process->state() != QProcess::NotRunning) wake = co_await ChildAwaiter{process, request.timeout};

    switch (wake) {
    case Wake::FailedToStart:
        result.outcome = ProcessResult::Outcome::FailedToStart;
        process->deleteLater();
        break;
    case Wake::TimedOut:
        result.outcome = ProcessResult::Outcome::TimedOut;
        reapLater(process, m_killGrace);
        break;
    case Wake::Finished:
        result.outcome = process->exitStatus() == QProcess::NormalExit ? ProcessResult::Outcome::Exited
                                                                       : ProcessResult::Outcome::Crashed;
        result.exitCode = process->exitCode();
        result.standardOutput = process->readAllStandardOutput();
        if (request.captureStandardError) result.standardError = process->readAllStandardError();
        process->deleteLater();
        break;
    }
    co_return result;
}

ProcessRunner& ProcessRunner::system()
{
    static SystemProcessRunner runner;
    return runner;
}

} // namespace corvel
