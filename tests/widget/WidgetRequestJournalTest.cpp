#include "WidgetFolderFixture.h"

#include "core/Clock.h"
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
        path = files().root() + QStringLiteral("/carried-out.json");
    }

    QString path;
    ManualClock clock;
};

} // namespace

TEST_F(WidgetJournal, KeptAcrossRunsForAWeek)
{
    const QUuid early = QUuid::createUuid();
    const QUuid late = QUuid::createUuid();
    {
        WidgetRequestJournal journal(path, clock);
        EXPECT_FALSE(journal.contains(early));
        EXPECT_TRUE(journal.record({early}));
        clock.advance(WidgetRequestJournal::keepSeconds);
        EXPECT_TRUE(journal.record({late}));
    }
    // A later run reads what the earlier one carried out.
    WidgetRequestJournal next(path, clock);
    EXPECT_TRUE(next.contains(early));
    EXPECT_TRUE(next.contains(late));

    // Older than a week: gone with the next entry, and from the file too.
    clock.advance(1);
    EXPECT_TRUE(next.record({QUuid::createUuid()}));
    EXPECT_FALSE(next.contains(early));
    EXPECT_FALSE(WidgetRequestJournal(path, clock).contains(early));
    EXPECT_TRUE(WidgetRequestJournal(path, clock).contains(late));
}

TEST_F(WidgetJournal, DamagedOrLinkedFile_CountsAsEmptyAndIsReplaced)
{
    const QUuid id = QUuid::createUuid();
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray(R"({"x":"y"})")}) {
        writeFile(path, bytes);
        WidgetRequestJournal journal(path, clock);
        EXPECT_FALSE(journal.contains(id));
        EXPECT_TRUE(journal.record({id}));
        EXPECT_TRUE(WidgetRequestJournal(path, clock).contains(id));
    }
    // A link in its place is not followed.
    QFile::remove(path);
    const QString elsewhere = dataHome() + QStringLiteral("/elsewhere.json");
    writeFile(elsewhere, QByteArray("{\"") + id.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\":\"2026-01-01T00:00:00.000Z\"}");
    ASSERT_TRUE(QFile::link(elsewhere, path));
    EXPECT_FALSE(WidgetRequestJournal(path, clock).contains(id));
}
