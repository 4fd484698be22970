#pragma once

// The fixture of the end-to-end tests that start the real programs under X: the test's own
// session bus and profile (past the onboarding), an input method with its Hangul engine as on a
// Korean desktop, the X server's input and the screen read back, and the output of every program
// started, any QML warning of which fails the test.

#include "AppFixture.h"
#include "HangulInputMethod.h"
#include "PrivateSessionBus.h"
#include "X11Desktop.h"

#include "widget/exchange/WidgetSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvel::test {

// The program `name` built beside the test.
inline QString builtProgram(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("../src/" + name);
}

// The app and its backend laid out under `prefix` as the package installs them, with the menu
// entry `menuEntry`: an installed app makes the local account on its first start and signs in on
// its own. The installed app's path, empty when it could not be laid out.
// The app and its backend put in `folder`, side by side as they are built.
inline bool linkProgramsInto(const QString& folder)
{
    if (!QDir().mkpath(folder)) return false;
    for (const QString name : {"CorvelFocus", "corvelfocus-backend"}) {
        const QString linked = folder + "/" + name;
        // A hard link where the folders share a file system: the program's path is the link's.
        if (::link(QFile::encodeName(builtProgram(name)).constData(), QFile::encodeName(linked).constData()) != 0
            && !QFile::copy(builtProgram(name), linked))
            return false;
    }
    return true;
}

inline QString installInto(const QString& prefix, const QString& menuEntry)
{
    if (!linkProgramsInto(prefix + "/bin") || !QDir().mkpath(prefix + "/share/applications")) return {};
    if (!QFile::copy(menuEntry, prefix + "/share/applications/" + QFileInfo(menuEntry).fileName())) return {};
    return prefix + "/bin/CorvelFocus";
}

class DesktopAppTest : public ::testing::Test {
protected:
    DesktopAppTest() = default;
    // `busServices`: the .service files of what the bus may start on demand.
    explicit DesktopAppTest(const QStringList& busServices) : bus(busServices) {}

    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(inputMethod.isReady()) << "fcitx5 did not start";
        ASSERT_TRUE(input.ok()) << "no XTEST extension on the display";
        prepareProfile(profile.path());
    }

    // A program's environment: this test's profile, bus and input method, and the backend at `url`.
    QProcessEnvironment environment() const
    {
        auto env = programEnvironment(profile.path(), bus.address(), url, anonKey);
        HangulInputMethod::addTo(env);
        return env;
    }

    // Waits for `backend`, its output watched as "corvelfocus-backend", to say where it listens,
    // and takes its address and key.
    void awaitBackend(const QProcess& backend)
    {
        ASSERT_TRUE(waitFor([&] {
            const QString line = output.lines().filter(QStringLiteral("corvelfocus-backend: listening on ")).value(0);
            url = line.section(' ', 3, 3);
            anonKey = line.section(' ', -1);
            return !url.isEmpty() || backend.state() == QProcess::NotRunning;
        }));
        ASSERT_FALSE(url.isEmpty()) << "the backend did not start";
    }

    // What the app last wrote for the desktop widgets.
    std::optional<WidgetSnapshot> snapshot() const
    {
        QFile file(profile.filePath("data/K3WQ8ZR5LD.com.corvel.focus/Widget/snapshot.json"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return WidgetSnapshot::fromBytes(file.readAll());
    }

    bool signedIn() const
    {
        const auto s = snapshot();
        return s && s->isSignedIn;
    }

    // The signed-in user's rows of `table`, read over the wire as the app reads them.
    QJsonArray rowsOf(const QString& table) { return backendRows(url, anonKey, email, password, table); }

    // Before the programs a derived fixture holds, so it outlives them.
    ProgramOutput output;
    PrivateSessionBus bus;
    HangulInputMethod inputMethod{bus};
    XInput input;
    ScreenReader screen;
    QTemporaryDir work;
    QTemporaryDir profile;
    QString email = QStringLiteral("me@corvel.local");
    QString password;
    QString url;
    QString anonKey;
};

} // namespace corvel::test
