#include "WidgetFolderFixture.h"

#include "core/Clock.h"
#include "core/UuidText.h"
#include "widget/bridge/WidgetRequestJournal.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetJournal : public WidgetFolderTest {
protected:
    void SetUp() override
    {
        WidgetFolderTest::SetUp();
        ASSERT_TRUE(files().ensureRequestsDirectory().ok());
        path = files().root() + QStringLiteral("/carried-out.log");
        formerPath = files().root() + QStringLiteral("/carried-out.json");
    }

    static QList<QUuid> freshIds(int count)
    {
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i)
            ids.append(QUuid::createUuid());
        return ids;
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString path;
    QString formerPath;
    ManualClock clock;
};

} // namespace

TEST_F(WidgetJournal, KeptAcrossRuns_EachRecordAppendsALine)
{
    const QUuid early = QUuid::createUuid();
    const QUuid late = QUuid::createUuid();
    {
        WidgetRequestJournal journal(path, clock);
        EXPECT_FALSE(journal.contains(early));
        EXPECT_TRUE(journal.record({early}));
        clock.advance(WidgetRequestJournal::keepSeconds);
        EXPECT_TRUE(journal.record({late}));
        EXPECT_EQ(journal.lines(), 2);
    }
    EXPECT_EQ(fileBytes().count('\n'), 2);
    // A later run reads what the earlier one carried out.
    WidgetRequestJournal next(path, clock);
    EXPECT_TRUE(next.contains(early));
    EXPECT_TRUE(next.contains(late));
}

// The log grows by appends only; once full it is rewritten with what is kept: a week's ids, and
// no more than the limit, the newest.
TEST_F(WidgetJournal, RewrittenWhenFull_WithTheLastWeekAndTheNewestIdsOnly)
{
    const QUuid old = QUuid::createUuid();
    {
        WidgetRequestJournal journal(path, clock);
        ASSERT_TRUE(journal.record({old}));
        ASSERT_TRUE(journal.record(freshIds(WidgetRequestJournal::compactionLines - 1)));
        EXPECT_EQ(journal.lines(), WidgetRequestJournal::compactionLines);

        // More than a week later everything on file is too old: the rewrite keeps the new one.
        clock.advance(WidgetRequestJournal::keepSeconds + 1);
        const QUuid fresh = QUuid::createUuid();
        ASSERT_TRUE(journal.record({fresh}));
        EXPECT_EQ(journal.lines(), 1);
        EXPECT_FALSE(journal.contains(old));
        EXPECT_EQ(fileBytes(), canonicalUuidText(fresh).toLatin1() + ' ' + QByteArray::number(clock.now().toSecsSinceEpoch()) + '\n');
    }

    // Within the week but past the limit: the newest stay, exactly as many as the limit.
    WidgetRequestJournal journal(path, clock);
    ASSERT_TRUE(journal.record(freshIds(WidgetRequestJournal::compactionLines - WidgetRequestJournal::sizeLimit)));
    clock.advance(1);
    const QList<QUuid> newest = freshIds(WidgetRequestJournal::sizeLimit);
    ASSERT_TRUE(journal.record(newest));
    EXPECT_EQ(journal.lines(), WidgetRequestJournal::sizeLimit);
    WidgetRequestJournal next(path, clock);
    EXPECT_TRUE(std::all_of(newest.begin(), newest.end(), [&](const QUuid& id) { return next.contains(id); }));
}

TEST_F(WidgetJournal, DamagedCutShortOrLinkedFile_KeepsWhatItCanAndIsReplaced)
{
    const QUuid kept = QUuid::createUuid();
    const QByteArray keptLine = canonicalUuidText(kept).toLatin1() + ' ' + QByteArray::number(clock.now().toSecsSinceEpoch()) + '\n';
    const struct {
        const char* name;
        QByteArray bytes;
        bool keeps;
    } cases[] = {
        {"not a log", QByteArray("{\"x\":\"y\"}"), false},
        {"a line that is no entry", "no entry here\n" + keptLine, true},
        // Killed in the middle of an append: the next append must not run on from it.
        {"cut short", keptLine + canonicalUuidText(QUuid::createUuid()).toLatin1().left(20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.bytes);
        WidgetRequestJournal journal(path, clock);
        EXPECT_EQ(journal.contains(kept), c.keeps);
        const QUuid id = QUuid::createUuid();
        EXPECT_TRUE(journal.record({id}));
        EXPECT_TRUE(fileBytes().endsWith('\n'));
        WidgetRequestJournal next(path, clock);
        EXPECT_TRUE(next.contains(id));
        EXPECT_EQ(next.contains(kept), c.keeps);
    }

    // A link in its place is not followed, and not written through.
    QFile::remove(path);
    const QString elsewhere = dataHome() + QStringLiteral("/elsewhere.log");
    writeFile(elsewhere, keptLine);
    ASSERT_TRUE(QFile::link(elsewhere, path));
    WidgetRequestJournal linked(path, clock);
    EXPECT_FALSE(linked.contains(kept));
    EXPECT_TRUE(linked.record({QUuid::createUuid()}));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), keptLine);
}

// Earlier versions kept the journal as one JSON object, rewritten whole.
TEST_F(WidgetJournal, FormerWholeFileJournal_IsReadAndMovedIntoTheLog)
{
    const QUuid id = QUuid::createUuid();
    writeFile(formerPath, "{\"" + canonicalUuidText(id).toLatin1() + "\":\"2026-01-01T00:00:00.000Z\"}");
    clock.set(QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC));
    {
        WidgetRequestJournal journal(path, clock, formerPath);
        EXPECT_TRUE(journal.contains(id));
        EXPECT_TRUE(journal.record({QUuid::createUuid()}));
    }
    EXPECT_FALSE(QFile::exists(formerPath));
    EXPECT_TRUE(WidgetRequestJournal(path, clock, formerPath).contains(id));
}
