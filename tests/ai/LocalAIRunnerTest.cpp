#include "ai/LocalAIRunner.h"

#include "AIFixture.h"
#include "RunSync.h"

#include "ai/ExecutorFile.h"
#include "core/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace corvel;
using namespace corvel::test;

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class LocalAIRunnerTest : public AIFixture {};

TEST_F(LocalAIRunnerTest, Start_RegistersOnceKeepsThePrivateFileAndRunsWithOnlyThreeVariables)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    codexAt(QStringLiteral("codex"));
    runner().requestStart();
    ASSERT_TRUE(waitUntil([&] { return !runner().busy(); }));

    EXPECT_TRUE(runner().running());
    EXPECT_EQ(runner().message(), LocalAIRunner::launchedMessage);
    EXPECT_EQ(defaults.boolValue(LocalAIRunner::enabledKey), true);

    const auto registers = registerRequests();
    ASSERT_EQ(registers.size(), 1);
    EXPECT_EQ(registers[0].header("Authorization"), "Bearer " + session.accessToken.toUtf8());
    EXPECT_EQ(registers[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(registers[0].hasHeader("apikey"));
    EXPECT_EQ(registers[0].json().toObject(),
              (QJsonObject{{"action", "register_mac"}, {"name", "작업용 PC"}}));

    const QString folder = aiFolder(session.user.id);
    EXPECT_EQ(QFileInfo(folder).fileName(), session.user.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(modeOf(folder), 0700);
    const QString file = folder + "/executor.json";
    EXPECT_EQ(modeOf(file), 0600);
    const QJsonObject contents = readJson(file);
    EXPECT_EQ(contents, (QJsonObject{{"executorId", "exec-1"},
                                     {"secret", "s3cret"},
                                     {"plan", "free"},
                                     {"location", "mac"},
                                     {"supabaseUrl", backend.url().toString()},
                                     {"directory", folder + "/runtime"},
                                     {"codexBinary", toolPath("codex")},
                                     {"claudeBinary", "claude"}}));
    EXPECT_FALSE(QFileInfo::exists(folder + "/runtime"));

    const FakeNodeRecord record = waitForRecord();
    EXPECT_EQ(record.arguments, QStringList{scriptPath()});
    EXPECT_EQ(record.environment,
              (QStringList{"AI_RUNNER_CONFIG=" + file, "LANG=en_US.UTF-8", "PATH=" + LocalAIRunner::runnerPath}));
    EXPECT_EQ(record.fileMode, "600");
    EXPECT_EQ(record.folderMode, "700");

    // A stop the app asks for is not reported as a failure.
    runner().stop();
    EXPECT_FALSE(runner().running());
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
    EXPECT_EQ(runner().message(), LocalAIRunner::launchedMessage);

    // The file is the registration: the next start launches without asking the backend.
    runSync(runner().start());
    EXPECT_TRUE(runner().running());
    EXPECT_EQ(registerRequests().size(), 1);
}

TEST_F(LocalAIRunnerTest, Start_WithoutNameOrToolsRegistersAsMyMacWithBareToolNames)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    computerName = std::nullopt;
    runSync(runner().start());
    ASSERT_TRUE(runner().running());
    EXPECT_EQ(registerRequests().value(0).json()["name"].toString(), QStringLiteral("내 컴퓨터"));
    const QJsonObject contents = readJson(aiFolder(session.user.id) + "/executor.json");
    EXPECT_EQ(contents["codexBinary"].toString(), "codex");
    EXPECT_EQ(contents["claudeBinary"].toString(), "claude");
}

TEST_F(LocalAIRunnerTest, Start_RefusedRegistrationWritesNothingAndSaysWhy)
{
    const QString refused = QStringLiteral("컴퓨터에 AI를 등록하지 못했어요. 연결 기능 활성화 여부와 기기 등록 한도를 확인해 주세요.");
    const struct {
        const char* name;
        FakeResponse answer;
        QString message;
    } cases[] = {
        {"201", FakeResponse::json(201, QJsonObject{{"executorId", "e"}, {"secret", "s"}}), refused},
        {"500", FakeResponse::json(500, QJsonObject{{"error", "boom"}}), refused},
        {"numeric id", FakeResponse::json(200, QJsonObject{{"executorId", 7}, {"secret", "s"}}), refused},
        {"no secret", FakeResponse::json(200, QJsonObject{{"executorId", "e"}}), refused},
        {"array", FakeResponse::json(200, QJsonArray{1}), refused},
        {"not JSON", FakeResponse{200, "executor please", {}}, DecodingError().description()},
    };
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    for (const auto& c : cases) {
        registerAnswer = c.answer;
        runSync(runner().start());
        EXPECT_EQ(runner().message(), c.message) << c.name;
        EXPECT_FALSE(runner().busy()) << c.name;
        EXPECT_FALSE(runner().running()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(aiFolder(session.user.id) + "/executor.json")) << c.name;
        EXPECT_FALSE(defaults.contains(LocalAIRunner::enabledKey)) << c.name;
    }
    EXPECT_EQ(registerRequests().size(), std::size(cases));
}

TEST_F(LocalAIRunnerTest, Start_WithoutUsableNodeOrScriptFailsBeforeAnyRequest)
{
    nodeStatus = NodeRuntime::Status::tooOld("/usr/bin/node", "v20.11.1");
    runSync(runner().start());
    EXPECT_EQ(runner().message(), QStringLiteral("깔려 있는 Node가 v20.11.1이에요. 22 이상이 필요해요."));

    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    scriptAvailable = false;
    runSync(runner().start());
    EXPECT_EQ(runner().message(), LocalAIRunner::missingResourceMessage);
    EXPECT_FALSE(runner().running());
    EXPECT_FALSE(runner().busy());
    EXPECT_TRUE(registerRequests().isEmpty());
}

TEST_F(LocalAIRunnerTest, Start_WhileRunningOrStartingChangesNothing)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runner().requestStart();
    runner().requestStart(); // while the first waits for the backend
    ASSERT_TRUE(waitUntil([&] { return runner().running(); }));
    EXPECT_EQ(registerRequests().size(), 1);
    const qint64 pid = runner().processId();

    int published = 0;
    for (auto signal : {&LocalAIRunner::messageChanged, &LocalAIRunner::busyChanged, &LocalAIRunner::runningChanged})
        QObject::connect(&runner(), signal, [&] { ++published; });
    runSync(runner().start());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(runner().processId(), pid);
}

TEST_F(LocalAIRunnerTest, Stop_ARunnerThatIgnoresItBlocksANewStartUntilItHasEnded)
{
    setFakeNode(FakeNodeEnd::IgnoresStop);
    runSync(runner().start());
    ASSERT_TRUE(runner().running());
    waitForRecord();
    const qint64 pid = runner().processId();

    runner().stop();
    EXPECT_FALSE(runner().running());
    runSync(runner().start());
    EXPECT_FALSE(runner().running());
    EXPECT_EQ(runner().processId(), pid);

    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
    runSync(runner().start());
    EXPECT_TRUE(runner().running());
    EXPECT_EQ(registerRequests().size(), 1);
}

TEST_F(LocalAIRunnerTest, RunnerEnd_ZeroKeepsTheNoticeOtherwiseSaysItEnded)
{
    const struct {
        FakeNodeEnd end;
        QString message;
    } cases[] = {
        {FakeNodeEnd::ExitsZero, LocalAIRunner::launchedMessage},
        {FakeNodeEnd::ExitsThree, LocalAIRunner::endedMessage},
    };
    for (const auto& c : cases) {
        setFakeNode(c.end);
        runSync(runner().start());
        ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
        EXPECT_FALSE(runner().running());
        EXPECT_EQ(runner().message(), c.message);
    }
}

TEST_F(LocalAIRunnerTest, RunnerEnd_KilledFromOutsideIsReportedAsEnded)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runSync(runner().start());
    waitForRecord();
    ::kill(pid_t(runner().processId()), SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
    EXPECT_EQ(runner().message(), LocalAIRunner::endedMessage);
}

TEST_F(LocalAIRunnerTest, SignOut_StopsTheRunnerAndKeepsItWanted)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runSync(runner().start());
    ASSERT_TRUE(runner().running());
    waitForRecord();

    signOut();
    EXPECT_FALSE(runner().running());
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
    EXPECT_EQ(runner().message(), LocalAIRunner::launchedMessage);
    EXPECT_EQ(defaults.boolValue(LocalAIRunner::enabledKey), true);

    signIn(session.user.id);
    runSync(runner().startIfEnabled());
    EXPECT_TRUE(runner().running());
}

TEST_F(LocalAIRunnerTest, StartIfEnabled_DoesNothingUnlessWanted)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runSync(runner().startIfEnabled());
    EXPECT_FALSE(runner().running());
    defaults.setBool(LocalAIRunner::enabledKey, false);
    runSync(runner().startIfEnabled());
    EXPECT_FALSE(runner().running());
    EXPECT_TRUE(registerRequests().isEmpty());
}

TEST_F(LocalAIRunnerTest, Quit_TerminatesTheRunner)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    runSync(runner().start());
    waitForRecord();
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_FALSE(runner().running());
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));
    EXPECT_EQ(runner().message(), LocalAIRunner::launchedMessage);
}

TEST_F(LocalAIRunnerTest, TwoUsersGetTwoFoldersAndTwoRegistrations)
{
    setFakeNode(FakeNodeEnd::ExitsZero);
    runSync(runner().start());
    const QUuid first = session.user.id;
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));

    signOut();
    const QUuid second = newUser("two@example.com");
    signIn(second);
    runSync(runner().start());
    ASSERT_TRUE(waitUntil([&] { return !runner().hasProcess(); }));

    EXPECT_EQ(registerRequests().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(aiFolder(first) + "/executor.json"));
    EXPECT_TRUE(QFileInfo::exists(aiFolder(second) + "/executor.json"));
}

TEST_F(LocalAIRunnerTest, Start_TightensAnExistingFolderToOwnerOnly)
{
    setFakeNode(FakeNodeEnd::ExitsZero);
    const QString folder = aiFolder(session.user.id);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    runSync(runner().start());
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(LocalAIRunnerTest, Start_SignedOutDuringRegistrationLaunchesNothing)
{
    setFakeNode(FakeNodeEnd::RunsUntilStopped);
    signOutWhileRegistering = true;
    runSync(runner().start());
    EXPECT_FALSE(runner().running());
    EXPECT_FALSE(runner().busy());
    EXPECT_FALSE(runner().hasProcess());
    EXPECT_FALSE(runner().message().has_value());
}

TEST(ExecutorFile, Write_ReplacesAtomicallyWithOwnerOnlyMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("executor.json");
    ExecutorFile::write(path, QJsonObject{{"a", 1}});
    EXPECT_EQ(modeOf(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"a":1})"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"executor.json"});
    EXPECT_THROW(ExecutorFile::write(dir.filePath("missing/executor.json"), {}), Error);
}

TEST_F(LocalAIRunnerTest, Start_ALaunchThatFailsSaysSoAndLeavesTheSettingAlone)
{
    setFakeNode(FakeNodeEnd::ExitsZero);
    nodeStatus = NodeRuntime::Status::ready(toolPath("no-such-node"), QStringLiteral("v22.3.0"));
    runSync(runner().start());
    EXPECT_FALSE(runner().running());
    EXPECT_FALSE(runner().hasProcess());
    EXPECT_FALSE(runner().busy());
    EXPECT_TRUE(runner().messageText().startsWith(QStringLiteral("AI를 시작하지 못했어요"))) << runner().messageText().toStdString();
    EXPECT_FALSE(defaults.contains(LocalAIRunner::enabledKey));
}
