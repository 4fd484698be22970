#include "BoardFixtures.h"
#include "FakeHanilRepository.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "hanil/HanilRepository.h"
#include "projects/PreviewProjectBoardRepository.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/ProjectDetailModel.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvel;
using namespace corvel::test;

namespace {

QDateTime kstDay(QDate date)
{
    return QDateTime(date, QTime(0, 0), kstTimeZone()).toUTC();
}

Hanil episode(const QString& name, const std::optional<QUuid>& projectId, std::optional<QDate> lastDay)
{
    Hanil h;
    h.id = QUuid::createUuid();
    h.name = name;
    h.projectId = projectId;
    if (lastDay)
        h.lastDay = kstDay(*lastDay);
    return h;
}

HanilMinuteRow minutes(const Hanil& episode, QDate day, double value)
{
    return {upperId(episode.id), day.toString(Qt::ISODate), 10, value};
}

// Friday 14 March 2025, 13:00 in Los Angeles; weeks start on Sunday (Korean locale).
class ProjectDetail : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
        project = boardProject(QStringLiteral("원고"), ProjectStage::Go, ProjectPriority::Focus);
        other = boardProject(QStringLiteral("다른 일"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A board holding `project` and `other`, loaded, and a detail model on `project`.
    void open(std::shared_ptr<HanilRepository> repository)
    {
        QHash<QUuid, BoardProject> store{{project.id, project}, {other.id, other}};
        board = std::make_unique<ProjectBoardViewModel>(
            std::make_shared<PreviewProjectBoardRepository>(store, ProjectReviewSettings::defaults(), clock),
            std::move(repository), clock, kLosAngeles);
        board->setGoals({{goal, QStringLiteral("책 내기")}});
        runSync(board->reload());
        detail = std::make_unique<ProjectDetailModel>();
        detail->setBoard(board.get());
        detail->setProjectId(project.id);
        settleEvents();
    }

    void setNow(QDate localDay)
    {
        clock.set(QDateTime(localDay, QTime(13, 0), kLosAngeles).toUTC());
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    ManualClock clock{QDateTime(QDate(2025, 3, 14), QTime(13, 0), kLosAngeles).toUTC()};
    QUuid goal = QUuid::createUuid();
    BoardProject project;
    BoardProject other;
    std::unique_ptr<ProjectBoardViewModel> board;
    std::unique_ptr<ProjectDetailModel> detail;
};

TEST_F(ProjectDetail, HeaderRowsAndWorkTab)
{
    // Yesterday in Korea, where it is Saturday 05:00 already, as the backend gives a day back:
    // 00:00 UTC of the Korean day. The label counts Korean days, as the dates shown are.
    const QDateTime yesterday(QDate(2025, 3, 14), QTime(0, 0), Qt::UTC);
    const auto work = [](const QString& name, std::optional<QDateTime> day) {
        return BoardWork{QUuid::createUuid(), name, day, 30};
    };
    struct Case {
        const char* label;
        QList<BoardWork> works;
        QString color;
        std::optional<QUuid> goalId;
        QString tab;
        QString deadline;
        QString goalText;
        QColor swatch;
    };
    const QList<Case> cases{
        {"no work, dangling goal, unreadable colour", {}, QStringLiteral("blue"), QUuid::createUuid(),
         QStringLiteral("할일"), QStringLiteral("기한 없음"), QStringLiteral("없음"), QColor(0x9A, 0xA0, 0xA6)},
        {"three works, the first yesterday, linked goal",
         {work("1장", yesterday), work("2장", yesterday.addDays(-3)), work("3장", std::nullopt)},
         QStringLiteral("#4F7CFF"), goal, QStringLiteral("할일 3"), QStringLiteral("3월 14일"),
         QStringLiteral("책 내기"), QColor(0x4F, 0x7C, 0xFF)},
        {"first work without a day, no goal", {work("1장", std::nullopt), work("2장", yesterday)},
         QStringLiteral(" #4f7cff\n"), std::nullopt, QStringLiteral("할일 2"), QStringLiteral("기한 없음"),
         QStringLiteral("없음"), QColor(0x4F, 0x7C, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        project.recentWork = c.works;
        project.colorHex = c.color;
        project.goalId = c.goalId;
        open(nullptr);
        EXPECT_TRUE(detail->isPresent());
        EXPECT_EQ(detail->name(), QStringLiteral("원고"));
        EXPECT_EQ(detail->priorityText(), QStringLiteral("집중"));
        EXPECT_EQ(detail->tabTitles(),
                  (QStringList{c.tab, QStringLiteral("한 일"), QStringLiteral("분류 규칙")}));
        EXPECT_EQ(detail->deadlineText(), c.deadline);
        EXPECT_EQ(detail->goalText(), c.goalText);
        EXPECT_EQ(detail->color().rgb(), c.swatch.rgb());
        ASSERT_EQ(detail->workRows()->rows().size(), c.works.size());
        for (qsizetype i = 0; i < c.works.size(); ++i)
            EXPECT_EQ(detail->workRows()->rows()[i].title, c.works[i].name);
    }
    EXPECT_EQ(detail->workRows()->rows()[1].dayLabel, QStringLiteral("어제"));
    EXPECT_TRUE(detail->workRows()->rows()[0].dayLabel.isEmpty());
}

TEST_F(ProjectDetail, FollowsTheBoard_AndFinishesThroughIt)
{
    open(nullptr);
    board->setGoals({});
    project.goalId = goal;
    board->replaceProject(project);
    EXPECT_EQ(detail->goalText(), QStringLiteral("없음"));
    board->setGoals({{goal, QStringLiteral("건강")}});
    EXPECT_EQ(detail->goalText(), QStringLiteral("건강"));

    detail->finish();
    settleEvents();
    ASSERT_TRUE(board->loadedProject(project.id));
    EXPECT_EQ(board->loadedProject(project.id)->stage, ProjectStage::Drop);

    detail->setProjectId(QUuid::createUuid());
    EXPECT_FALSE(detail->isPresent());
}

TEST_F(ProjectDetail, NoHanilRepository_NeverLoads)
{
    open(nullptr);
    bool sawLoading = false;
    QObject::connect(detail.get(), &ProjectDetailModel::hanilChanged, [&] { sawLoading |= detail->isLoadingHanil(); });
    runSync(detail->loadHanil());
    EXPECT_FALSE(sawLoading);
    EXPECT_TRUE(detail->hanilEntries().isEmpty());
    EXPECT_TRUE(detail->hanilCaption().isEmpty());
}

TEST_F(ProjectDetail, HanilWeek_DaysNamesAndTotals)
{
    const QDate fri(2025, 3, 14);
    const QDate thu(2025, 3, 13);
    const QDate sun(2025, 3, 9);
    const Hanil a = episode("초고", project.id, fri);
    const Hanil b = episode("퇴고", project.id, fri);
    const Hanil c = episode("자료 조사", project.id, thu);
    const Hanil d = episode("표지", project.id, thu);
    const Hanil undated = episode("메모", project.id, std::nullopt);
    const Hanil foreign = episode("남의 일", other.id, fri);

    struct Entry {
        QString label;
        QString summary;
        double minutes;
    };
    struct Case {
        const char* label;
        QDate today;
        QList<Hanil> hanils;
        QList<HanilMinuteRow> rows;
        QList<Entry> entries;
        QString caption;
    };
    const QList<Case> cases{
        {"only other projects' minutes, and an id that is no UUID", fri, {a, foreign},
         {minutes(foreign, fri, 40), {QStringLiteral("not-a-uuid"), fri.toString(Qt::ISODate), 9, 30}}, {}, {}},
        {"today, yesterday and five days ago; four episodes name three", fri, {a, b, c, d, undated},
         {minutes(a, fri, 60), minutes(b, fri, 0.4), minutes(c, thu, 50), minutes(undated, sun, 15)},
         // A day names the episodes that ended on it or later: yesterday has four, and names three.
         {{"오늘", "초고, 퇴고", 60.4}, {"어제", "초고, 퇴고, 자료 조사", 50}, {"5일 전", "초고, 퇴고, 자료 조사", 15}},
         QStringLiteral("이번 주 2시간 5분 · 컴퓨터가 기록한 것을 AI가 정리")},
        {"minutes only from an episode without a last day", fri, {undated}, {minutes(undated, thu, 59.6)},
         {{"어제", "작업 기록", 59.6}}, QStringLiteral("이번 주 1시간 · 컴퓨터가 기록한 것을 AI가 정리")},
        {"the week's first day", sun, {undated}, {minutes(undated, sun, 20)}, {{"오늘", "작업 기록", 20}},
         QStringLiteral("이번 주 20분 · 컴퓨터가 기록한 것을 AI가 정리")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setNow(c.today);
        auto repository = std::make_shared<FakeHanilRepository>();
        repository->hanils = c.hanils;
        repository->minutes = c.rows;
        open(repository);
        runSync(detail->loadHanil());
        EXPECT_FALSE(detail->isLoadingHanil());
        ASSERT_EQ(detail->hanilEntries().size(), c.entries.size());
        for (qsizetype i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(detail->hanilEntries()[i].dayLabel, c.entries[i].label);
            EXPECT_EQ(detail->hanilEntries()[i].summary, c.entries[i].summary);
            EXPECT_DOUBLE_EQ(detail->hanilEntries()[i].minutes, c.entries[i].minutes);
        }
        EXPECT_EQ(detail->hanilCaption(), c.caption);
        EXPECT_EQ(detail->hanilRows()->count(), c.entries.size());
    }
}

TEST_F(ProjectDetail, HanilWeek_AsksFromTheWeeksFirstDay)
{
    // Sunday to the next Sunday, as Korean day keys of the local midnights: on the week's first
    // day yesterday's minutes are last week's and never asked for.
    for (QDate today : {QDate(2025, 3, 14), QDate(2025, 3, 9)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        setNow(today);
        auto repository = std::make_shared<FakeHanilRepository>();
        open(repository);
        EXPECT_EQ(repository->calls, (QStringList{QStringLiteral("fetchHanils"),
                                                  QStringLiteral("fetchMinutes 2025-03-09 2025-03-16")}));
    }
    setNow(QDate(2025, 3, 8));
    auto repository = std::make_shared<FakeHanilRepository>();
    open(repository);
    EXPECT_EQ(repository->calls.last(), QStringLiteral("fetchMinutes 2025-03-02 2025-03-09"));
}

TEST_F(ProjectDetail, FailedLoad_ClearsEntriesKeepsTheTotal)
{
    const Hanil a = episode("초고", project.id, QDate(2025, 3, 14));
    auto repository = std::make_shared<FakeHanilRepository>();
    repository->hanils = {a};
    repository->minutes = {minutes(a, QDate(2025, 3, 14), 30)};
    open(repository);
    runSync(detail->loadHanil());
    ASSERT_EQ(detail->hanilEntries().size(), 1);
    repository->failWith(QStringLiteral("fetchMinutes"), [] { throw std::runtime_error("hanil unreachable"); });
    runSync(detail->loadHanil());
    EXPECT_TRUE(detail->hanilEntries().isEmpty());
    EXPECT_EQ(detail->hanilRows()->count(), 0);
    EXPECT_DOUBLE_EQ(detail->hanilWeekMinutes(), 30);
    EXPECT_FALSE(detail->isLoadingHanil());
}

TEST_F(ProjectDetail, ProjectChangesDuringALoad_TheNewestShows)
{
    const Hanil a = episode("초고", project.id, QDate(2025, 3, 14));
    const Hanil b = episode("남의 일", other.id, QDate(2025, 3, 14));
    auto repository = std::make_shared<FakeHanilRepository>();
    repository->hanils = {a, b};
    repository->minutes = {minutes(a, QDate(2025, 3, 14), 30), minutes(b, QDate(2025, 3, 14), 45)};
    repository->held = {QStringLiteral("fetchHanils")};
    // The first load (for A) waits; then B is shown and its load ends first.
    open(repository);
    EXPECT_TRUE(detail->isLoadingHanil());
    repository->held.clear();
    detail->setProjectId(other.id);
    settleEvents();
    ASSERT_EQ(detail->hanilEntries().size(), 1);
    EXPECT_DOUBLE_EQ(detail->hanilEntries()[0].minutes, 45);
    repository->release();
    for (int i = 0; i < 20; ++i)
        settleEvents();
    ASSERT_EQ(detail->hanilEntries().size(), 1);
    EXPECT_DOUBLE_EQ(detail->hanilEntries()[0].minutes, 45);
    EXPECT_FALSE(detail->isLoadingHanil());
}

} // namespace
