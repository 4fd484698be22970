#include "RunSync.h"

#include "platform/DesktopEntry.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

TEST(DesktopEntry, ExecQuotesThePathWhereItHoldsAReservedCharacter)
{
    const struct {
        QString path, exec;
    } cases[] = {
        // Bare, so xdg-open's generic handler finds the program.
        { "/usr/bin/CorvelFocus", R"(/usr/bin/CorvelFocus %u)" },
        { "/work/wt/lb-2/build/src/CorvelFocus", R"(/work/wt/lb-2/build/src/CorvelFocus %u)" },
        { "/opt/a;b/CorvelFocus", R"("/opt/a;b/CorvelFocus" %u)" },
        { "/home/a b/Corvel Focus", R"("/home/a b/Corvel Focus" %u)" },
        { R"(/tmp/q"$`\x)", R"("/tmp/q\"\$\`\\x" %u)" },
        { "/opt/100%/app", R"(/opt/100%%/app %u)" },
    };
    for (const auto& c : cases) EXPECT_EQ(LauncherEntry::execLine(c.path), c.exec) << c.path.toStdString();
    // In the file, backslashes double once more.
    EXPECT_TRUE(LauncherEntry::contents(R"(/tmp/a\b)").contains(R"(Exec="/tmp/a\\\\b" %u)"));
    const auto text = LauncherEntry::contents("/usr/bin/CorvelFocus");
    EXPECT_TRUE(text.contains("MimeType=x-scheme-handler/corvel;x-scheme-handler/corvelfocus;\n"));
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
}

TEST(DesktopEntry, WritesWhenMissingOrStaleAndLeavesAFreshOne)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("share/applications");
    const QString path = QDir(folder).filePath(LauncherEntry::fileName);
    const QString program = "/home/user name/bin/CorvelFocus";

    EXPECT_EQ(runSync(LauncherEntry::install(folder, program)), LauncherEntry::Outcome::Written);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), LauncherEntry::contents(program));
    written.close();

    const auto modified = QFileInfo(path).lastModified();
    EXPECT_EQ(runSync(LauncherEntry::install(folder, program)), LauncherEntry::Outcome::Fresh);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);

    // An entry of a program that moved is stale.
    EXPECT_EQ(runSync(LauncherEntry::install(folder, "/opt/CorvelFocus")), LauncherEntry::Outcome::Written);
    QFile moved(path);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(moved.readAll().contains(R"(Exec=/opt/CorvelFocus %u)"));
}

// The package's entries are the ones the app writes for a program found on the PATH, so an
// installed copy shows and starts in the menu as one run from its build does.
TEST(DesktopEntry, ThePackagesEntriesAreTheOnesTheAppWrites)
{
    const auto packaged = [](const QString& name) {
        QFile file(QDir(QStringLiteral(CORVEL_PACKAGING_DIR)).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // KWin authorises the program the Exec names, so the package's entry names the installed one.
    EXPECT_EQ(packaged(LauncherEntry::fileName), LauncherEntry::contents("/usr/bin/corvelfocus"));
    EXPECT_EQ(packaged(LauncherEntry::widgetHostFileName), LauncherEntry::widgetHostContents("corvelfocus-widgets"));
}

// Installed software is told by the package's entry in the program's own prefix; an entry the
// app wrote into the user's folder does not count.
TEST(DesktopEntry, InstalledWhereThePackagesEntrySitsInTheProgramsPrefix)
{
    QTemporaryDir dir;
    const auto place = [&](const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(path)).path()));
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    place("usr/share/applications/com.corvel.focus.desktop");
    place("home/.local/share/applications/com.corvel.focus.desktop");
    place("opt/other/share/applications/com.corvel.focus.widgets.desktop");
    for (const char* folder : {"usr/bin", "home/build/src", "opt/other/bin"}) ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));

    const struct {
        QString folder;
        bool installed;
    } cases[] = {
        {dir.filePath("usr/bin"), true},
        {dir.filePath("usr/bin/"), true},
        {dir.filePath("home/build/src"), false},
        {dir.filePath("opt/other/bin"), false}, // only the widgets' entry
        {dir.filePath("nowhere/bin"), false},
        {QString(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(LauncherEntry::isInstalledBeside(c.folder), c.installed) << c.folder.toStdString();
}

TEST(DesktopEntry, UnwritableFolderFails)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_EQ(runSync(LauncherEntry::install(dir.filePath("applications"), "/usr/bin/x")), LauncherEntry::Outcome::Failed);
}

TEST(DesktopEntry, SchemesHandledOnlyWhenTheListMakesTheEntryFirstForBoth)
{
    const QByteArray both = "x-scheme-handler/corvel=com.corvel.focus.desktop;\n"
                            "x-scheme-handler/corvelfocus=com.corvel.focus.desktop;\n";
    const struct {
        const char* name;
        std::optional<QByteArray> contents;
        bool handled;
    } cases[] = {
        {"no list", std::nullopt, false},
        {"both under the defaults", "[Default Applications]\n" + both, true},
        {"among other sections, no trailing semicolon",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/corvel = com.corvel.focus.desktop\nx-scheme-handler/corvelfocus=com.corvel.focus.desktop;other.desktop;\n",
         true},
        {"one scheme only", "[Default Applications]\nx-scheme-handler/corvel=com.corvel.focus.desktop;\n", false},
        {"another program first", "[Default Applications]\nx-scheme-handler/corvel=other.desktop;com.corvel.focus.desktop;\n"
                                  "x-scheme-handler/corvelfocus=com.corvel.focus.desktop;\n", false},
        {"only added, not default", "[Added Associations]\n" + both, false},
        {"a later line takes one back", "[Default Applications]\n" + both + "x-scheme-handler/corvel=other.desktop;\n", false},
        {"the widget host's entry", "[Default Applications]\nx-scheme-handler/corvel=com.corvel.focus.widgets.desktop\n"
                                    "x-scheme-handler/corvelfocus=com.corvel.focus.widgets.desktop\n", false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("mimeapps.list");
        if (c.contents) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.contents);
        }
        EXPECT_EQ(LauncherEntry::handlesSchemes(path), c.handled) << c.name;
    }
}

TEST(SingleInstance, SecondClaimHandsItsLinksToTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.socket");
    SingleInstance first(path);
    ASSERT_EQ(first.claim({}), SingleInstance::Outcome::Primary);
    ASSERT_TRUE(first.isListening());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::messageReceived, [&](const QStringList& links) { received << links; });

    // The second claim blocks while it hands over, so it runs on its own thread.
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Primary;
    std::thread second([&] {
        SingleInstance other(path);
        outcome = other.claim({ "corvelfocus://plan" });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 30'000));
    second.join();
    EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringList { "corvelfocus://plan" });

    // A bad message is ignored; a launch without links is an empty list.
    QLocalSocket bad;
    bad.connectToServer(path);
    ASSERT_TRUE(bad.waitForConnected(1000));
    bad.write("{\"links\": 5}");
    bad.flush();
    bad.disconnectFromServer();
    std::thread third([&] { SingleInstance(path).claim({}); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 30'000));
    third.join();
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(received[1], QStringList());
}

TEST(SingleInstance, StaleSocketIsReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.socket");
    {
        // A server that went away without removing its file.
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(path));
        ::close(int(crashed.socketDescriptor()));
    }
    QFile stale(path);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(path);
    EXPECT_EQ(instance.claim({}), SingleInstance::Outcome::Primary);
    EXPECT_TRUE(instance.isListening());
}

namespace {
QStringList g_instanceWarnings;
void recordInstanceWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) g_instanceWarnings << message;
}
} // namespace

TEST(SingleInstance, IdlePeersDoNotHoldUpAHandOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.socket");
    SingleInstance first(path);
    ASSERT_EQ(first.claim({}), SingleInstance::Outcome::Primary);
    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::messageReceived, [&](const QStringList& links) { received << links; });

    // Two hundred peers of this user connect and never say a word.
    std::atomic<int> connected = 0;
    std::vector<int> idle;
    std::thread peers([&] {
        for (int i = 0; i < 200; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) ++connected;
            idle.push_back(fd);
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected.load() == 200; }, 10'000));
    peers.join();

    SingleInstance::Outcome outcome = SingleInstance::Outcome::Primary;
    std::thread second([&] { outcome = SingleInstance(path).claim({ "corvelfocus://today" }); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 30'000));
    second.join();
    EXPECT_EQ(outcome, SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(received.value(0), QStringList { "corvelfocus://today" });

    // The silent peers are dropped in time, and quietly: one warning each would fill the log.
    g_instanceWarnings.clear();
    const auto previous = qInstallMessageHandler(recordInstanceWarning);
    const bool allDropped = QTest::qWaitFor(
        [&] {
            return std::all_of(idle.begin(), idle.end(), [](int fd) {
                char byte;
                return fd < 0 || ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
            });
        },
        30'000);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(allDropped);
    EXPECT_EQ(g_instanceWarnings.join(u'\n').toStdString(), "");
    for (const int fd : idle)
        if (fd >= 0) ::close(fd);
}
