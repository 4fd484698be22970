// Whether the desktop's secret service keeps a session without asking, against a real GNOME
// Keyring on a bus of this suite's own (ctest runs the suite in a process of its own, whose
// session bus that is): no service, a keyring unlocked at login, no keyring yet (whose first
// write would ask for a new keyring's password), and the login keyring left locked.

#include "GnomeKeyring.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"

#include "backend/KeychainAuthStorage.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

TEST(SecretServiceReady, OnlyAnUnlockedDefaultKeyringKeepsWithoutAsking)
{
    // For the rest of the process, as the process's session bus.
    static auto* sessionBus = new PrivateSessionBus;
    PrivateSessionBus& bus = *sessionBus;
    ASSERT_FALSE(bus.address().isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QTemporaryDir home;
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));

    EXPECT_FALSE(KeychainAuthStorage::keepsWithoutAsking()) << "no secret service on the bus";
    {
        GnomeKeyring keyring(bus, env, GnomeKeyring::Login::none);
        ASSERT_TRUE(keyring.isReady());
        EXPECT_FALSE(KeychainAuthStorage::keepsWithoutAsking()) << "no keyring yet";
        // Asking made no keyring and started no prompt.
        EXPECT_FALSE(QFile::exists(home.filePath("data/keyrings/login.keyring")));
        EXPECT_FALSE(bus.connect("watch").interface()->isServiceRegistered("org.gnome.keyring.SystemPrompter").value());
    }
    {
        GnomeKeyring keyring(bus, env, GnomeKeyring::Login::unlocked);
        ASSERT_TRUE(keyring.isReady());
        EXPECT_TRUE(KeychainAuthStorage::keepsWithoutAsking()) << "the login keyring, unlocked";
    }
    ASSERT_TRUE(waitUntil([&] { return !bus.connect("gone").interface()->isServiceRegistered("org.freedesktop.secrets").value(); }));
    {
        // The next login on a desktop that does not unlock it.
        GnomeKeyring keyring(bus, env, GnomeKeyring::Login::none);
        ASSERT_TRUE(keyring.isReady());
        ASSERT_TRUE(QFile::exists(home.filePath("data/keyrings/login.keyring")));
        EXPECT_FALSE(KeychainAuthStorage::keepsWithoutAsking()) << "the login keyring, locked";
    }
}
