#include "settings/LoginItemService.h"

#include "core/UserDefaults.h"
#include "platform/LoginItemBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using State = LoginItemService::LoginItemState;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LoginItemServiceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("autostart"));
    XdgLoginItemBackend backend{folder, QStringLiteral("/opt/Corvel Focus/bin/CorvelFocus")};
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};

    void writeEntry(const QByteArray& extra)
    {
        QDir().mkpath(folder);
        QFile file(backend.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/corvel\n" + extra);
    }
};

TEST_F(LoginItemServiceTest, StatusOfTheAutostartFile)
{
    const struct {
        const char* name;
        std::optional<QByteArray> extra;
        State state;
        bool record;
        int raw;
    } cases[] = {
        {"no file", std::nullopt, State::off, false, 3},
        {"Hidden=true", QByteArray("Hidden=true\n"), State::off, true, 0},
        {"Hidden=false", QByteArray("Hidden=false\n"), State::on, true, 1},
        {"no key", QByteArray(), State::on, true, 1},
        {"Hidden in another group", QByteArray("[Desktop Action x]\nHidden=true\n"), State::on, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(backend.entryPath());
        if (c.extra) writeEntry(*c.extra);
        LoginItemService service(backend, defaults);
        EXPECT_EQ(service.state(), c.state);
        EXPECT_EQ(service.hasSystemRecord(), c.record);
        EXPECT_EQ(defaults.integer(LoginItemService::statusRawKey), c.raw);
    }
}

TEST_F(LoginItemServiceTest, SwitchingOnWritesTheEntryAndOffHidesItKeepingTheRecord)
{
    LoginItemService service(backend, defaults);
    service.registerIfUnrecorded();
    EXPECT_TRUE(service.isOn());
    const QByteArray written = readAll(backend.entryPath());
    EXPECT_TRUE(written.contains("Exec=\"/opt/Corvel Focus/bin/CorvelFocus\" %u\n")) << written.toStdString();

    EXPECT_EQ(service.setEnabled(false), std::nullopt);
    EXPECT_FALSE(service.isOn());
    EXPECT_TRUE(service.hasSystemRecord());
    EXPECT_TRUE(readAll(backend.entryPath()).endsWith("Hidden=true\n"));

    // A user's "off" is never switched on again by the automatic registration.
    service.registerIfUnrecorded();
    EXPECT_FALSE(service.isOn());
}

TEST_F(LoginItemServiceTest, AFolderThatRefusesWritesGivesTheTextAndTheRealState)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) GTEST_SKIP() << "running as a user who writes anywhere";
    LoginItemService service(backend, defaults);
    EXPECT_EQ(service.setEnabled(true), LoginItemService::enableFailedMessage);
    EXPECT_FALSE(service.isOn());
    EXPECT_FALSE(service.hasSystemRecord());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(LoginItemServiceFailures, RefusedWritesAnswerPerDirection)
{
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    MemoryLoginItemBackend backend;
    backend.current = 1;
    backend.failsWrites = true;
    LoginItemService service(backend, defaults);
    EXPECT_EQ(service.setEnabled(false), LoginItemService::disableFailedMessage);
    EXPECT_TRUE(service.isOn());
    EXPECT_EQ(service.setEnabled(true), LoginItemService::enableFailedMessage);
}
