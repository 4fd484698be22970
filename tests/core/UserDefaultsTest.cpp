#include "core/UserDefaults.h"

#include "TinyDisk.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <limits>

using namespace corvel;

namespace {

struct DefaultsFile {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

TEST(UserDefaults, TypedValues_RoundTripThroughTheFile)
{
    DefaultsFile f;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'767'225'600'123, Qt::UTC);
    {
        UserDefaults d(f.path());
        d.setBool(QStringLiteral("b"), true);
        d.setInteger(QStringLiteral("i"), 9'007'199'254'740'993LL); // beyond double precision
        d.setDouble(QStringLiteral("x"), 2.5);
        d.setText(QStringLiteral("t"), QStringLiteral("한국어 텍스트"));
        d.setDate(QStringLiteral("d"), when);
        d.setTextList(QStringLiteral("l"), {QStringLiteral("a"), QStringLiteral("나")});
        d.setDictionary(QStringLiteral("m"), {{QStringLiteral("k"), 1}});
    }
    UserDefaults d(f.path());
    EXPECT_EQ(d.boolValue(QStringLiteral("b")), true);
    EXPECT_EQ(d.integer(QStringLiteral("i")), 9'007'199'254'740'993LL);
    EXPECT_EQ(d.doubleValue(QStringLiteral("x")), 2.5);
    EXPECT_EQ(d.text(QStringLiteral("t")), QStringLiteral("한국어 텍스트"));
    EXPECT_EQ(d.date(QStringLiteral("d")), when);
    EXPECT_EQ(d.textList(QStringLiteral("l")), (QStringList{QStringLiteral("a"), QStringLiteral("나")}));
    EXPECT_EQ(d.dictionary(QStringLiteral("m"))->value(QStringLiteral("k")).toInt(), 1);
    EXPECT_TRUE(d.corruptBackupPath().isEmpty());
}

TEST(UserDefaults, Reads_TellAbsentFromAnotherType)
{
    UserDefaults d;
    d.setText(QStringLiteral("k"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(d.kind(QStringLiteral("k")), UserDefaults::Kind::Text);
    EXPECT_EQ(d.kind(QStringLiteral("missing")), UserDefaults::Kind::Absent);
    EXPECT_FALSE(d.date(QStringLiteral("k")).has_value());
    EXPECT_FALSE(d.textList(QStringLiteral("k")).has_value());
    EXPECT_FALSE(d.boolValue(QStringLiteral("missing")).has_value());

    d.setInteger(QStringLiteral("n"), 3);
    EXPECT_EQ(d.doubleValue(QStringLiteral("n")), 3.0);
    EXPECT_FALSE(d.text(QStringLiteral("n")).has_value());

    d.remove(QStringLiteral("k"));
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
}

TEST(UserDefaults, CorruptFile_ReadsAsEmptyAndIsKeptAside)
{
    for (const QByteArray& garbage : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray("")}) {
        DefaultsFile f;
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();

        UserDefaults d(f.path());
        EXPECT_TRUE(d.keys().isEmpty()) << garbage.constData();
        ASSERT_FALSE(d.corruptBackupPath().isEmpty());
        QFile kept(d.corruptBackupPath());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), garbage);

        d.setBool(QStringLiteral("after"), true);
        EXPECT_EQ(UserDefaults(f.path()).boolValue(QStringLiteral("after")), true);
    }
}

TEST(UserDefaults, Changed_EmittedOnlyOnARealChange)
{
    UserDefaults d;
    int changes = 0;
    QObject::connect(&d, &UserDefaults::changed, [&](const QString&) { ++changes; });
    d.setText(QStringLiteral("k"), QStringLiteral("a"));
    d.setText(QStringLiteral("k"), QStringLiteral("a"));
    d.setText(QStringLiteral("k"), QStringLiteral("b"));
    d.remove(QStringLiteral("absent"));
    EXPECT_EQ(changes, 2);
}

// Whatever a caller stores, the file it leaves reads back: one odd value must not make the next
// start throw every other setting away as a corrupt file.
TEST(UserDefaults, OddValues_ReadBackWithoutLosingTheOthers)
{
    DefaultsFile f;
    {
        UserDefaults d(f.path());
        d.setText(QStringLiteral("focus.deviceId.fallback"), QStringLiteral("mac-0123456789abcdef"));
        d.setDouble(QStringLiteral("nan"), std::nan(""));
        d.setDouble(QStringLiteral("up"), std::numeric_limits<double>::infinity());
        d.setDouble(QStringLiteral("down"), -std::numeric_limits<double>::infinity());
        d.setDate(QStringLiteral("never"), QDateTime());
    }
    UserDefaults d(f.path());
    EXPECT_TRUE(d.corruptBackupPath().isEmpty());
    EXPECT_EQ(d.text(QStringLiteral("focus.deviceId.fallback")), QStringLiteral("mac-0123456789abcdef"));
    ASSERT_TRUE(d.doubleValue(QStringLiteral("nan")));
    EXPECT_TRUE(std::isnan(*d.doubleValue(QStringLiteral("nan"))));
    EXPECT_EQ(d.doubleValue(QStringLiteral("up")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.doubleValue(QStringLiteral("down")), -std::numeric_limits<double>::infinity());
    ASSERT_EQ(d.kind(QStringLiteral("never")), UserDefaults::Kind::Date);
    EXPECT_FALSE(d.date(QStringLiteral("never"))->isValid());
}

// A full disk once emptied the file and still answered success: every setting was gone at the
// next start.
TEST(UserDefaults, FullDisk_KeepsTheFileAndReportsTheFailure)
{
    TinyDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString path = disk.filePath(QStringLiteral("defaults.json"));
    UserDefaults d(path);
    d.setText(QStringLiteral("focus.deviceId.fallback"), QStringLiteral("mac-0123456789abcdef"));
    const QByteArray saved = contents(path);
    ASSERT_FALSE(saved.isEmpty());
    disk.fill();

    QStringList reported;
    QObject::connect(&d, &UserDefaults::saveFailed, [&](const QString& message) { reported << message; });
    d.setText(QStringLiteral("big"), QString(4096, QLatin1Char('x')));
    EXPECT_EQ(contents(path), saved);
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(d.lastSaveError().startsWith(QStringLiteral("설정을 저장하지 못했어요"))) << d.lastSaveError().toStdString();
    EXPECT_EQ(UserDefaults(path).text(QStringLiteral("focus.deviceId.fallback")), QStringLiteral("mac-0123456789abcdef"));
}

TEST(UserDefaults, FailedSave_KeepsTheOldFileUntilTheNextChangeSucceeds)
{
    DefaultsFile f;
    UserDefaults d(f.path());
    d.setInteger(QStringLiteral("a"), 1);
    const QByteArray saved = contents(f.path());

    SafeFile::failNextWriteForTesting(SafeFileResult::Step::Write, ENOSPC);
    d.setInteger(QStringLiteral("b"), 2);
    EXPECT_EQ(contents(f.path()), saved);
    EXPECT_FALSE(d.lastSaveError().isEmpty());
    EXPECT_EQ(d.integer(QStringLiteral("b")), 2); // still in memory

    d.setInteger(QStringLiteral("c"), 3);
    EXPECT_TRUE(d.lastSaveError().isEmpty());
    UserDefaults reread(f.path());
    EXPECT_EQ(reread.integer(QStringLiteral("b")), 2);
    EXPECT_EQ(reread.integer(QStringLiteral("c")), 3);
}

TEST(UserDefaults, FolderWhereTheFileShouldBe_IsReported)
{
    DefaultsFile f;
    ASSERT_TRUE(QDir().mkpath(f.path()));
    const QString said = QStringLiteral("설정을 저장하지 못했어요. 설정 파일 자리에 폴더가 있어요 (%1)").arg(f.path());
    UserDefaults d(f.path());
    // Known from the start, before anything is set.
    EXPECT_EQ(d.lastSaveError(), said);
    d.setBool(QStringLiteral("k"), true);
    EXPECT_EQ(d.lastSaveError(), said);
    EXPECT_TRUE(QFileInfo(f.path()).isDir());
}

// Entries this version cannot read (a kind a newer version writes, an integer written as a JSON
// number) cost only themselves, and go back into the file unchanged.
TEST(UserDefaults, UnreadableEntries_AreSkippedAndKeptOnTheNextWrite)
{
    DefaultsFile f;
    writeRaw(f.path(), R"({"alien":{"t":"alien","v":[1,{"x":2}]},"num":{"t":"int","v":5},)"
                       R"("bare":7,"lastCompressedAt":{"t":"date","v":"2026-03-01T00:00:00.000Z"}})");
    {
        UserDefaults d(f.path());
        EXPECT_TRUE(d.corruptBackupPath().isEmpty());
        EXPECT_EQ(d.kind(QStringLiteral("alien")), UserDefaults::Kind::Absent);
        EXPECT_EQ(d.kind(QStringLiteral("num")), UserDefaults::Kind::Absent);
        EXPECT_EQ(d.date(QStringLiteral("lastCompressedAt")),
                  QDateTime::fromString(QStringLiteral("2026-03-01T00:00:00.000Z"), Qt::ISODateWithMs));
        d.setBool(QStringLiteral("new"), true);
        d.setInteger(QStringLiteral("num"), 6); // set here: this version's value replaces it
    }
    const QJsonObject root = QJsonDocument::fromJson(contents(f.path())).object();
    EXPECT_EQ(root.value(QStringLiteral("alien")).toObject(),
              QJsonDocument::fromJson(R"({"t":"alien","v":[1,{"x":2}]})").object());
    EXPECT_EQ(root.value(QStringLiteral("bare")).toInt(), 7);
    UserDefaults d(f.path());
    EXPECT_EQ(d.integer(QStringLiteral("num")), 6);
    EXPECT_EQ(d.boolValue(QStringLiteral("new")), true);

    d.remove(QStringLiteral("alien"));
    EXPECT_FALSE(QJsonDocument::fromJson(contents(f.path())).object().contains(QStringLiteral("alien")));
}

TEST(UserDefaults, File_IsOwnerOnlyInAnOwnerOnlyFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CorvelFocus/defaults.json"));
    UserDefaults(path).setBool(QStringLiteral("k"), true);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700);

    // A file and folder an older version left open are closed at the next start.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755), 0);
    UserDefaults reopened(path);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700);
}
