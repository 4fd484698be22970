// The session kept in a real GNOME Keyring, unlocked as after a desktop login, on a bus of this
// suite's own: a look-up slower than the start waits for (a loaded machine) still signs the user
// in when it answers. ctest runs this suite in a process of its own, whose secret service calls
// go to that bus.

#include "GnomeKeyring.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"

#include "backend/BackendClient.h"
#include "backend/KeychainAuthStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

AuthSession storedSession()
{
    AuthSession session;
    session.accessToken = QStringLiteral("late-access");
    session.refreshToken = QStringLiteral("late-refresh");
    session.tokenType = QStringLiteral("bearer");
    // Whole seconds, as the storage keeps it.
    session.expiresAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 3600, Qt::UTC);
    session.user = AuthUser{ QUuid::createUuid(), QStringLiteral("me@corvel.local") };
    return session;
}

} // namespace

TEST(KeychainLateAnswer, ALookUpTheStartStoppedWaitingFor_SignsTheUserInWhenItAnswers)
{
    // For the rest of the process: the secret service library's connection to its session bus
    // ends the process when that bus goes.
    static auto* sessionBus = new PrivateSessionBus;
    PrivateSessionBus& bus = *sessionBus;
    ASSERT_FALSE(bus.address().isEmpty());
    QTemporaryDir home;
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    GnomeKeyring keyring(bus, env, GnomeKeyring::Login::unlocked);
    ASSERT_TRUE(keyring.isReady()) << "gnome-keyring-daemon did not start";
    // Before anything of this process opens the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    const QString service = QStringLiteral("CorvelFocusLateTest");
    const QUrl backend(QStringLiteral("http://127.0.0.1:9"));
    const AuthSession session = storedSession();
    {
        KeychainAuthStorage writer(service, 30'000);
        QObject context;
        bool written = false;
        writer.observe(&context, [&] { written = true; });
        writer.store(BackendClient::sessionStorageKey(backend), session.toStorage());
        ASSERT_TRUE(waitUntil([&] { return written; }));
        ASSERT_TRUE(writer.isPersistent()) << "the unlocked keyring did not keep the session";
    }

    // The next start gives the look-up no time at all, and the keyring is held back so that no
    // answer can beat that: it starts signed out, and is signed in once the keyring answers.
    keyring.pause();
    BackendClient client(backend, QStringLiteral("anon"), { .storage = std::make_shared<KeychainAuthStorage>(service, 0) });
    EXPECT_FALSE(client.currentSession());
    keyring.resume();
    int arrivals = 0;
    QObject::connect(&client, &BackendClient::storedSessionArrived, [&] { ++arrivals; });
    ASSERT_TRUE(waitUntil([&] { return arrivals > 0; })) << "the late answer never came";
    EXPECT_EQ(client.currentSession(), session);
    EXPECT_EQ(client.sessionKeeping(), SessionKeeping::kept);
    EXPECT_EQ(arrivals, 1);

    // A late answer for a key written meanwhile is out of date: the newer value stays.
    KeychainAuthStorage storage(service, 0);
    QObject context;
    int answers = 0;
    storage.observe(&context, [&] { ++answers; });
    const QString key = BackendClient::sessionStorageKey(backend);
    keyring.pause();
    EXPECT_FALSE(storage.retrieve(key));
    storage.store(key, "newer");
    keyring.resume();
    // The write's and the late look-up's.
    ASSERT_TRUE(waitUntil([&] { return answers >= 2; }));
    EXPECT_EQ(storage.retrieve(key), QByteArray("newer"));
}
