#include "projects/BoardColumn.h"
#include "projects/BoardProject.h"

#include "ScopedTimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QTimeZone losAngeles("America/Los_Angeles");
const QTimeZone kSeoul("Asia/Seoul");

QDateTime boardUtc(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

BoardProject project(const QString& name, ProjectStage stage = ProjectStage::Go,
                     ProjectPriority priority = ProjectPriority::Focus, qint64 sortOrder = 0)
{
    BoardProject p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.colorHex = QStringLiteral("#4E7CFF");
    p.stage = stage;
    p.priority = priority;
    p.sortOrder = sortOrder;
    return p;
}

QStringList names(const BoardColumn& column)
{
    QStringList out;
    for (const BoardProject& p : column.projects)
        out << p.name;
    return out;
}

class BoardRecords : public ::testing::Test {
protected:
    test::ScopedTimeZone tz{"America/Los_Angeles"};
    // Saturday 29 March 2025, 12:00 in Los Angeles.
    QDateTime now = QDateTime(QDate(2025, 3, 29), QTime(12, 0), losAngeles);
};

} // namespace

TEST_F(BoardRecords, Columns_NoProjects_FourEmptyColumnsInOrder)
{
    const QList<BoardColumn> columns = BoardColumn::columns({}, now, losAngeles);
    ASSERT_EQ(columns.size(), 4);
    const QStringList titles{"집중", "보통", "나중에", "멈췄거나 그만둔 것"};
    const QStringList ids{"priority:focus", "priority:normal", "priority:later", "parked"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].title, titles[i]);
        EXPECT_EQ(columns[i].id(), ids[i]);
        EXPECT_TRUE(columns[i].projects.isEmpty());
        EXPECT_EQ(BoardColumn::Kind::fromId(ids[i]), columns[i].kind);
    }
    EXPECT_TRUE(columns[3].kind.parked);
    EXPECT_FALSE(BoardColumn::Kind::fromId(u"priority:urgent"));
    EXPECT_FALSE(BoardColumn::Kind::fromId(u"Parked"));
}

TEST_F(BoardRecords, Columns_RestProjectsInNoColumnWhateverTheStage)
{
    QList<BoardProject> projects;
    for (ProjectStage stage : allProjectStages) {
        for (const char* name : {"휴식", "휴식 시간", "점심 휴식 중", "오후휴식"})
            projects.append(project(QString::fromUtf8(name), stage));
    }
    projects.append(project(QStringLiteral("휴 식")));
    const QList<BoardColumn> columns = BoardColumn::columns(projects, now, losAngeles);
    EXPECT_EQ(names(columns[0]), QStringList{"휴 식"});
    EXPECT_TRUE(columns[1].projects.isEmpty());
    EXPECT_TRUE(columns[2].projects.isEmpty());
    EXPECT_TRUE(columns[3].projects.isEmpty());
}

TEST_F(BoardRecords, Columns_StaleAfterFreshEvenWithLowerSortOrder)
{
    BoardProject stale = project("stale", ProjectStage::Go, ProjectPriority::Focus, 0);
    stale.lastActiveOn = now.addDays(-28);
    BoardProject fresh = project("fresh", ProjectStage::Go, ProjectPriority::Focus, 5);
    fresh.lastActiveOn = now.addDays(-27);
    BoardProject idle = project("idle", ProjectStage::Go, ProjectPriority::Focus, 1);
    idle.tracked = false;
    idle.lastActiveOn = now.addDays(-365);
    BoardProject never = project("never", ProjectStage::Go, ProjectPriority::Focus, 9);

    EXPECT_TRUE(stale.isStale(now, losAngeles));
    EXPECT_FALSE(fresh.isStale(now, losAngeles));
    EXPECT_FALSE(idle.isStale(now, losAngeles));
    EXPECT_FALSE(never.isStale(now, losAngeles));

    const QList<BoardColumn> columns = BoardColumn::columns({stale, fresh, idle, never}, now, losAngeles);
    EXPECT_EQ(names(columns[0]), (QStringList{"idle", "fresh", "never", "stale"}));
}

TEST_F(BoardRecords, Columns_EqualSortOrdersByName_EqualNamesKeepInputOrder)
{
    const BoardProject b = project("B");
    const BoardProject a = project("A");
    const BoardProject same1 = project("같음", ProjectStage::Go, ProjectPriority::Normal);
    const BoardProject same2 = project("같음", ProjectStage::Go, ProjectPriority::Normal);
    const QList<BoardColumn> columns = BoardColumn::columns({b, same2, a, same1}, now, losAngeles);
    EXPECT_EQ(names(columns[0]), (QStringList{"A", "B"}));
    ASSERT_EQ(columns[1].projects.size(), 2);
    EXPECT_EQ(columns[1].projects[0].id, same2.id);
    EXPECT_EQ(columns[1].projects[1].id, same1.id);
}

TEST_F(BoardRecords, Columns_ParkedByRevisitDay_UndatedLastInInputOrder_GoLaterStaysInLater)
{
    BoardProject march5 = project("5일", ProjectStage::Hold);
    march5.revisitOn = boardUtc(2025, 3, 5);
    BoardProject undated1 = project("없음1", ProjectStage::Drop);
    BoardProject march1 = project("1일", ProjectStage::Drop);
    march1.revisitOn = boardUtc(2025, 3, 1);
    BoardProject undated2 = project("없음2", ProjectStage::Hold);
    BoardProject later = project("나중", ProjectStage::Go, ProjectPriority::Later);
    later.revisitOn = boardUtc(2025, 3, 2);

    const QList<BoardColumn> columns =
        BoardColumn::columns({march5, undated1, march1, undated2, later}, now, losAngeles);
    EXPECT_EQ(names(columns[3]), (QStringList{"1일", "5일", "없음1", "없음2"}));
    EXPECT_EQ(names(columns[2]), QStringList{"나중"});
}

TEST_F(BoardRecords, Days_OneInstantFallsOnDifferentDaysBySeoulAndLosAngeles)
{
    // 02:00 UTC is already the 10th in Seoul but still the 9th in Los Angeles.
    const QDateTime at = boardUtc(2025, 3, 10, 2);
    BoardProject older = project("older", ProjectStage::Go, ProjectPriority::Focus, 0);
    older.lastActiveOn = boardUtc(2025, 2, 10, 10); // the 10th in both zones
    const BoardProject newer = project("newer", ProjectStage::Go, ProjectPriority::Focus, 1);

    EXPECT_TRUE(older.isStale(at, kSeoul));
    EXPECT_FALSE(older.isStale(at, losAngeles));
    EXPECT_EQ(names(BoardColumn::columns({older, newer}, at, kSeoul)[0]), (QStringList{"newer", "older"}));
    EXPECT_EQ(names(BoardColumn::columns({older, newer}, at, losAngeles)[0]), (QStringList{"older", "newer"}));

    EXPECT_EQ(relativeDayLabel(boardUtc(2025, 3, 9, 10), at, kSeoul), QStringLiteral("어제"));
    EXPECT_EQ(relativeDayLabel(boardUtc(2025, 3, 9, 10), at, losAngeles), QStringLiteral("오늘"));
}

TEST_F(BoardRecords, TrendCaption_Table)
{
    struct Case {
        QList<qint64> weeks;
        bool tracked;
        std::optional<QString> caption;
    };
    const QList<Case> cases{
        {{60, 60, 90, 90}, true, "4주 5시간 · 지난 2주보다 늘었어요"},
        {{100, 100, 130, 130}, true, "4주 7시간 40분 · 지난 2주보다 늘었어요"},
        {{100, 100, 70, 70}, true, "4주 5시간 40분 · 지난 2주보다 줄었어요"},
        {{100, 100, 100, 100}, true, "4주 6시간 40분"},
        {{0, 0, 0, 40}, true, "4주 40분 · 최근에 시작했어요"},
        {{50, 10, 0, 0}, true, "4주 1시간 · 최근 2주는 안 했어요"},
        {{10, 10, 10}, true, "4주 30분"},
        {{0, 0, 0, 0}, true, "기록을 모으는 중"},
        {{}, true, "기록을 모으는 중"},
        {{60, 60, 90, 90}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        BoardProject p = project("p");
        p.weekMinutes = c.weeks;
        p.tracked = c.tracked;
        EXPECT_EQ(p.trendCaption(), c.caption) << c.weeks.size() << " weeks, tracked " << c.tracked;
    }
}

TEST_F(BoardRecords, RelativeDayLabel_Table)
{
    // 15 April 2025, 13:00 in Los Angeles; the long form is the Korean day.
    const QDateTime at = boardUtc(2025, 4, 15, 20);
    const QList<std::pair<QDateTime, QString>> cases{
        {boardUtc(2025, 4, 15, 17), "오늘"},
        {boardUtc(2025, 4, 14, 17), "어제"},
        {boardUtc(2025, 3, 17, 17), "29일 전"},
        {boardUtc(2025, 3, 16, 17), "3월 17일"},
        {boardUtc(2025, 4, 16, 17), "4월 17일"},
    };
    for (const auto& [date, label] : cases)
        EXPECT_EQ(relativeDayLabel(date, at, losAngeles), label) << date.toString(Qt::ISODate).toStdString();
}

TEST_F(BoardRecords, ReorderedIDs_Table)
{
    const BoardProject a = project("A");
    const BoardProject b = project("B");
    const BoardProject c = project("C");
    const QUuid x = QUuid::createUuid();
    struct Case {
        QList<BoardProject> column;
        QUuid moved;
        qsizetype index;
        QList<QUuid> expected;
    };
    const QList<Case> cases{
        {{a, b, c}, a.id, 2, {b.id, a.id, c.id}},
        {{a, b, c}, c.id, 0, {c.id, a.id, b.id}},
        {{a, b}, x, 5, {a.id, b.id, x}},
        {{a, b}, x, -1, {x, a.id, b.id}},
        {{a, b, c}, b.id, 99, {a.id, c.id, b.id}},
        {{}, x, 3, {x}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reorderedIDs(c.column, c.moved, c.index), c.expected) << c.index;
}

TEST_F(BoardRecords, TrackedMinutes_SkipsUntrackedProjects)
{
    BoardProject tracked = project("tracked");
    tracked.weekMinutes = {30, 0, 0, 30};
    BoardProject untracked = project("untracked");
    untracked.weekMinutes = {100, 100, 100, 100};
    untracked.tracked = false;
    EXPECT_EQ((BoardColumn{BoardColumn::Kind::of(ProjectPriority::Focus), "집중", {tracked, untracked}}.trackedMinutes()),
              60);
}

TEST(BoardEnums, WireTextsReadBackAndOthersAreNone)
{
    for (ProjectStage stage : allProjectStages)
        EXPECT_EQ(projectStageFromWire(toWire(stage)), stage);
    for (ProjectPriority priority : allProjectPriorities)
        EXPECT_EQ(projectPriorityFromWire(toWire(priority)), priority);
    EXPECT_FALSE(projectStageFromWire(u"Go"));
    EXPECT_FALSE(projectPriorityFromWire(u""));
}
