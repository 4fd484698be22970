#include "core/SafeFile.h"

#include "TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvel;
using Step = SafeFileResult::Step;

namespace {

int fileMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray fileContents(const QString& path)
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
    EXPECT_EQ(fileMode(path), 0600);
    const SafeFileResult result = SafeFile::write(path, "new", 0644);
    EXPECT_TRUE(result.ok()) << result.reason().toStdString();
    EXPECT_EQ(fileContents(path), "new");
    EXPECT_EQ(fileMode(path), 0644);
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
        EXPECT_EQ(fileContents(path), "old");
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
    EXPECT_EQ(fileContents(path), "old");
}

TEST(SafeFile, MakePrivateFolder_CreatesAndTightensOwnerOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("a/b");
    ASSERT_TRUE(SafeFile::makePrivateFolder(folder).ok());
    EXPECT_EQ(fileMode(dir.filePath("a")), 0700);
    EXPECT_EQ(fileMode(folder), 0700);

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(SafeFile::makePrivateFolder(folder).ok());
    EXPECT_EQ(fileMode(folder), 0700);

    ASSERT_TRUE(SafeFile::write(dir.filePath("file"), "x").ok());
    const SafeFileResult onFile = SafeFile::makePrivateFolder(dir.filePath("file"));
    EXPECT_FALSE(onFile.ok());
    EXPECT_EQ(onFile.error, ENOTDIR);
}

namespace {

void age(const QString& path, int seconds)
{
    const timespec when = {::time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("left");
}

} // namespace

TEST(SafeFile, Write_RemovesItsOwnTemporariesOnceAMinuteOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    const QString outside = dir.filePath("outside");
    touch(outside);
    struct Case {
        const char* name;
        int ageSeconds;
        bool removed;
        enum { File, Link, Folder } kind = File;
    };
    const Case cases[] = {
        {"defaults.json.a1B2c3", 120, true},
        {"defaults.json.ZZZZZZ", 61, true},
        {"defaults.json.q9W8e7", 30, false},      // a write still under way
        {"other.json.a1B2c3", 120, false},        // another file's
        {"defaults.json.a1B2c", 120, false},      // not the temporary's shape
        {"defaults.json.a1B2c3d", 120, false},
        {"defaults.json.a1-2c3", 120, false},
        {"xdefaults.json.a1B2c3", 120, false},
        {"defaults.json.l1n2k3", 120, false, Case::Link},
        {"defaults.json.d1r2e3", 120, false, Case::Folder},
    };
    for (const Case& c : cases) {
        const QString at = dir.filePath(QString::fromLatin1(c.name));
        if (c.kind == Case::Link)
            ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(at).constData()), 0);
        else if (c.kind == Case::Folder)
            ASSERT_TRUE(QDir().mkdir(at));
        else
            touch(at);
        age(at, c.ageSeconds);
    }
    age(outside, 120);

    ASSERT_TRUE(SafeFile::write(path, "new").ok());
    for (const Case& c : cases) {
        struct stat info {};
        const bool present = ::lstat(QFile::encodeName(dir.filePath(QString::fromLatin1(c.name))).constData(), &info) == 0;
        EXPECT_EQ(present, !c.removed) << c.name;
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(fileContents(path), "new");
}

TEST(SafeFile, Write_KilledWritesLeaveNothingOnceTheNextWriteRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    const QByteArray big(4 * 1024 * 1024, 'x');
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                SafeFile::write(path, big);
        }
        ::usleep(20'000 + 7'000 * round);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    // A minute on, the next write finds what the killed ones left.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        age(dir.filePath(name), 120);
    ASSERT_TRUE(SafeFile::write(path, "last").ok());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.json"});
    EXPECT_EQ(fileContents(path), "last");
}
