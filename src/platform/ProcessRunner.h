#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace corvel {

// One run of a child process: the program and its arguments as a list, never through a shell.
struct ProcessRequest {
    ProcessRequest() = default;
    ProcessRequest(QString program, QStringList arguments = {},
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
        : program(std::move(program)), arguments(std::move(arguments)), timeout(timeout)
    {
    }

    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout{2000};
    // Inherited from this process when absent.
    std::optional<QProcessEnvironment> environment;
    // Inherited when empty.
    QString workingDirectory;
    // Standard error goes to the null device unless asked for; standard input always does.
    bool captureStandardError = false;
};

struct ProcessResult {
    enum class Outcome {
        Exited, // the child ended on its own; exitCode holds its status
        Crashed, // the child ended on a signal it did not ask for
        FailedToStart,
        TimedOut, // the time-out passed first; the child was asked to terminate
    };

    Outcome outcome = Outcome::FailedToStart;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    qint64 processId = 0;

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// Runs child processes as tasks. The task suspends while the child runs, so the thread that
// awaits it (it needs an event loop, normally the main thread) is never blocked. A child that
// outlives its time-out is terminated, killed if it ignores that, and reaped in every case.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessResult> run(ProcessRequest request) = 0;

    // The process-wide runner over real child processes.
    static ProcessRunner& system();
};

} // namespace corvel
