#include "widget/exchange/WidgetFiles.h"

#include "WidgetFolderFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvel;
using corvel::test::WidgetFolderTest;

namespace {

WidgetRequest request(const char* id, double createdAt, WidgetRequestAction action = WidgetRequestAction::complete)
{
    return {QUuid::fromString(QLatin1String(id)), QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7")),
            QDateTime::fromMSecsSinceEpoch(qint64(createdAt * 1000), Qt::UTC), 0, action};
}

int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

constexpr const char* fileIdA = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* fileIdB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* idC = "16fd2706-8baf-433b-82eb-8c7fada847da";

} // namespace

TEST_F(WidgetFolderTest, Container_IsCreatedPrivate_AndAWiderOneIsNarrowed)
{
    const WidgetFiles f = files();
    EXPECT_EQ(f.container(), containerPath());
    EXPECT_EQ(modeOf(containerPath()), 0700);
    EXPECT_FALSE(QFileInfo::exists(f.root())) << "nothing below the container until needed";

    ASSERT_EQ(::chmod(QFile::encodeName(containerPath()).constData(), 0755), 0);
    files();
    EXPECT_EQ(modeOf(containerPath()), 0700);
}

TEST_F(WidgetFolderTest, Container_BlockedByAFile_NoFilesAndNothingWritten)
{
    writeFile(containerPath(), "not a folder");
    EXPECT_FALSE(WidgetFiles::locate());
    EXPECT_EQ(entries(dataHome()), QStringList{QStringLiteral("K3WQ8ZR5LD.com.corvel.focus")});
    QFile f(containerPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a folder"));
}

TEST_F(WidgetFolderTest, Listing_MissingFolderIsEmpty_OneEnsureMakesBothFoldersPrivate)
{
    const WidgetFiles f = files();
    EXPECT_TRUE(f.listRequests().requests.isEmpty());
    EXPECT_TRUE(f.listRequests().rejected.isEmpty());
    ASSERT_TRUE(f.ensureRequestsDirectory().ok());
    EXPECT_EQ(modeOf(f.root()), 0700);
    EXPECT_EQ(modeOf(f.requestsPath()), 0700);
    EXPECT_TRUE(f.ensureRequestsDirectory().ok()) << "succeeds when it exists";
}

TEST_F(WidgetFolderTest, Listing_SortsByCreatedAt_EqualTimesKeepFolderOrder)
{
    const WidgetFiles f = files();
    ASSERT_TRUE(f.writeRequest(request(fileIdA, 2)).ok());
    ASSERT_TRUE(f.writeRequest(request(fileIdB, 1.5)).ok());
    ASSERT_TRUE(f.writeRequest(request(idC, 2)).ok());
    EXPECT_EQ(modeOf(f.requestsPath() + u'/' + request(fileIdA, 2).fileName()), 0600);

    const WidgetRequestListing listing = f.listRequests();
    ASSERT_EQ(listing.requests.size(), 3);
    EXPECT_EQ(listing.requests[0].request, request(fileIdB, 1.5));
    EXPECT_EQ(listing.requests[0].path, f.requestsPath() + QStringLiteral("/7C9E6679-7425-40DE-944B-E07FC1F90AE7.json"));

    // The two requests of 2 s come in the order the folder hands out its entries.
    QStringList folderOrder;
    DIR* dir = ::opendir(QFile::encodeName(f.requestsPath()).constData());
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QString::fromLatin1(e->d_name);
        if (name != request(fileIdB, 0).fileName() && WidgetFiles::isRequestFileName(name))
            folderOrder << name;
    }
    ::closedir(dir);
    EXPECT_EQ(QFileInfo(listing.requests[1].path).fileName(), folderOrder[0]);
    EXPECT_EQ(QFileInfo(listing.requests[2].path).fileName(), folderOrder[1]);
    EXPECT_TRUE(listing.rejected.isEmpty());
}

TEST_F(WidgetFolderTest, Listing_HostileEntries_AreRejectedOrLeftAlone)
{
    const WidgetFiles f = files();
    ASSERT_TRUE(f.ensureRequestsDirectory().ok());
    const QString dir = f.requestsPath();
    auto named = [&](const char* id) { return dir + u'/' + request(id, 0).fileName(); };
    const QByteArray good = request(fileIdA, 1).toBytes();

    // Under request names: all rejected.
    const QStringList hostileIds = {
        QStringLiteral("00000000-0000-4000-8000-000000000001"), QStringLiteral("00000000-0000-4000-8000-000000000002"),
        QStringLiteral("00000000-0000-4000-8000-000000000003"), QStringLiteral("00000000-0000-4000-8000-000000000004"),
        QStringLiteral("00000000-0000-4000-8000-000000000005"), QStringLiteral("00000000-0000-4000-8000-000000000006"),
        QStringLiteral("00000000-0000-4000-8000-000000000007"), QStringLiteral("00000000-0000-4000-8000-000000000008"),
        QStringLiteral("00000000-0000-4000-8000-000000000009"), QStringLiteral("00000000-0000-4000-8000-00000000000A"),
    };
    auto at = [&](int i) { return dir + u'/' + hostileIds[i] + QStringLiteral(".json"); };
    writeFile(at(0), QByteArray(5 * 1024 * 1024, ' ')); // 5 MB
    writeFile(at(1), good.left(good.size() - 3));         // truncated
    writeFile(at(2), "[" + good + "]");                   // top-level array
    writeFile(at(3), good.left(good.size() - 1) + ",\"note\":\"\xff\xfe\"}"); // invalid UTF-8
    writeFile(at(4), QByteArray(2000, '[') + QByteArray(2000, ']')); // deeper than the parser goes
    writeFile(at(5), good);                                            // id is not the name
    writeFile(at(6), QByteArray(good).replace("7C9E6679-7425-40DE-944B-E07FC1F90AE7", "../../x")
                         .replace("0F8FAD5B-D9CB-469F-A165-70867728950E", "00000000-0000-4000-8000-000000000007"));
    const QString outside = dataHome() + QStringLiteral("/outside.json");
    writeFile(outside, request(fileIdA, 1).toBytes());
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(at(7)).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(8)).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(at(9)));

    // Not ours: never read, left alone.
    const QStringList foreign = {QStringLiteral("a.json"), QStringLiteral(".x.json"),
                                 request(fileIdB, 0).fileName().replace(QStringLiteral(".json"), QStringLiteral(".JSON")),
                                 QString::fromLatin1(idC) + QStringLiteral(".json"),
                                 request(fileIdB, 0).fileName() + QStringLiteral(".a1B2c3")}; // a safe-write temporary
    for (const QString& name : foreign)
        writeFile(dir + u'/' + name, request(fileIdB, 1).toBytes());
    {
        QSaveFile pending(named(fileIdB)); // an unfinished write leaves only its temporary name
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write(request(fileIdB, 1).toBytes());
        pending.flush();
        ASSERT_TRUE(f.writeRequest(request(idC, 3)).ok());

        const WidgetRequestListing listing = f.listRequests();
        ASSERT_EQ(listing.requests.size(), 1);
        EXPECT_EQ(listing.requests[0].request, request(idC, 3));
        QStringList rejected;
        for (const auto& r : listing.rejected)
            rejected << QFileInfo(r.path).fileName();
        rejected.sort();
        QStringList expected;
        for (int i = 0; i < hostileIds.size(); ++i)
            expected << QFileInfo(at(i)).fileName();
        EXPECT_EQ(rejected, expected);
        pending.cancelWriting();
    }

    // Listing changed nothing; the app's removal then takes the rejected files (the link, not
    // its target) and leaves the folder and foreign names.
    const QStringList before = entries(dir);
    EXPECT_EQ(before.size(), hostileIds.size() + foreign.size() + 1);
    f.removeRejected(f.listRequests().rejected);
    QStringList after = entries(dir);
    after.sort();
    QStringList expectedAfter = foreign;
    expectedAfter << QFileInfo(at(9)).fileName() << request(idC, 0).fileName();
    expectedAfter.sort();
    EXPECT_EQ(after, expectedAfter);
    EXPECT_TRUE(QFileInfo(outside).isFile());
    EXPECT_TRUE(QFileInfo(at(9)).isDir());
}

TEST_F(WidgetFolderTest, Listing_StopsAtAThousandEntries)
{
    const WidgetFiles f = files();
    ASSERT_TRUE(f.ensureRequestsDirectory().ok());
    for (int i = 0; i < 1005; ++i) {
        WidgetRequest r = request(fileIdA, i);
        r.id = QUuid::createUuid();
        writeFile(f.requestsPath() + u'/' + r.fileName(), r.toBytes());
    }
    EXPECT_EQ(f.listRequests().requests.size(), 1000);
}

TEST_F(WidgetFolderTest, Remove_TakesTheListedPath_NotTheNameOfTheId)
{
    const WidgetFiles f = files();
    ASSERT_TRUE(f.writeRequest(request(fileIdA, 1)).ok());
    ASSERT_TRUE(f.writeRequest(request(fileIdB, 2)).ok());
    // A file under B's name holding A's id is rejected; removing it leaves A's own request.
    const QString misnamed = f.requestsPath() + u'/' + request(idC, 0).fileName();
    writeFile(misnamed, request(fileIdA, 1).toBytes());

    const WidgetRequestListing listing = f.listRequests();
    ASSERT_EQ(listing.requests.size(), 2);
    ASSERT_EQ(listing.rejected.size(), 1);
    f.removeRejected(listing.rejected);
    EXPECT_FALSE(QFileInfo::exists(misnamed));
    EXPECT_EQ(f.listRequests().requests.size(), 2);

    EXPECT_TRUE(f.removeRequestFile(listing.requests[0].path));
    EXPECT_EQ(f.listRequests().requests.size(), 1);
    // Nothing outside the folder, and nothing but request names.
    EXPECT_FALSE(f.removeRequestFile(f.snapshotPath()));
    EXPECT_FALSE(f.removeRequestFile(f.requestsPath()));
    EXPECT_FALSE(f.removeRequestFile(f.requestsPath() + QStringLiteral("/../") + request(fileIdB, 0).fileName()));

    f.deleteRequests();
    EXPECT_TRUE(f.listRequests().requests.isEmpty());
    EXPECT_TRUE(QFileInfo(f.requestsPath()).isDir());
}

TEST_F(WidgetFolderTest, Snapshot_WrittenPrivate_ReadStrictlyAndBounded)
{
    const WidgetFiles f = files();
    EXPECT_FALSE(f.readSnapshot());
    WidgetSnapshot s;
    s.generatedAt = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);
    s.focusLoaded = true;
    ASSERT_TRUE(f.writeSnapshot(s).ok());
    EXPECT_EQ(modeOf(f.snapshotPath()), 0600);
    EXPECT_EQ(f.readSnapshot(), s);
    EXPECT_EQ(entries(f.root()), (QStringList{QStringLiteral("requests"), QStringLiteral("snapshot.json")}));

    WidgetSnapshot next = s;
    next.isSignedIn = true;
    SafeFile::failNextWriteForTesting(SafeFileResult::Step::Sync, EIO);
    EXPECT_FALSE(f.writeSnapshot(next).ok());
    EXPECT_EQ(f.readSnapshot(), s) << "a failed write keeps the old file";
    EXPECT_EQ(entries(f.root()).size(), 2) << "and leaves no temporary behind";

    writeFile(f.snapshotPath(), s.toBytes() + QByteArray(WidgetFiles::snapshotSizeLimit, ' '));
    EXPECT_FALSE(f.readSnapshot());
    writeFile(f.snapshotPath(), "{\"generatedAt\":");
    EXPECT_FALSE(f.readSnapshot());
    QFile::remove(f.snapshotPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.snapshotPath()).constData(), 0600), 0);
    EXPECT_FALSE(f.readSnapshot()) << "a FIFO neither blocks nor reads";
}
