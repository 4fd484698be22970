#include "platform/AppRelauncher.h"
#include "platform/BrowserLinkProbe.h"
#include "platform/DesktopSettingsOpener.h"

#include "FakeBrowserURLReader.h"
#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Command = SystemDesktopSettingsOpener::Command;

TEST(DesktopSettingsOpener, ProgramOfTheDesktopOrNothing)
{
    const auto installed = [](const QString& name) {
        return name == u"systemsettings" ? QString() : QStringLiteral("/usr/bin/") + name;
    };
    const struct {
        QString desktop;
        std::optional<Command> command;
    } cases[] = {
        {"ubuntu:GNOME", Command{"/usr/bin/gnome-control-center", {}}},
        {"XFCE", Command{"/usr/bin/xfce4-settings-manager", {}}},
        {"kde", std::nullopt}, // not installed here
        {"Sway", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemDesktopSettingsOpener::commandFor(c.desktop, installed), c.command) << c.desktop.toStdString();
    }

    QList<Command> started;
    SystemDesktopSettingsOpener none(QStringLiteral("GNOME"), [](const QString&) { return QString(); },
                                     [&](const Command& command) {
                                         started.append(command);
                                         return true;
                                     });
    EXPECT_FALSE(none.open());
    EXPECT_TRUE(started.isEmpty());
}

TEST(AppRelauncher, APathWithQuotesDollarsAndSpacesReachesTheChildAsOneArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("a \"b\" $(touch pwned) `touch pwned2`"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString seen = dir.filePath(QStringLiteral("seen.txt"));
    const QString program = folder + QStringLiteral("/run me");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > '%1'\n").arg(seen).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const auto command = AppRelauncher::commandFor(program);
    EXPECT_EQ(command.program, QStringLiteral("/bin/sh"));
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start(command.program, command.arguments);
    ASSERT_TRUE(shell.waitForFinished(10'000));
    QFile result(seen);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), program + QStringLiteral("|0"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned2"))));
}

TEST(BrowserLinkProbe, LinkFromTheRunningBrowserAndOneRead)
{
    using Link = BrowserURLReader::AutomationLinkStatus;
    FakeBrowserURLReader reader;
    ReaderBrowserLinkProbe probe(reader);
    EXPECT_EQ(runSync(probe.status()), Link::browserNotRunning);
    EXPECT_TRUE(reader.reads.isEmpty());

    reader.running = BrowserURLReader::RunningBrowser{QStringLiteral("google-chrome"), QStringLiteral("Chrome")};
    EXPECT_EQ(runSync(probe.status()), Link::disconnected);
    reader.addresses.insert(QStringLiteral("google-chrome"), QStringLiteral("https://example.com/"));
    EXPECT_EQ(runSync(probe.status()), Link::connected);
}
