#include "core/SafeFile.h"

#include "TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace corvel;
using Step = SafeFileResult::Step;

namespace {

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(SafeFile, Write_ReplacesWithTheAskedModeAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.json");
    ASSERT_TRUE(SafeFile::write(path, "old").ok());
    EXPECT_EQ(modeOf(path), 0600);
    const SafeFileResult result = SafeFile::write(path, "new", 0644);
    EXPECT_TRUE(result.ok()) << result.reason().toStdString();
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(modeOf(path), 0644);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.json"});
}

TEST(SafeFile, Write_AnyFailingStepKeepsTheOldFileAndSaysWhy)
{
    struct Case {
        Step step;
        int error;
    };
    for (const Case c : {Case{Step::Write, ENOSPC}, Case{Step::Sync, EIO}, Case{Step::Close, ENOSPC},
                         Case{Step::Commit, EXDEV}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("file.json");
        ASSERT_TRUE(SafeFile::write(path, "old").ok());
        SafeFile::failNextWriteForTesting(c.step, c.error);
        const SafeFileResult result = SafeFile::write(path, "new");
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.reason().isEmpty());
        EXPECT_EQ(contents(path), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.json"});
        // The injected fault is spent: the next write goes through.
        EXPECT_TRUE(SafeFile::write(path, "new").ok());
    }
}

TEST(SafeFile, Write_AFolderWhereTheFileShouldBeIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.json");
    ASSERT_TRUE(QDir(dir.path()).mkpath("file.json/inside"));
    const SafeFileResult result = SafeFile::write(path, "new");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.step, Step::Commit);
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_FALSE(SafeFile::write(dir.filePath("missing/file.json"), "new").ok());
}

TEST(SafeFile, Write_FullDiskKeepsTheOldFile)
{
    TinyDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.filePath("defaults.json");
    ASSERT_TRUE(SafeFile::write(path, "old").ok());
    disk.fill();
    const SafeFileResult result = SafeFile::write(path, QByteArray(4096, 'n'));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(contents(path), "old");
}

TEST(SafeFile, MakePrivateFolder_CreatesAndTightensOwnerOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("a/b");
    ASSERT_TRUE(SafeFile::makePrivateFolder(folder).ok());
    EXPECT_EQ(modeOf(dir.filePath("a")), 0700);
    EXPECT_EQ(modeOf(folder), 0700);

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(SafeFile::makePrivateFolder(folder).ok());
    EXPECT_EQ(modeOf(folder), 0700);

    ASSERT_TRUE(SafeFile::write(dir.filePath("file"), "x").ok());
    const SafeFileResult onFile = SafeFile::makePrivateFolder(dir.filePath("file"));
    EXPECT_FALSE(onFile.ok());
    EXPECT_EQ(onFile.error, ENOTDIR);
}
