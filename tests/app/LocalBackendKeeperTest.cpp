#include "app/LocalBackendKeeper.h"

#include "backend/BackendConfig.h"
#include "backend/BackendRoute.h"
#include "backendserver/http/TlsIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <csignal>

using namespace corvel;

TEST(LocalBackendKeeper, RunsTheBackendBesideTheAppOverTheUsersData)
{
    const LocalBackendSetup setup{"/opt/corvel/corvelfocus-backend", "/home/me/.local/share/CorvelFocus/local-backend/backend.sqlite",
                                  std::nullopt, false, {}};
    const auto options = LocalBackendKeeper::forLocalBackend(setup);
    EXPECT_EQ(options.program, setup.program);
    // A port of its own at each start, pinned to the app's address of it.
    EXPECT_EQ(options.arguments, QStringList({"--data", setup.dataFile}));
    EXPECT_EQ(options.address, BackendRoute::localAddress());
    EXPECT_EQ(options.logFile, "/home/me/.local/share/CorvelFocus/local-backend/backend.log");
    EXPECT_EQ(options.waitsFor, setup.dataFile);
    EXPECT_EQ(options.prepareArguments, QStringList());
    EXPECT_TRUE(options.environment.isEmpty());

    // Installed software makes the data and its account itself.
    LocalBackendSetup installed = setup;
    installed.makesAccount = true;
    EXPECT_EQ(LocalBackendKeeper::forLocalBackend(installed).prepareArguments,
              QStringList({"--data", setup.dataFile, "--first-account", "me@corvel.local", "--no-serve"}));

    // A developer's fixed port: plain HTTP there, nothing pinned.
    LocalBackendSetup fixed = setup;
    fixed.fixedPort = 54450;
    const auto onFixed = LocalBackendKeeper::forLocalBackend(fixed);
    EXPECT_EQ(onFixed.arguments, QStringList({"--port", "54450", "--data", setup.dataFile}));
    EXPECT_TRUE(onFixed.address.isEmpty());
    EXPECT_EQ(fixed.url(), QUrl("http://127.0.0.1:54450"));
}

// Each start's port and certificate, as the program prints them, are pinned to the app's address
// of its backend while it runs, and unpinned the moment it ends: nothing is sent to a port it
// left. A start that names no certificate is not listened to.
TEST(LocalBackendKeeper, PinsEachStartsPortAndCertificateUntilItEnds)
{
    const auto identity = TlsIdentity::make();
    ASSERT_TRUE(identity);
    const QString proof = QStringLiteral("certificate ") + QString::fromLatin1(identity->certificate.toDer().toBase64());
    const QUrl address = BackendRoute::localAddress();
    const struct {
        const char* name;
        QString output;
        std::optional<BackendPin> pin;
    } cases[] = {
        { "proven", proof + "\nlistening on https://127.0.0.1:45678 with anonymous key k",
          BackendPin { QUrl("https://127.0.0.1:45678"), identity->certificate } },
        { "no certificate", "listening on https://127.0.0.1:45678 with anonymous key k", std::nullopt },
        { "plain HTTP", proof + "\nlistening on http://127.0.0.1:45678 with anonymous key k", std::nullopt },
        { "not on this computer", proof + "\nlistening on https://10.0.0.7:45678 with anonymous key k", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalBackendKeeper::Options options;
        options.program = "/bin/sh";
        options.arguments = QStringList { "-c", "printf '%s\\n' \"$0\"; exec sleep 60", c.output };
        options.address = address;
        LocalBackendKeeper keeper(options);
        keeper.start(std::chrono::milliseconds(c.pin ? 20'000 : 1'000));
        EXPECT_EQ(keeper.isListening(), c.pin.has_value());
        EXPECT_EQ(BackendRoute::pinned(address), c.pin);
        if (!c.pin) continue;
        const qint64 first = keeper.processId();
        ::kill(pid_t(first), SIGKILL);
        // Unpinned before the slower restart comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !BackendRoute::pinned(address); }, 20'000)) << "the ended start stayed pinned";
        // Started again, it is pinned again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.isListening(); }, 20'000));
        EXPECT_EQ(BackendRoute::pinned(address), c.pin);
        keeper.stop();
        EXPECT_FALSE(BackendRoute::pinned(address));
    }
}

// A missing data file is prepared by a run of the program before the first start; the account
// it printed is handed out once. A preparation that fails leaves the keeper waiting for the file.
TEST(LocalBackendKeeper, PreparesAMissingDataFileAndHandsItsAccountOutOnce)
{
    const QString serve = QStringLiteral("echo 'listening on here'; exec sleep 60");
    const struct {
        const char* name;
        QString prepare;
        bool made;
    } cases[] = {
        {"made", QStringLiteral("touch \"$0\" && echo 'account me@corvel.local password Pw3xK'"), true},
        {"refused", QStringLiteral("echo 'cannot open the data file' >&2; exit 2"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString data = dir.filePath("local-backend/backend.sqlite");
        const QString log = dir.filePath("local-backend/backend.log");
        LocalBackendKeeper keeper({"/bin/sh", {"-c", serve}, log, data, {"-c", c.prepare, data}, {}, {}});
        keeper.start();
        EXPECT_EQ(QFileInfo(dir.filePath("local-backend")).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());
        if (c.made) {
            EXPECT_TRUE(keeper.isListening());
            EXPECT_EQ(keeper.starts(), 1);
            const auto account = keeper.takeMadeAccount();
            ASSERT_TRUE(account);
            EXPECT_EQ(account->email, "me@corvel.local");
            EXPECT_EQ(account->password, "Pw3xK");
            EXPECT_FALSE(keeper.takeMadeAccount());
        } else {
            EXPECT_EQ(keeper.starts(), 0);
            EXPECT_FALSE(keeper.takeMadeAccount());
            QFile file(log);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("cannot open the data file"));
            EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
        keeper.stop();
    }
}

// On a machine slower than the start's wait the preparation is not cut short (that left no
// account): it goes on with the loop running, and then the program starts and the account is
// handed out.
TEST(LocalBackendKeeper, APreparationSlowerThanTheStartGoesOnAndThenStartsTheProgram)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("local-backend/backend.sqlite");
    const QString prepare = QStringLiteral("sleep 1; touch \"$0\" && echo 'account me@corvel.local password Pw3xK'");
    LocalBackendKeeper keeper({"/bin/sh", {"-c", QStringLiteral("echo 'listening on here'; exec sleep 60")},
                               dir.filePath("local-backend/backend.log"), data, {"-c", prepare, data}, {}, {}});
    int ended = 0;
    QObject::connect(&keeper, &LocalBackendKeeper::preparationEnded, [&] { ++ended; });
    keeper.start(std::chrono::milliseconds(100));
    EXPECT_TRUE(keeper.isPreparing());
    EXPECT_EQ(keeper.starts(), 0);
    EXPECT_FALSE(keeper.takeMadeAccount());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended > 0; }, 30'000));
    EXPECT_TRUE(QFileInfo::exists(data));
    const auto account = keeper.takeMadeAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->password, "Pw3xK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.isListening(); }, 30'000));
    EXPECT_EQ(keeper.starts(), 1);
    EXPECT_EQ(ended, 1);
    keeper.stop();
}

// Over a shared database the connection string, which may hold a password, reaches the program
// in its environment and never in its arguments, which every user of the computer can list; the
// program starts at once, the accounts being the database's.
TEST(LocalBackendKeeper, HandsTheSharedDatabaseOverInTheEnvironment)
{
    QTemporaryDir dir;
    const QString conninfo = "host=db.example.org dbname=corvel password=in-the-string sslmode=verify-full";
    // Its folder not made yet: nothing waits for a data file here.
    const LocalBackendSetup setup{"/bin/sh", dir.filePath("local-backend/shared-database.sqlite"), std::nullopt, false, conninfo};
    auto options = LocalBackendKeeper::forLocalBackend(setup);
    EXPECT_TRUE(options.waitsFor.isEmpty());
    EXPECT_FALSE(options.arguments.join(' ').contains("in-the-string"));
    EXPECT_EQ(options.environment, (QList<QPair<QString, QString>>{{"CORVEL_DATABASE", conninfo}}));

    const QString seen = dir.filePath("seen");
    options.arguments = QStringList{"-c", "printf %s \"$CORVEL_DATABASE\" > \"$0\"; echo 'listening on here'; exec sleep 60", seen};
    options.address.clear(); // the stand-in proves no certificate
    LocalBackendKeeper keeper(options);
    keeper.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.isListening(); }, 20'000));
    const QFileInfo folder(dir.filePath("local-backend"));
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), 0);
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), conninfo);
    QFile commandLine(QString("/proc/%1/cmdline").arg(keeper.processId()));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    EXPECT_FALSE(commandLine.readAll().contains("in-the-string"));
    keeper.stop();
}

// A start before the data exists starts nothing (a backend would make an empty file no one can
// sign in to); once the file is there, the backend starts on its own.
TEST(LocalBackendKeeper, WaitsForTheDataFileThenStarts)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("backend.sqlite");
    LocalBackendKeeper keeper({"/bin/sh", {"-c", "echo 'listening on here'; exec sleep 60"}, {}, data, {}, {}, {}});
    int listening = 0;
    QObject::connect(&keeper, &LocalBackendKeeper::listening, [&] { ++listening; });
    keeper.start();
    EXPECT_EQ(keeper.starts(), 0);
    EXPECT_EQ(keeper.processId(), 0);
    EXPECT_FALSE(keeper.isListening());

    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.isListening(); }, 20'000)) << "never started once the file was there";
    EXPECT_EQ(keeper.starts(), 1);
    EXPECT_EQ(listening, 1);
    keeper.stop();
}
