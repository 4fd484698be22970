#include "ai/NodeRuntime.h"

#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace corvel;
using namespace std::chrono_literals;

namespace {

// A folder of fake executables: shell scripts standing in for Node and for login shells.
class FakeTools {
public:
    QString script(const QString& name, const QString& body, bool executable = true)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
        return path;
    }
    QString node(const QString& name, const QString& version) { return script(name, "echo " + version); }
    // A login shell that answers `command -v node` with `answer`.
    QString shellAnswering(const QString& answer)
    {
        return script("shell-" + QString::number(++m_shells),
                      R"(if [ "$1" = "-l" ] && [ "$2" = "-c" ] && [ "$3" = "command -v node" ]; then echo ")" + answer
                          + R"("; else exit 3; fi)");
    }
    QString missing(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    int m_shells = 0;
};

NodeRuntime::Options options(QStringList fixed, QString shell)
{
    NodeRuntime::Options o;
    o.fixedCandidates = std::move(fixed);
    o.shell = std::move(shell);
    o.versionTimeout = 5s;
    o.shellTimeout = 5s;
    return o;
}

} // namespace

TEST(NodeRuntime, MajorVersion_ReadsFirstRunOfDigits)
{
    const struct {
        const char* text;
        int major;
    } cases[] = {
        {"v22.3.0", 22}, {"v9.11.2", 9}, {"v21.7.3", 21}, {"node", 0}, {"", 0},
        {"v99999999999999999999.1", 0}, {"release 18", 18},
    };
    for (const auto& c : cases) EXPECT_EQ(NodeRuntime::majorVersion(QString::fromUtf8(c.text)), c.major) << c.text;
}

TEST(NodeRuntime, UserMessage_WordsTheNoticeExactly)
{
    EXPECT_EQ(NodeRuntime::Status::ready("/usr/bin/node", "v22.0.0").userMessage(), std::nullopt);
    EXPECT_EQ(NodeRuntime::Status::tooOld("/usr/bin/node", "v20.11.1").userMessage(),
              QStringLiteral("깔려 있는 Node가 v20.11.1이에요. 22 이상이 필요해요."));
    // The particle follows the version as it is read: "이" ends in a vowel.
    EXPECT_EQ(NodeRuntime::Status::tooOld("/usr/bin/node", "v20.12.2").userMessage(),
              QStringLiteral("깔려 있는 Node가 v20.12.2예요. 22 이상이 필요해요."));
    EXPECT_EQ(NodeRuntime::Status::missing().userMessage(),
              QStringLiteral("이 컴퓨터에 Node가 없어요. Node 22 이상을 깔면 이 컴퓨터에서 AI를 돌릴 수 있어요."));
}

TEST(NodeRuntime, Status_EqualityComparesCaseAndBothTexts)
{
    using S = NodeRuntime::Status;
    EXPECT_EQ(S::ready("a", "v22"), S::ready("a", "v22"));
    EXPECT_NE(S::ready("a", "v22"), S::tooOld("a", "v22"));
    EXPECT_NE(S::ready("a", "v22"), S::ready("b", "v22"));
    EXPECT_NE(S::ready("a", "v22"), S::ready("a", "v23"));
    EXPECT_EQ(S::missing(), S::missing());
}

TEST(NodeRuntime, Detect_ClassifiesTheFirstWorkingCandidate)
{
    FakeTools tools;
    const QString quiet = tools.shellAnswering("");
    const QString v22 = tools.node("node22", "v22.0.0");
    const QString v21 = tools.node("node21", "v21.7.3");
    const QString word = tools.node("nodeword", "node");
    const QString notExecutable = tools.script("noexec", "echo v23.0.0", false);
    const QString failing = tools.script("failing", "echo v23.0.0; exit 1");
    const QString silent = tools.script("silent", "printf '  \\n'");
    const QString notUtf8 = tools.script("latin1", R"(printf 'v23\377\n')");
    using S = NodeRuntime::Status;

    const struct {
        const char* name;
        QStringList candidates;
        S expected;
    } cases[] = {
        {"v22.0.0 is ready", {v22}, S::ready(v22, "v22.0.0")},
        {"v21.7.3 is too old", {v21}, S::tooOld(v21, "v21.7.3")},
        {"no digits counts as 0", {word}, S::tooOld(word, "node")},
        {"first working decides", {v21, v22}, S::tooOld(v21, "v21.7.3")},
        {"skips absent, non-executable, failing, blank, non-UTF-8",
         {tools.missing("absent"), notExecutable, failing, silent, notUtf8, v22},
         S::ready(v22, "v22.0.0")},
        {"nothing works", {tools.missing("absent"), notExecutable}, S::missing()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::runSync(NodeRuntime::detect(options(c.candidates, quiet))), c.expected) << c.name;
}

TEST(NodeRuntime, Detect_FindsNodeOnlyTheLoginShellKnows)
{
    FakeTools tools;
    const QString managed = tools.node("managed-node", "v22.3.0");
    const auto status = test::runSync(NodeRuntime::detect(options({tools.missing("absent")}, tools.shellAnswering(managed))));
    EXPECT_EQ(status, NodeRuntime::Status::ready(managed, "v22.3.0"));
}

TEST(NodeRuntime, Detect_AsksTheLoginShellOnlyWhenNoFixedCandidateAnswers)
{
    FakeTools tools;
    const QString v22 = tools.node("node22", "v22.0.0");
    const QString v20 = tools.node("node20", "v20.1.0");
    const QString managed = tools.node("managed-node", "v22.3.0");
    const QString absent = tools.missing("absent");
    const QString asked = tools.missing("shell-asked");
    // A login shell that leaves a mark when asked.
    const auto shellAnswering = [&](const QString& answer) {
        return tools.script("marking-shell", "touch '" + asked + "'; echo '" + answer + "'");
    };
    using S = NodeRuntime::Status;
    const struct {
        const char* name;
        QStringList fixed;
        QString shellAnswer;
        S expected;
        bool shellAsked;
    } cases[] = {
        {"a ready fixed Node", {absent, v22}, managed, S::ready(v22, "v22.0.0"), false},
        {"a too old fixed Node decides too", {v20}, managed, S::tooOld(v20, "v20.1.0"), false},
        {"none fixed: the shell's", {absent}, managed, S::ready(managed, "v22.3.0"), true},
        {"the shell names a fixed one already tried", {absent, v20 + "-gone"}, v20 + "-gone", S::missing(), true},
        {"the shell knows none", {absent}, "", S::missing(), true},
    };
    for (const auto& c : cases) {
        QFile::remove(asked);
        EXPECT_EQ(test::runSync(NodeRuntime::detect(options(c.fixed, shellAnswering(c.shellAnswer)))), c.expected)
            << c.name;
        EXPECT_EQ(QFile::exists(asked), c.shellAsked) << c.name;
    }
}

TEST(NodeRuntime, Detect_HungLoginShellTimesOutAndTheFixedCandidatesStillDecide)
{
    FakeTools tools;
    const QString v22 = tools.node("node22", "v22.1.0");
    // The shell's own child keeps the output pipe open after the shell is killed.
    const QString hung = tools.script("hung-shell", "sleep 60; echo /never");
    const QString hungNode = tools.script("hung-node", "sleep 60");
    auto o = options({hungNode, v22}, hung);
    o.shellTimeout = 300ms;
    o.versionTimeout = 300ms;
    EXPECT_EQ(test::runSync(NodeRuntime::detect(o), 20'000), NodeRuntime::Status::ready(v22, "v22.1.0"));
    // Nothing fixed answers: the hung shell is asked and given up on.
    o.fixedCandidates = {hungNode};
    EXPECT_EQ(test::runSync(NodeRuntime::detect(o), 20'000), NodeRuntime::Status::missing());
}

TEST(NodeRuntime, LoginShell_FallsBackToThePasswordDatabaseWhenShellIsUnset)
{
    const QByteArray saved = qgetenv("SHELL");
    const bool wasSet = qEnvironmentVariableIsSet("SHELL");
    qputenv("SHELL", "/bin/fake-shell");
    EXPECT_EQ(NodeRuntime::loginShell(), QStringLiteral("/bin/fake-shell"));
    qunsetenv("SHELL");
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(NodeRuntime::loginShell(), QString::fromLocal8Bit(entry->pw_shell));
    if (wasSet) qputenv("SHELL", saved);
}
