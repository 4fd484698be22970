#include "platform/SystemProcessRunner.h"

#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>

using namespace corvel;
using namespace std::chrono_literals;
using Outcome = ProcessResult::Outcome;

namespace {

// A zombie still answers signal 0; only a reaped child is gone.
bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

ProcessRequest shell(const QString& script, std::chrono::milliseconds timeout = 5s)
{
    return ProcessRequest(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, timeout);
}

QCoro::Task<ProcessResult> awaitOnce(SystemProcessRunner& runner, int& resumed)
{
    // (GCC 12 rejects QStringLiteral inside a co_await expression.)
    ProcessRequest request(QString::fromLatin1("sleep"), {QString::fromLatin1("0.1")}, 2000ms);
    ProcessResult result = co_await runner.run(request);
    ++resumed;
    co_return result;
}

} // namespace

TEST(ProcessRunner, Exit_ReportsStatusAndOutput)
{
    SystemProcessRunner runner;
    struct Case {
        const char* script;
        int exitCode;
        QByteArray output;
    } cases[] = {
        {"printf 'hello\\n'", 0, "hello\n"},
        {"printf 'partial'; exit 3", 3, "partial"},
        {"printf '한글'", 0, "한글"},
    };
    for (const auto& c : cases) {
        const auto result = test::runSync(runner.run(shell(QString::fromUtf8(c.script))));
        EXPECT_EQ(result.outcome, Outcome::Exited) << c.script;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
        EXPECT_EQ(result.standardOutput, c.output) << c.script;
        EXPECT_EQ(result.succeeded(), c.exitCode == 0);
    }
}

TEST(ProcessRunner, Arguments_ReachTheChildLiterallyWithoutAShell)
{
    QTemporaryDir dir;
    SystemProcessRunner runner;
    const QString marker = dir.filePath(QStringLiteral("touched"));
    const QString tricky = QStringLiteral("$(touch %1); `touch %1` * \"quoted\" 'single'").arg(marker);
    const auto result = test::runSync(
        runner.run(ProcessRequest(QStringLiteral("/usr/bin/printf"),
                                  {QStringLiteral("%s"), tricky})));
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(QString::fromUtf8(result.standardOutput), tricky);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ProcessRunner, StandardError_OnlyWhenAskedFor)
{
    SystemProcessRunner runner;
    auto request = shell(QStringLiteral("echo out; echo err >&2; exit 1"));
    auto quiet = test::runSync(runner.run(request));
    EXPECT_EQ(quiet.standardOutput, "out\n");
    EXPECT_TRUE(quiet.standardError.isEmpty());

    request.captureStandardError = true;
    auto loud = test::runSync(runner.run(request));
    EXPECT_EQ(loud.exitCode, 1);
    EXPECT_EQ(loud.standardError, "err\n");
}

TEST(ProcessRunner, MissingProgram_FailsToStart)
{
    SystemProcessRunner runner;
    const auto result = test::runSync(
        runner.run(ProcessRequest(QStringLiteral("/nonexistent/corvel-no-such-program"))));
    EXPECT_EQ(result.outcome, Outcome::FailedToStart);
    EXPECT_FALSE(result.succeeded());
}

TEST(ProcessRunner, EnvironmentAndWorkingFolder_AreGivenToTheChild)
{
    QTemporaryDir dir;
    SystemProcessRunner runner;
    auto request = shell(QStringLiteral("printf '%s|%s' \"$CORVEL_PROBE\" \"$(pwd)\""));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVEL_PROBE"), QStringLiteral("값"));
    request.environment = env;
    request.workingDirectory = dir.path();
    const auto result = test::runSync(runner.run(request));
    EXPECT_EQ(QString::fromUtf8(result.standardOutput),
              QStringLiteral("값|") + QDir(dir.path()).canonicalPath());
}

TEST(ProcessRunner, SleeperPastTimeOut_IsTerminatedAndReaped)
{
    SystemProcessRunner runner(2s);
    const auto result = test::runSync(runner.run(
        ProcessRequest(QStringLiteral("sleep"), {QStringLiteral("30")}, 200ms)));
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    ASSERT_GT(result.processId, 0);
    EXPECT_TRUE(test::waitUntil([&] { return processGone(result.processId); }, 20'000));
}

TEST(ProcessRunner, ChildIgnoringTerminate_IsKilledAfterGraceAndReaped)
{
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    SystemProcessRunner runner(300ms);
    // The script announces once its trap is set, so the terminate request cannot come earlier.
    auto task = runner.run(shell(
        QStringLiteral("trap '' TERM; touch '%1'; while :; do sleep 0.05; done").arg(ready), 3000ms));
    const auto result = test::runSync(std::move(task));
    EXPECT_TRUE(QFile::exists(ready));
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_TRUE(test::waitUntil([&] { return processGone(result.processId); }, 20'000));
}

TEST(ProcessRunner, ChildEndingBeforeTimeOut_ResumesOnceWithItsExit)
{
    SystemProcessRunner runner;
    int resumed = 0;
    const auto result = test::runSync(awaitOnce(runner, resumed));
    EXPECT_EQ(result.outcome, Outcome::Exited);
    // The time-out passes while the loop runs on; it must not resume the finished wait again.
    test::waitUntil([] { return false; }, 2300);
    EXPECT_EQ(resumed, 1);
}
