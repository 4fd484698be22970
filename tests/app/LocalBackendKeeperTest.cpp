#include "app/LocalBackendKeeper.h"

#include "backend/BackendConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

using namespace corvel;

TEST(LocalBackendKeeper, RunsTheBackendBesideTheAppOverTheUsersData)
{
    const LocalBackendSetup setup{"/opt/corvel/corvelfocus-backend", "/home/me/.local/share/CorvelFocus/local-backend/backend.sqlite",
                                  54450};
    const auto options = LocalBackendKeeper::forLocalBackend(setup);
    EXPECT_EQ(options.program, setup.program);
    EXPECT_EQ(options.arguments, QStringList({"--port", "54450", "--data", setup.dataFile}));
    EXPECT_EQ(options.logFile, "/home/me/.local/share/CorvelFocus/local-backend/backend.log");
    EXPECT_EQ(options.waitsFor, setup.dataFile);
}

// A start before the data exists starts nothing (a backend would make an empty file no one can
// sign in to); once the file is there, the backend starts on its own.
TEST(LocalBackendKeeper, WaitsForTheDataFileThenStarts)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("backend.sqlite");
    LocalBackendKeeper keeper({"/bin/sh", {"-c", "echo 'listening on here'; exec sleep 60"}, {}, data});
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
