// The program's life as a user meets it, with real processes under Xvfb: a backend killed under
// the running app and a second run, a desktop widget placed from the gallery, a store that cannot
// open. Keys and clicks go through the XTEST extension; the screens are read back through the OCR.

#include "DesktopAppTest.h"
#include "OtherUser.h"
#include "StandInTrayWatcher.h"

#include "backend/BackendConfig.h"
#include "core/UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The processes whose command line holds `needle` (all of it, arguments too).
QList<qint64> processesWith(const QString& program, const QString& needle)
{
    QList<qint64> out;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool numeric = false;
        const qint64 pid = it.next().section('/', -1).toLongLong(&numeric);
        if (!numeric) continue;
        QFile cmdline(it.filePath() + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> parts = cmdline.readAll().split('\0');
        if (parts.isEmpty() || !parts.first().endsWith(program.toUtf8())) continue;
        if (parts.contains(needle.toUtf8())) out << pid;
    }
    return out;
}

// A port nothing listens on now.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool listensOn(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// The command a desktop entry's Exec starts, `link` in place of its %u (dropped without one, as
// the autostart does).
QStringList execCommand(const QString& entry, const QString& link = {})
{
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("Exec=")) continue;
        QStringList command;
        for (QString word : QProcess::splitCommand(QString::fromUtf8(line.mid(5)))) {
            if (word == QLatin1String("%u")) {
                if (!link.isEmpty()) command << link;
                continue;
            }
            command << word.replace(QLatin1String("%%"), QLatin1String("%"));
        }
        return command;
    }
    return {};
}

// The loopback ports process `pid` listens on.
QList<quint16> listeningPortsOf(qint64 pid)
{
    QSet<QByteArray> sockets;
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::NoDotAndDotDot);
    while (fds.hasNext()) {
        const QString target = QFileInfo(fds.next()).symLinkTarget().section('/', -1);
        if (target.startsWith("socket:[")) sockets << target.mid(8).chopped(1).toUtf8();
    }
    QList<quint16> ports;
    QFile table(QStringLiteral("/proc/%1/net/tcp").arg(pid));
    if (!table.open(QIODevice::ReadOnly)) return ports;
    for (const QByteArray& line : table.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // local address, state 0A (listening), inode
        if (fields.size() > 9 && fields[3] == "0A" && sockets.contains(fields[9]))
            ports << quint16(fields[1].mid(fields[1].indexOf(':') + 1).toUShort(nullptr, 16));
    }
    return ports;
}

// The titles of the to-dos in a local backend's data file, read beside the backend that holds it.
QStringList storedTodoTitles(const QString& dataFile)
{
    QStringList titles;
    try {
        SQLite::Database database(dataFile.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement select(database, "SELECT title FROM todos");
        while (select.executeStep()) titles << QString::fromStdString(select.getColumn(0).getString());
    } catch (const std::exception&) {
    }
    return titles;
}

class AppLifecycle : public DesktopAppTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopAppTest::SetUp());
        anonKey = QStringLiteral("local-anon-key");
    }

    void TearDown() override
    {
        for (auto it = processes.rbegin(); it != processes.rend(); ++it) endProgram(**it);
        output.expectNoQmlWarnings();
        if (connection) connection->unregisterService("org.kde.StatusNotifierWatcher");
    }

    QProcess& start(const QString& name, const QStringList& arguments, const QProcessEnvironment& env)
    {
        return run(QStringList{builtProgram(name)} + arguments, env, name);
    }

    // A command line (program and arguments) as a desktop entry's Exec gives it.
    QProcess& run(const QStringList& command, const QProcessEnvironment& env, const QString& name)
    {
        processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes.back();
        process.setProcessEnvironment(env);
        output.watch(process, name);
        process.start(command.value(0), command.mid(1));
        EXPECT_TRUE(process.waitForStarted(patienceMs)) << name.toStdString();
        return process;
    }

    // As a login session starts programs (the autostart, xdg-open, the menu): the profile as
    // home, the session bus, and none of the variables scripts/run or a test might set.
    QProcessEnvironment sessionEnvironment() const
    {
        auto env = environment();
        for (const QString& name : env.keys())
            if (name.startsWith(QLatin1String("CORVEL_"))) env.remove(name);
        env.insert("HOME", profile.path());
        return env;
    }

    // The local backend's data where the app looks for it, prepared as scripts/run prepares it:
    // the account made, without serving.
    void prepareLocalData(const QString& path = {})
    {
        QProcess& prepare = start("corvelfocus-backend",
                                  {"--data", path.isEmpty() ? localData() : path, "--first-account", email, "--no-serve"},
                                  environment());
        ASSERT_TRUE(prepare.waitForFinished(patienceMs));
        ASSERT_EQ(prepare.exitCode(), 0);
        password = output.lines().filter("corvelfocus-backend: account ").value(0).section(' ', -1);
        ASSERT_FALSE(password.isEmpty()) << "no account was made";
    }

    // scripts/run's start of the app, which then runs its local backend on a port of its own,
    // signed in past the sign-in screen (the tests do not read the session's storage).
    QProcessEnvironment demoEnvironment()
    {
        auto env = sessionEnvironment();
        env.insert("CORVEL_DEMO_EMAIL", email);
        env.insert("CORVEL_DEMO_PASSWORD", password);
        return env;
    }

    QString localData() const { return profile.filePath("data/CorvelFocus/local-backend/backend.sqlite"); }

    // The backend program in memory on `seed`, on a port of its own; its address and key.
    void startSeededBackend(const QByteArray& seed)
    {
        QFile file(work.filePath("seed.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seed);
        file.close();
        ASSERT_NO_FATAL_FAILURE(awaitBackend(start("corvelfocus-backend", {"--port", "0", "--seed", file.fileName()}, environment())));
    }

    // A tray on the session bus, so the app opens no dashboard by itself.
    void serveTray()
    {
        connection = std::make_unique<QDBusConnection>(bus.connect("watcher"));
        ASSERT_TRUE(tray.serveOn(*connection));
    }

    void activateTray()
    {
        ASSERT_TRUE(waitFor([&] { return !tray.m_items.isEmpty(); })) << "the tray item never registered";
        QDBusMessage activate = QDBusMessage::createMethodCall(tray.m_senders.first(), "/StatusNotifierItem",
                                                               "org.kde.StatusNotifierItem", "Activate");
        activate << 10 << 10;
        connection->call(activate, QDBus::NoBlock);
    }

    // The quick-add panel of a second launch with "corvelfocus://add", as another terminal's
    // scripts/run or the menu would open it (`command`: the program, else the built one):
    // `title` typed and sent.
    void quickAdd(const QProcessEnvironment& env, const QString& title, QStringList command = {})
    {
        if (command.isEmpty()) command = {builtProgram("CorvelFocus"), "corvelfocus://add"};
        QProcess& handover = run(command, env, "CorvelFocus");
        EXPECT_TRUE(handover.waitForFinished(patienceMs));
        EXPECT_EQ(handover.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(handover.exitCode(), 0) << "the second launch did not hand over";
        ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Quick Add").has_value(); })) << "no quick-add panel";
        ASSERT_TRUE(giveKeysTo(input, "Corvel Focus Quick Add")) << "the quick-add panel never took the keys";
        input.type(title);
        input.chord({XK_Return});
    }

    std::unique_ptr<QDBusConnection> connection;
    StandInTrayWatcher tray;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

// scripts/run prepares the account and starts the bare app, which runs its local backend and
// keeps it going. Killed, it is back without anyone's help; a second run hands its link over and
// stops nothing, and a to-do typed then is stored.
TEST_F(AppLifecycle, BackendKilledUnderTheApp_IsStartedAgain_ASecondRunStopsNothing_ATodoIsStored)
{
    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    const QString data = localData();
    const auto env = demoEnvironment();
    serveTray();
    QProcess& app = start("CorvelFocus", {}, env);

    const auto backends = [&] { return processesWith("corvelfocus-backend", data); };
    // Each check reads the process list once: while a backend restarts, two reads may differ.
    qint64 first = 0;
    ASSERT_TRUE(waitFor([&] {
        const QList<qint64> now = backends();
        first = now.value(0);
        return now.size() == 1 && signedIn();
    })) << "the app did not run its backend and sign in (" << backends().size() << " backends)";

    ::kill(pid_t(first), SIGKILL);
    qint64 second = 0;
    ASSERT_TRUE(waitFor([&] {
        const QList<qint64> now = backends();
        second = now.value(0);
        return now.size() == 1 && second != first && !listeningPortsOf(second).isEmpty();
    })) << "the killed backend was not started again";

    const QString title = QStringLiteral("Call the bank %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(env, title));
    EXPECT_TRUE(waitFor([&] { return storedTodoTitles(data).contains(title); })) << "the typed to-do never reached the backend";
    // The second run started no backend and stopped none.
    EXPECT_EQ(backends(), QList<qint64>{second});
    EXPECT_EQ(app.state(), QProcess::Running);

    // Quitting the app stops its backend.
    app.terminate();
    EXPECT_TRUE(app.waitForFinished(patienceMs));
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return backends().isEmpty(); })) << "the backend outlived the app";
}

// The demo's sign-in waits for a backend slow to start: here the backend's data file arrives only
// after the app is up, so nothing can listen before then.
TEST_F(AppLifecycle, DemoSignInWaitsForTheBackendToListen)
{
    const QString prepared = work.filePath("backend.sqlite");
    ASSERT_NO_FATAL_FAILURE(prepareLocalData(prepared));
    const auto backends = [&] { return processesWith("corvelfocus-backend", localData()); };
    serveTray();
    start("CorvelFocus", {}, demoEnvironment());
    // Up (its launcher entry written), with no backend to sign in to.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(profile.filePath("data/applications/com.corvel.focus.desktop")); }));
    ASSERT_TRUE(backends().isEmpty());
    ASSERT_FALSE(signedIn());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(localData()).path()));
    ASSERT_TRUE(QFile::rename(prepared, localData()));
    EXPECT_TRUE(waitFor([&] { return backends().size() == 1 && signedIn(); })) << "the app never signed in to its backend";
}

// The app's later starts as the desktop makes them, with none of the variables of scripts/run: at
// the next login through the autostart entry its first start wrote, and for a link through its
// applications entry. They run the same local backend (on a port of its own: the first start's
// fixed one is not kept), the sign-in reaches it, and a to-do typed then is stored in it.
TEST_F(AppLifecycle, StartedAtLoginAndForALink_RunsTheSameLocalBackend)
{
    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const auto backends = [&] { return processesWith("corvelfocus-backend", localData()); };
    serveTray();

    // The first start, as scripts/run makes it with a port of its own: the app registers itself
    // for the login and for its links.
    auto first = sessionEnvironment();
    first.insert("CORVEL_LOCAL_BACKEND_PORT", QString::number(port));
    QProcess& app = start("CorvelFocus", {}, first);
    const QString autostart = profile.filePath("config/autostart/com.corvel.focus.desktop");
    const QString launcher = profile.filePath("data/applications/com.corvel.focus.desktop");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(autostart) && QFile::exists(launcher) && listensOn(port); }))
        << "no autostart entry, applications entry or backend after the first start";
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(patienceMs));
    ASSERT_TRUE(waitFor([&] { return backends().isEmpty(); })) << "the backend outlived the app";

    // The next login, which a developer's fixed port does not reach: the backend on a port of its
    // own, proven by its certificate.
    const auto session = sessionEnvironment();
    const QStringList login = execCommand(autostart);
    ASSERT_FALSE(login.isEmpty()) << "no Exec in the autostart entry";
    QProcess& again = run(login, session, "CorvelFocus");
    ASSERT_TRUE(waitFor([&] { return backends().size() == 1 && !listeningPortsOf(backends().value(0)).isEmpty(); }))
        << "the app started at login runs no local backend over the user's data";
    EXPECT_FALSE(listeningPortsOf(backends().value(0)).contains(port)) << "the fixed port was kept for later starts";

    // A link, as xdg-open starts the applications entry: the dashboard, on its sign-in screen.
    QProcess& link = run(execCommand(launcher, "corvelfocus://plan"), session, "CorvelFocus");
    EXPECT_TRUE(link.waitForFinished(patienceMs));
    EXPECT_EQ(link.exitCode(), 0) << "the link was not handed over";
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window";
    const auto signIn = findSignInScreen(screen, *viewableWindow("Corvel Focus"), "lifecycle-login-sign-in");
    ASSERT_TRUE(signIn) << "no sign-in screen";
    ASSERT_TRUE(signInThroughTheScreen(input, *signIn, email, password)) << "the dashboard never took the keys";
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the sign-in did not go through";

    const QString title = QStringLiteral("Renew the passport %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(session, title, execCommand(launcher, "corvelfocus://add")));
    EXPECT_TRUE(waitFor([&] { return storedTodoTitles(localData()).contains(title); }))
        << "the typed to-do never reached the local backend";
    EXPECT_EQ(backends().size(), 1);
    EXPECT_EQ(again.state(), QProcess::Running);
}

// Another user of the computer listens where a backend might be looked for: on the port that was
// every backend's once, before the app starts, on the port the user's backend used, once that is
// killed, and on the port it last used before the app's next start. The app goes to none. While its own backend cannot start (a backend of the test
// holds the data), a sign-in says the backend is not answering; then it signs in to its own, and
// a to-do typed before and after the kill is stored there. Nothing that reaches the other user
// carries the password, a token or a row: not one request in the clear.
TEST_F(AppLifecycle, AnotherUsersListener_GetsNothing_TheAppSaysItsBackendIsNotAnsweringAndRecovers)
{
    const auto other = OtherUser::throwawayId();
    if (!other) GTEST_SKIP() << "switching to another user takes root";
    ForeignListener early;
    ASSERT_TRUE(early.start(*other, { 54321 })) << "the other user's listener did not start";

    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    QProcess& holder = start("corvelfocus-backend", { "--port", "0", "--data", localData() }, environment());
    ASSERT_NO_FATAL_FAILURE(awaitBackend(holder));
    serveTray();
    QProcess& app = start("CorvelFocus", {}, sessionEnvironment());
    const auto backends = [&] { return processesWith("corvelfocus-backend", localData()); };

    // Signed out, with a tray: the window opens on its sign-in screen at start. Only once it has
    // does a second launch bring it forward; earlier, the second could become the first copy.
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no dashboard window";
    QProcess& forward = start("CorvelFocus", {}, sessionEnvironment());
    EXPECT_TRUE(forward.waitForFinished(patienceMs));
    EXPECT_EQ(forward.exitCode(), 0) << "the second launch did not hand over";
    const QRect window = *viewableWindow("Corvel Focus");
    const auto signIn = findSignInScreen(screen, window, "own-backend-sign-in");
    ASSERT_TRUE(signIn) << "no sign-in screen";
    ASSERT_TRUE(signInThroughTheScreen(input, *signIn, email, password)) << "the dashboard never took the keys";
    // The failure's small red line reads at twice the size, not at three times.
    EXPECT_TRUE(waitFor([&] { return screen.find(window, QStringLiteral("서버에 연결하지 못했어요"), "own-backend-not-answering", 2).has_value(); }))
        << "the sign-in did not say the backend is not answering:\n" << screen.lastMiss.toStdString();
    EXPECT_FALSE(signedIn());

    // The test's backend lets go of the data: the app's own starts, and the same sign-in, its
    // fields kept, goes through. The failure's line moved the button down: it is looked for again.
    endProgram(holder);
    ASSERT_TRUE(waitFor([&] { return backends().size() == 1 && !listeningPortsOf(backends().value(0)).isEmpty(); }))
        << "the app's own backend never started";
    std::optional<QPoint> button;
    ASSERT_TRUE(waitFor([&] {
        for (const RecognizedLine& line : screen.read(window, "own-backend-sign-in-again", 2))
            if (line.text.simplified() == QStringLiteral("로그인") && (!button || line.box.center().y() > button->y()))
                button = line.box.center().toPoint();
        return button.has_value();
    })) << "no sign-in button after the failure";
    input.click(*button);
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the sign-in never reached the app's own backend";

    const QString before = QStringLiteral("Water the plants %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(sessionEnvironment(), before));
    ASSERT_TRUE(waitFor([&] { return storedTodoTitles(localData()).contains(before); })) << "the to-do never reached the backend";

    // Killed, its port taken by the other user at once: the app starts its own again elsewhere.
    const qint64 first = backends().value(0);
    const QList<quint16> used = listeningPortsOf(first);
    ASSERT_EQ(used.size(), 1) << "the backend listens on no port, or on several";
    ASSERT_NE(used.first(), 54321);
    ::kill(pid_t(first), SIGKILL);
    // Its port is free only once the kernel has closed its files: a while under the sanitizers.
    ASSERT_TRUE(waitFor([&] { return listeningPortsOf(first).isEmpty(); })) << "the killed backend still listens";
    ForeignListener late;
    ASSERT_TRUE(late.start(*other, used));
    ASSERT_TRUE(waitFor([&] { return backends().size() == 1 && backends().value(0) != first; })) << "not started again";
    // Where the new start took that very port, the other user could not.
    EXPECT_TRUE(late.listensOn(used.first()) || listeningPortsOf(backends().value(0)).contains(used.first()));

    const QString after = QStringLiteral("Fix the bike %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(sessionEnvironment(), after));
    EXPECT_TRUE(waitFor([&] { return storedTodoTitles(localData()).contains(after); })) << "the to-do after the kill was lost";
    EXPECT_EQ(app.state(), QProcess::Running);

    // The app quits; the other user takes the port its backend last used before the next start,
    // which signs in on its own (as scripts/run's demo does) and stores a to-do in its own.
    const QList<quint16> last = listeningPortsOf(backends().value(0));
    ASSERT_EQ(last.size(), 1);
    endProgram(app);
    ASSERT_TRUE(waitFor([&] { return backends().isEmpty(); })) << "the backend outlived the app";
    ForeignListener waiting;
    ASSERT_TRUE(waiting.start(*other, last));
    EXPECT_TRUE(waiting.listensOn(last.first()));
    auto env = sessionEnvironment();
    env.insert("CORVEL_DEMO_EMAIL", email);
    env.insert("CORVEL_DEMO_PASSWORD", password);
    QProcess& next = start("CorvelFocus", {}, env);
    ASSERT_TRUE(waitFor([&] { return backends().size() == 1 && !listeningPortsOf(backends().value(0)).isEmpty(); }))
        << "the next start runs no backend";
    const QString later = QStringLiteral("Pay the rent %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(env, later));
    EXPECT_TRUE(waitFor([&] { return storedTodoTitles(localData()).contains(later); })) << "the next start's to-do was lost";
    EXPECT_EQ(next.state(), QProcess::Running);

    const QByteArray received = early.received() + late.received() + waiting.received();
    for (const QByteArray& secret : { password.toUtf8(), QByteArray("Bearer"), QByteArray("local-anon-key"),
                                      QByteArray("refresh_token"), before.toUtf8(), after.toUtf8(), later.toUtf8(), QByteArray("HTTP/1.1"),
                                      QByteArray("/rest/v1"), QByteArray("/auth/v1") })
        EXPECT_FALSE(received.contains(secret)) << "the other user received " << secret.toStdString();
}

// Two people of one computer run CorvelFocus at the same time, the second as another user (a
// throwaway user id, with a profile, session bus and data of its own on the same display). Each
// app runs its own backend, as its own user, on a port of its own, with no word of a busy port;
// each signs in, and a to-do each types is stored in that person's data and not in the other's.
TEST_F(AppLifecycle, TwoUsersAtOnce_EachOnTheirOwnBackendAndData)
{
    const auto other = OtherUser::throwawayId();
    if (!other) GTEST_SKIP() << "switching to another user takes root";
    const QStringList asOther = OtherUser::as(*other);
    const QString pid = QString::number(QCoreApplication::applicationPid());

    // The first person: the test's own user, past scripts/run's preparation.
    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    const QString passwordA = password;
    auto envA = sessionEnvironment();
    envA.insert("CORVEL_DEMO_EMAIL", email);
    envA.insert("CORVEL_DEMO_PASSWORD", passwordA);
    serveTray();
    start("CorvelFocus", {}, envA);
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the first person's app did not sign in";

    // The second: a profile only they can open, the display's cookie, a session bus of theirs.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    prepareProfile(home.path());
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("XAUTHORITY"), home.filePath("xauthority")));
    ASSERT_TRUE(OtherUser::give(home.path(), *other));
    const QString dataB = LocalBackendSetup::dataFileIn(home.filePath("data"));
    // The build and the bus's configuration may lie in a folder only this test's user can enter.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(linkProgramsInto(shared.filePath("bin")));
    const auto programB = [&](const QString& name) { return shared.filePath("bin/" + name); };
    ASSERT_TRUE(QFile::copy(PrivateSessionBus::configFile(), shared.filePath("bus.conf")));
    QProcess busB;
    OtherUser::start(busB, *other, { "dbus-daemon", "--config-file=" + shared.filePath("bus.conf"), "--print-address", "--nofork" });
    ASSERT_TRUE(busB.waitForStarted(patienceMs) && waitFor([&] { return busB.canReadLine(); })) << "no session bus for the second person: " << busB.readAllStandardError().toStdString();
    const QString busAddressB = QString::fromUtf8(busB.readLine()).trimmed();
    auto envB = programEnvironment(home.path(), busAddressB, {}, {});
    for (const QString& name : envB.keys())
        if (name.startsWith(QLatin1String("CORVEL_"))) envB.remove(name);
    envB.insert("HOME", home.path());
    envB.insert("XAUTHORITY", home.filePath("xauthority"));

    QProcess& prepare = run(asOther + QStringList { programB("corvelfocus-backend"), "--data", dataB, "--first-account", email, "--no-serve" },
                            envB, "corvelfocus-backend (second person)");
    ASSERT_TRUE(prepare.waitForFinished(patienceMs));
    ASSERT_EQ(prepare.exitCode(), 0) << "the second person's data could not be prepared (can their user run the built programs?)";
    const QString passwordB = output.lines().filter("corvelfocus-backend (second person): account ").value(0).section(' ', -1);
    ASSERT_FALSE(passwordB.isEmpty());
    envB.insert("CORVEL_DEMO_EMAIL", email);
    envB.insert("CORVEL_DEMO_PASSWORD", passwordB);
    QProcess& appB = run(asOther + QStringList { programB("CorvelFocus") }, envB, "CorvelFocus (second person)");
    const auto snapshotB = [&] {
        QFile file(home.filePath("data/K3WQ8ZR5LD.com.corvel.focus/Widget/snapshot.json"));
        return file.open(QIODevice::ReadOnly) ? WidgetSnapshot::fromBytes(file.readAll()) : std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] {
        const auto s = snapshotB();
        return s && s->isSignedIn;
    })) << "the second person's app did not sign in";

    // Two backends, each its person's, each on its own port.
    const QList<qint64> backendsA = processesWith("corvelfocus-backend", localData());
    const QList<qint64> backendsB = processesWith("corvelfocus-backend", dataB);
    ASSERT_EQ(backendsA.size(), 1);
    ASSERT_EQ(backendsB.size(), 1);
    const auto userOf = [](qint64 process) {
        QFile status(QStringLiteral("/proc/%1/status").arg(process));
        if (!status.open(QIODevice::ReadOnly)) return QByteArray();
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Uid:")) return line.simplified().split(' ').value(1);
        return QByteArray();
    };
    EXPECT_EQ(userOf(backendsA.first()), QByteArray::number(::geteuid()));
    EXPECT_EQ(userOf(backendsB.first()), QByteArray::number(*other));
    const QList<quint16> portsA = listeningPortsOf(backendsA.first());
    const QList<quint16> portsB = listeningPortsOf(backendsB.first());
    ASSERT_EQ(portsA.size(), 1);
    ASSERT_EQ(portsB.size(), 1);
    EXPECT_NE(portsA.first(), portsB.first());

    const QString titleA = "Return the library books " + pid;
    const QString titleB = "Book the dentist " + pid;
    ASSERT_NO_FATAL_FAILURE(quickAdd(envA, titleA));
    ASSERT_TRUE(waitFor([&] { return storedTodoTitles(localData()).contains(titleA); })) << "the first person's to-do was not stored";
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Quick Add").has_value(); })) << "the quick-add panel stayed";
    ASSERT_NO_FATAL_FAILURE(quickAdd(envB, titleB, asOther + QStringList { programB("CorvelFocus"), "corvelfocus://add" }));
    ASSERT_TRUE(waitFor([&] { return storedTodoTitles(dataB).contains(titleB); })) << "the second person's to-do was not stored";

    EXPECT_FALSE(storedTodoTitles(localData()).contains(titleB)) << "the second person's to-do reached the first's data";
    EXPECT_FALSE(storedTodoTitles(dataB).contains(titleA)) << "the first person's to-do reached the second's data";
    EXPECT_EQ(appB.state(), QProcess::Running);
    const auto logOf = [](const QString& data) {
        QFile log(QFileInfo(data).dir().filePath("backend.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    for (const QByteArray& log : { logOf(localData()), logOf(dataB), output.lines().join('\n').toUtf8() })
        EXPECT_FALSE(log.contains("cannot listen")) << log.toStdString();

    // The second person's programs end before their bus and folder go.
    endProgram(appB);
    busB.kill();
    busB.waitForFinished(5000);
}

// scripts/run --demo, the gallery's "중간" → "추가": the widget shows the focus list within
// moments, and follows a to-do added afterwards.
TEST_F(AppLifecycle, PlacedWidgetShowsTheFocusListAndFollowsANewTodo)
{
    password = QStringLiteral("widget-test-password");
    const QString user = QStringLiteral("5A0C1D2E-0000-4000-8000-000000000001");
    const QString first = QStringLiteral("Water the plants");
    ASSERT_NO_FATAL_FAILURE(startSeededBackend(QStringLiteral(R"({
        "users": [{"email": "%1", "password": "%2", "id": "%3"}],
        "tables": {"todos": {"rows": [{"id": "5A0C1D2E-0000-4000-8000-0000000000A1", "user_id": "%3", "title": "%4",
            "is_active": true, "is_completed": false, "status": "active", "position": 1, "source": "user",
            "created_at": "${at-1 09:00}", "updated_at": "${at-1 09:00}"}]}}})")
                                                      .arg(email, password, user, first)
                                                      .toUtf8()));
    auto env = environment();
    env.insert("CORVEL_DEMO_EMAIL", email);
    env.insert("CORVEL_DEMO_PASSWORD", password);
    serveTray();
    start("CorvelFocus", {}, env);
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the app never signed in";
    ASSERT_FALSE(snapshot()->focusLoaded) << "with no widget placed, nothing fetches the focus list";

    // With nothing placed the host opens its gallery.
    const qint64 host = start("corvelfocus-widgets", {}, env).processId();
    ASSERT_TRUE(waitFor([&] { return viewableWindow(QStringLiteral("위젯 추가")).has_value(); })) << "no gallery";
    const QRect gallery = *viewableWindow(QStringLiteral("위젯 추가"));
    // The focus widget's sizes come first, each a name with "추가" at the right end of its card.
    std::optional<QPoint> add;
    ASSERT_TRUE(waitFor([&] {
        const QList<RecognizedLine> lines = screen.read(gallery, "lifecycle-gallery", 2);
        std::optional<QRectF> medium;
        for (const RecognizedLine& line : lines) {
            const qsizetype at = line.text.indexOf(QStringLiteral("중간"));
            if (at < 0) continue;
            // Read as one line with its button: the button is the line's right end.
            if (line.text.indexOf(QStringLiteral("추가"), at) > at) {
                add = QPoint(int(line.box.right()) - 16, int(line.box.center().y()));
                return true;
            }
            medium = line.box;
            break;
        }
        if (!medium) return false;
        for (const RecognizedLine& line : lines) {
            if (!line.text.contains(QStringLiteral("추가")) || line.box.left() < medium->right() - 1
                || std::abs(line.box.center().y() - medium->center().y()) > 12)
                continue;
            if (!add || line.box.center().x() < add->x()) add = line.box.center().toPoint();
        }
        return add.has_value();
    })) << "no \"중간\" with \"추가\" in the gallery";
    input.click(*add);

    // The medium widget: the focus list, soon.
    const auto widget = [&] {
        for (const WindowRect& w : topLevelWindows({}, host))
            if (w.viewable && w.rect != gallery) return std::optional<QRect>(w.rect);
        return std::optional<QRect>();
    };
    ASSERT_TRUE(waitFor([&] { return widget().has_value(); })) << "no widget window";
    EXPECT_EQ(widget()->size(), QSize(360, 170)) << "not the medium widget";
    EXPECT_TRUE(waitFor([&] { return screen.find(*widget(), first, "lifecycle-widget").has_value(); }))
        << "the widget never showed the focus list:\n" << screen.lastMiss.toStdString();
    ASSERT_TRUE(snapshot() && snapshot()->focusLoaded);

    // A to-do added through quick add reaches the widget.
    const QString added = QStringLiteral("Buy bread %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(quickAdd(env, added));
    EXPECT_TRUE(waitFor([&] { return screen.find(*widget(), added, "lifecycle-widget-followed").has_value(); }))
        << "the widget did not follow the new to-do:\n" << screen.lastMiss.toStdString();
}

// Installed software (the package's entry in the program's prefix): the first start makes the
// local account itself and signs in with it, no password shown; it writes no desktop entry of its
// own (the package's does the links) and its login item starts the installed program.
TEST_F(AppLifecycle, InstalledFirstStart_MakesTheAccountSignsInOnItsOwnAndWritesNoEntry)
{
    const QString prefix = work.filePath("usr");
    ASSERT_FALSE(installInto(prefix, QStringLiteral(CORVEL_PACKAGING_DIR "/com.corvel.focus.desktop")).isEmpty());
    serveTray();

    // As the desktop starts it: its backend on a port of its own, proven by its certificate.
    const auto env = sessionEnvironment();
    QProcess& app = run({prefix + "/bin/CorvelFocus"}, env, "CorvelFocus");
    ASSERT_TRUE(waitFor([&] { return signedIn(); })) << "the installed app did not sign in on its own";
    const QList<qint64> backends = processesWith(prefix + "/bin/corvelfocus-backend", localData());
    ASSERT_EQ(backends.size(), 1) << "the installed app does not run the installed backend over the user's data";
    EXPECT_EQ(listeningPortsOf(backends.first()).size(), 1);
    EXPECT_TRUE(QFile::exists(localData()));
    EXPECT_TRUE(output.lines().filter("password").isEmpty()) << "a password was shown";
    const QString autostart = profile.filePath("config/autostart/com.corvel.focus.desktop");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(autostart); })) << "no login item";
    EXPECT_EQ(execCommand(autostart), QStringList{prefix + "/bin/CorvelFocus"});
    EXPECT_FALSE(QFile::exists(profile.filePath("data/applications/com.corvel.focus.desktop")));
    EXPECT_FALSE(QFile::exists(profile.filePath("data/applications/com.corvel.focus.widgets.desktop")));
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The activity store cannot open: the tray panel says so, and its "종료" ends the program.
TEST_F(AppLifecycle, StoreThatCannotOpen_TheTrayPanelsQuitEndsTheProgram)
{
    // A folder where the store's file would be.
    ASSERT_TRUE(QDir(profile.path()).mkpath("data/CorvelFocus/focus.sqlite"));
    url = QStringLiteral("http://127.0.0.1:9");
    serveTray();
    QProcess& app = start("CorvelFocus", {}, environment());
    // The window opens at start as well; the panel opened before it would end up beneath it.
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no window opened";
    ASSERT_NO_FATAL_FAILURE(activateTray());
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Tray").has_value(); })) << "no tray panel";
    const QRect panel = *viewableWindow("Corvel Focus Tray");
    std::optional<QPoint> quit;
    ASSERT_TRUE(waitFor([&] {
        quit = screen.find(panel, QStringLiteral("종료"), "lifecycle-storage-failure");
        return quit.has_value();
    })) << "no 종료 on the panel:\n" << screen.lastMiss.toStdString();
    input.click(*quit);
    ASSERT_TRUE(waitFor([&] { return app.state() == QProcess::NotRunning; })) << "종료 did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

// The activity store cannot open, and a tray waits: the window opens at start all the same and
// says why, with the way out, whatever kept the store from opening.
TEST_F(AppLifecycle, StoreThatCannotOpen_TheWindowOpensAtStartWithTheReason)
{
    // The tests run as root: "another user's folder" is only so for a program that lacks root's
    // power over other users' files, as the user's own program does.
    const QStringList asAUser{"setpriv", "--bounding-set", "-dac_override,-dac_read_search,-fowner", "--"};
    const struct {
        const char* name;
        std::function<bool(const QString& data)> prepare;
    } cases[] = {
        {"a folder where the store's file would be",
         [](const QString& data) { return QDir(data).mkpath("CorvelFocus/focus.sqlite"); }},
        {"a file where the data folder would be",
         [](const QString& data) {
             QFile file(data + "/CorvelFocus");
             return QDir(data).mkpath(".") && file.open(QIODevice::WriteOnly) && file.write("x") == 1;
         }},
        {"the data folder another user's, open to read",
         [](const QString& data) {
             const QByteArray folder = QFile::encodeName(data + "/CorvelFocus");
             return QDir(data).mkpath("CorvelFocus") && ::chown(folder.constData(), 65534, 65534) == 0
                    && ::chmod(folder.constData(), 0755) == 0;
         }},
        {"the data folder another user's and private",
         [](const QString& data) {
             const QByteArray folder = QFile::encodeName(data + "/CorvelFocus");
             return QDir(data).mkpath("CorvelFocus") && ::chown(folder.constData(), 65534, 65534) == 0
                    && ::chmod(folder.constData(), 0700) == 0;
         }},
    };
    url = QStringLiteral("http://127.0.0.1:9");
    serveTray();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = profile.filePath("data");
        ASSERT_TRUE(QDir(data).removeRecursively());
        ASSERT_TRUE(c.prepare(data));
        QProcess& app = run(asAUser + QStringList{builtProgram("CorvelFocus")}, environment(), "CorvelFocus");
        ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value() || app.state() == QProcess::NotRunning; }));
        ASSERT_EQ(app.state(), QProcess::Running) << "the program ended, exit code " << app.exitCode();
        const QRect window = *viewableWindow("Corvel Focus");
        ASSERT_TRUE(waitFor([&] { return screen.find(window, QStringLiteral("저장소를"), "lifecycle-storage-window").has_value(); }))
            << "the window does not say why:\n" << screen.lastMiss.toStdString();
        EXPECT_TRUE(screen.find(window, QStringLiteral("종료"), "lifecycle-storage-window").has_value());
        EXPECT_EQ(app.state(), QProcess::Running);
        endProgram(app);
        ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus").has_value(); }));
    }
}

// As a window manager closes a window: WM_DELETE_WINDOW to its owner.
static void askToClose(xcb_window_t window)
{
    x11detail::Connection connection;
    ASSERT_TRUE(connection.ok());
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x11detail::atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = x11detail::atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// Without a tray (stock GNOME): closing the window leaves the program reachable. A second start
// brings the window back and ends at once, and 파일 → 종료 in the window's menu ends the program.
TEST_F(AppLifecycle, WithoutATray_AClosedWindowComesBackAtASecondStartAndItsMenuQuits)
{
    // Signed in on its own backend, so nothing asks the window to open again by itself.
    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    const auto env = demoEnvironment();
    QProcess& app = start("CorvelFocus", {}, env);
    ASSERT_TRUE(waitFor([&] { return signedIn() && viewableWindow("Corvel Focus").has_value(); })) << "no window at start";
    const QList<WindowRect> windows = topLevelWindows(QStringLiteral("Corvel Focus"));
    const auto shown = std::find_if(windows.begin(), windows.end(), [](const WindowRect& w) { return w.viewable; });
    ASSERT_NE(shown, windows.end());
    ASSERT_NO_FATAL_FAILURE(askToClose(shown->id));
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus").has_value(); })) << "the window did not close";
    QTest::qWait(500);
    EXPECT_EQ(app.state(), QProcess::Running) << "closing the window ended the program";

    QProcess& second = start("CorvelFocus", {}, env);
    ASSERT_TRUE(second.waitForFinished(patienceMs));
    EXPECT_EQ(second.exitCode(), 0) << "the second start did not hand over";
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "a second start did not bring the window back";

    const QRect window = *viewableWindow("Corvel Focus");
    std::optional<QPoint> file;
    ASSERT_TRUE(waitFor([&] {
        file = screen.find(QRect(window.topLeft(), QSize(window.width(), 48)), QStringLiteral("파일"), "lifecycle-no-tray-menu");
        return file.has_value();
    })) << "no 파일 menu:\n" << screen.lastMiss.toStdString();
    input.click(*file);
    std::optional<QPoint> quit;
    ASSERT_TRUE(waitFor([&] {
        quit = screen.find(QRect(window.topLeft(), QSize(window.width(), 400)), QStringLiteral("종료"), "lifecycle-no-tray-menu");
        return quit.has_value();
    })) << "no 종료 in the menu:\n" << screen.lastMiss.toStdString();
    input.click(*quit);
    ASSERT_TRUE(waitFor([&] { return app.state() == QProcess::NotRunning; })) << "종료 did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

// Nobody is signed in, and a tray waits: the window opens on the sign-in at start instead of
// leaving the user with an icon.
TEST_F(AppLifecycle, SignedOutWithATray_TheWindowOpensOnTheSignIn)
{
    ASSERT_NO_FATAL_FAILURE(prepareLocalData());
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    auto env = sessionEnvironment();
    env.insert("CORVEL_LOCAL_BACKEND_PORT", QString::number(port));
    serveTray();
    start("CorvelFocus", {}, env);
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus").has_value(); })) << "no window opened";
    const QRect window = *viewableWindow("Corvel Focus");
    EXPECT_TRUE(waitFor([&] { return screen.find(window, QStringLiteral("로그인"), "lifecycle-signed-out").has_value(); }))
        << "the window does not show the sign-in:\n" << screen.lastMiss.toStdString();
    EXPECT_FALSE(signedIn());
}
