#include "platform/WorkContextReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// A fake home with the agent's project folder; transcripts are dated relative to `now`.
class WorkContextTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QDateTime now = QDateTime::currentDateTimeUtc();

    QString projects() const { return WorkContextReader::claudeProjectsFolder(home.path()); }

    void transcript(const QString& project, const QString& file, qint64 secondsAgo)
    {
        QDir().mkpath(projects() + QLatin1Char('/') + project);
        QFile f(projects() + QLatin1Char('/') + project + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}\n");
        f.flush(); // a later flush would date the file now
        f.setFileTime(now.addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    }
    // The folder name the agent gives a working folder.
    static QString encoded(const QString& path) { return QString(path).replace(QLatin1Char('/'), QLatin1Char('-')); }
};

} // namespace

TEST_F(WorkContextTest, NewestRecentProjectWins_OldOnesIgnored)
{
    const QString a = home.filePath(QStringLiteral("work/alpha"));
    const QString b = home.filePath(QStringLiteral("work/beta"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    transcript(encoded(a), QStringLiteral("s.jsonl"), 200);
    transcript(encoded(b), QStringLiteral("s.jsonl"), 10);
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), QStringLiteral("claude:") + b);
}

TEST_F(WorkContextTest, OnlyProjectOlderThan300Seconds_Ignored)
{
    const QString a = home.filePath(QStringLiteral("work/alpha"));
    QDir().mkpath(a);
    transcript(encoded(a), QStringLiteral("s.jsonl"), 301);
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), std::nullopt);
    transcript(encoded(a), QStringLiteral("t.jsonl"), 300);
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), QStringLiteral("claude:") + a);
}

TEST_F(WorkContextTest, OnlyLowerCaseJsonlCounts)
{
    transcript(QStringLiteral("-tmp-x"), QStringLiteral("a.json"), 5);
    transcript(QStringLiteral("-tmp-x"), QStringLiteral("b.JSONL"), 5);
    EXPECT_EQ(WorkContextReader::newestTranscriptDate(projects() + QStringLiteral("/-tmp-x")), std::nullopt);
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), std::nullopt);
}

TEST_F(WorkContextTest, NoProjectsFolder_None)
{
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), std::nullopt);
}

TEST_F(WorkContextTest, DashedFolderNames_RebuiltFromExistingFolders)
{
    // my-app has a dash of its own: plain replacement gives .../my/app, which does not exist.
    const QString app = home.filePath(QStringLiteral("me/my-app"));
    QDir().mkpath(app);
    transcript(encoded(app), QStringLiteral("t.jsonl"), 1);
    EXPECT_EQ(WorkContextReader::claudeProjectContext(now, home.path()), QStringLiteral("claude:") + app);

    // Deleted since: the longest existing leading folder.
    EXPECT_EQ(WorkContextReader::decodeProjectPath(encoded(home.filePath(QStringLiteral("gone-folder/deeper")))),
              QDir(home.path()).absolutePath());
    EXPECT_EQ(WorkContextReader::decodeProjectPath(QStringLiteral("-corvel-nothing-here")), std::nullopt);
}

TEST_F(WorkContextTest, ProviderChosenByIdentifierPrefix)
{
    // Any other identifier answers none without looking at the disk; the agent's ids reach the
    // provider whatever their case (no projects folder in the real home is needed for none).
    EXPECT_EQ(WorkContextReader::context(std::nullopt), std::nullopt);
    EXPECT_EQ(WorkContextReader::context(QString()), std::nullopt);
    EXPECT_EQ(WorkContextReader::context(QStringLiteral("org.gnome.TextEditor")), std::nullopt);
    int selected = 0;
    for (const auto& provider : WorkContextReader::providers())
        for (const char* id : {"com.anthropic.claudefordesktop", "COM.ANTHROPIC.CLAUDE", "claude-desktop", "Claude"})
            for (const auto& prefix : provider.bundleIdPrefixes)
                if (QString::fromLatin1(id).toLower().startsWith(prefix)) {
                    ++selected;
                    break;
                }
    EXPECT_EQ(selected, 4);
}
