#include "BoardFixtures.h"
#include "FakeHanilRepository.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"
#include "ScriptedProjectBoardRepository.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/review/ProjectReviewPresenter.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// Friday 14 March 2025, 13:00 in Los Angeles.
class ReviewPresenter : public ::testing::Test {
protected:
    void SetUp() override { model->setUserDefaults(defaults); }
    void load(QList<BoardProject> projects, ProjectReviewSettings settings, std::optional<QDateTime> last = {})
    {
        repository->board = std::move(projects);
        repository->settings = settings;
        repository->lastReview = last;
        runSync(model->reload());
    }
    static QDateTime storedDay(QDate day) { return QDateTime(day, QTime(0, 0), Qt::UTC); }
    // Built here, not as a nested brace list in a table: GCC 12 at -O2 then takes the table's
    // optional dates for possibly uninitialised.
    static ProjectReviewSettings review(qint64 cadenceDays, QDate next) { return {cadenceDays, storedDay(next), 0}; }
    QStringList names(ProjectReviewRows* rows) const
    {
        QStringList out;
        for (const ProjectReviewRows::Row& row : rows->rows())
            out << row.name + "|" + row.detail + "|" + QString::number(row.trailing);
        return out;
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    QDate today{2025, 3, 14};
    // 13:00 here is already 05:00 of the next day in Korea, the calendar of review days.
    QDate koreanToday{2025, 3, 15};
    ManualClock clock{QDateTime(QDate(2025, 3, 14), QTime(13, 0), kLosAngeles).toUTC()};
    UserDefaults defaults;
    std::shared_ptr<ScriptedProjectBoardRepository> repository = std::make_shared<ScriptedProjectBoardRepository>();
    std::unique_ptr<ProjectBoardViewModel> model =
        std::make_unique<ProjectBoardViewModel>(repository, std::make_shared<FakeHanilRepository>(), clock, kLosAngeles);
    ProjectReviewPresenter presenter{*model};
};

TEST_F(ReviewPresenter, BannerAndStatusRow)
{
    struct Case {
        const char* label;
        ProjectReviewSettings settings;
        std::optional<QDateTime> last;
        int form;
        QString title;
        QString lastText;
        QString nextText;
        int cadenceIndex;
    };
    const QDateTime march1 = QDateTime(QDate(2025, 3, 1), QTime(12, 0), kLosAngeles);
    const QList<Case> cases{
        {"due, never reviewed, date past", review(14, today.addDays(-2)), std::nullopt,
         ProjectReviewPresenter::DueBanner, "프로젝트를 한 번 점검해 볼까요?", "아직 점검한 적 없어요",
         "다음 점검 3월 12일 (지남)", 2},
        {"due since yesterday", review(14, today.addDays(-1)), march1, ProjectReviewPresenter::DueBanner,
         "점검할 때가 됐어요.", "지난 점검 3월 2일", "다음 점검 3월 13일 (지남)", 2},
        {"due after a review", review(7, koreanToday), march1, ProjectReviewPresenter::DueBanner,
         "점검할 때가 됐어요.", "지난 점검 3월 2일", "다음 점검 3월 15일 (오늘)", 1},
        {"cadence 0", review(0, today), march1, ProjectReviewPresenter::NoBanner, "점검할 때가 됐어요.",
         "지난 점검 3월 2일", "다음 점검 원할 때", 0},
        {"cadence 20, not due", review(20, today.addDays(5)), march1, ProjectReviewPresenter::NoBanner,
         "점검할 때가 됐어요.", "지난 점검 3월 2일", "다음 점검 3월 19일", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        model = std::make_unique<ProjectBoardViewModel>(repository, nullptr, clock, kLosAngeles);
        model->setUserDefaults(defaults);
        ProjectReviewPresenter p(*model);
        load({}, c.settings, c.last);
        EXPECT_EQ(p.bannerForm(), c.form);
        EXPECT_EQ(p.dueTitle(), c.title);
        EXPECT_EQ(p.lastReviewText(), c.lastText);
        EXPECT_EQ(p.nextReviewText(), c.nextText);
        EXPECT_EQ(p.cadenceIndex(), c.cadenceIndex);
    }
}

// A computer whose zone is UTC is still on the 15th at 01:00 of the 16th in Korea. The review's day
// and every date on the page are Korean days, and so is the "today" they are told against.
TEST_F(ReviewPresenter, ComputerADayBehindKorea_TodayIsTheKoreanDay)
{
    ScopedTimeZone utc("UTC");
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(1, 0), kstTimeZone()));
    const struct {
        QDate next;
        bool due;
        const char* text;
    } cases[] = {
        {QDate(2026, 12, 15), true, "다음 점검 12월 15일 (지남)"},
        {QDate(2026, 12, 16), true, "다음 점검 12월 16일 (오늘)"},
        {QDate(2026, 12, 17), false, "다음 점검 12월 17일"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model = std::make_unique<ProjectBoardViewModel>(repository, nullptr, clock, QTimeZone::utc());
        model->setUserDefaults(defaults);
        ProjectReviewPresenter p(*model);
        load({}, review(7, c.next), std::nullopt);
        EXPECT_EQ(model->isReviewDue(), c.due);
        EXPECT_EQ(p.nextReviewText(), QString::fromUtf8(c.text));
    }
    // A work day stored as Korean today reads "오늘", not the date of tomorrow.
    EXPECT_EQ(storedDayLabel(QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC), clock.now()), QStringLiteral("오늘"));
}

TEST_F(ReviewPresenter, Summary)
{
    load({boardProject("가")}, {14, storedDay(today), 0});
    runSync(model->startReview());
    runSync(model->finishReview());
    EXPECT_EQ(presenter.bannerForm(), ProjectReviewPresenter::SummaryBanner);
    EXPECT_EQ(presenter.summaryHeadline(), QStringLiteral("점검을 마쳤어요. 다음 점검은 3월 29일이에요."));
    EXPECT_EQ(presenter.summaryLines(), QStringList{"바꾼 것 없이 그대로 가요."});
    presenter.closeSummary();
    EXPECT_EQ(presenter.bannerForm(), ProjectReviewPresenter::NoBanner);

    load({boardProject("가")}, {0, std::nullopt, 0});
    runSync(model->startReview());
    load({boardProject("나")}, {0, std::nullopt, 0});
    runSync(model->finishReview());
    EXPECT_EQ(presenter.summaryHeadline(), QStringLiteral("점검을 마쳤어요."));
    EXPECT_EQ(presenter.summaryLines(), QStringList{"· 나: 새로 생겼어요"});
}

TEST_F(ReviewPresenter, CardsProgressAndLabels)
{
    const QDateTime now = clock.now();
    BoardProject dropMe = boardProject("블로그");
    dropMe.lastActiveOn = now.addDays(-100);
    dropMe.goalId = QUuid::createUuid();
    for (int i = 0; i < 5; ++i)
        dropMe.recentWork << BoardWork{QUuid::createUuid(), QStringLiteral("글 %1").arg(i),
                                       i == 1 ? std::nullopt : std::optional(now.addDays(-i)), 30 + i};
    BoardProject focus = boardProject("원고", ProjectStage::Go, ProjectPriority::Focus);
    focus.weekMinutes = {10, 10, 10, 10};
    BoardProject busy = boardProject("사이드", ProjectStage::Go, ProjectPriority::Normal);
    busy.goalId = QUuid::createUuid();
    busy.weekMinutes = {100, 100, 100, 100};
    load({dropMe, focus, busy}, {14, storedDay(today.addDays(3)), 0});
    runSync(model->startReview());
    ASSERT_EQ(model->suggestions().size(), 3);

    struct Step {
        QString kind;
        QString progress;
        QString primary;
        QString secondary;
        bool accepts;
    };
    const QList<Step> steps{{"drop", "1 / 3", "그만두기", "아니요", true},
                            {"raise", "2 / 3", "집중으로 올리기", "아니요", true},
                            {"linkGoal", "3 / 3", "다음", "나중에 할게요", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind.toStdString());
        EXPECT_EQ(presenter.cardKind(), step.kind);
        EXPECT_EQ(presenter.progressText(), step.progress);
        EXPECT_EQ(presenter.primaryLabel(), step.primary);
        EXPECT_EQ(presenter.secondaryLabel(), step.secondary);
        EXPECT_EQ(presenter.primaryAccepts(), step.accepts);
        if (step.kind == "drop") {
            EXPECT_EQ(presenter.cardGain(), QStringLiteral("하는 중이 3개에서 2개로 줄어요."));
            ASSERT_EQ(presenter.workRows()->rows().size(), 3);
            EXPECT_EQ(presenter.workRows()->rows()[0].label, QStringLiteral("오늘"));
            EXPECT_TRUE(presenter.workRows()->rows()[1].label.isEmpty());
            EXPECT_EQ(presenter.workRows()->rows()[2].detail, QStringLiteral("32분"));
        }
        if (step.kind == "linkGoal") {
            // No goals: the hint. A dangling goal with goals present: the menu; a found one: its title.
            EXPECT_EQ(names(presenter.linkRows()), (QStringList{"원고|목표 탭에서 목표를 먼저 만들어 주세요|2"}));
            const QUuid book = QUuid::createUuid();
            model->setGoals({{book, QStringLiteral("책")}});
            EXPECT_EQ(names(presenter.linkRows()), (QStringList{"원고||1"}));
        }
        model->nextSuggestion();
    }
    EXPECT_EQ(presenter.progressText(), QStringLiteral("다 봤어요"));
    EXPECT_FALSE(presenter.hasCard());
    EXPECT_EQ(presenter.closingTitle(), QStringLiteral("점검을 마쳤어요"));
    EXPECT_FALSE(presenter.showsAllClear());
    EXPECT_EQ(presenter.closingDateText(), QStringLiteral("다음 점검 3월 29일"));
}

TEST_F(ReviewPresenter, ClosingView)
{
    const QUuid book = QUuid::createUuid();
    BoardProject linked = boardProject("원고", ProjectStage::Go, ProjectPriority::Focus);
    linked.goalId = book;
    BoardProject bare = boardProject("운동", ProjectStage::Go, ProjectPriority::Focus);
    BoardProject rest = boardProject("점심 휴식", ProjectStage::Go, ProjectPriority::Focus);
    BoardProject normal = boardProject("보통 일");
    BoardProject held = boardProject("멈춤", ProjectStage::Hold, ProjectPriority::Focus);
    model->setGoals({{book, QStringLiteral("책 내기")}});
    load({linked, bare, rest, normal, held}, {0, std::nullopt, 0});
    defaults.setDictionary(DeclinedSuggestions::key, {{"linkGoal", double(clock.now().toSecsSinceEpoch())}});
    runSync(model->startReview());
    EXPECT_FALSE(presenter.hasSuggestions());
    EXPECT_EQ(presenter.closingTitle(), QStringLiteral("지금은 고칠 게 안 보여요"));
    EXPECT_TRUE(presenter.showsAllClear());
    EXPECT_EQ(names(presenter.focusRows()), (QStringList{"원고|책 내기|0", "운동||0"}));
    EXPECT_TRUE(presenter.closingDateText().isEmpty());
    EXPECT_TRUE(presenter.changeCountText().isEmpty());
    runSync(model->linkGoal(book, bare));
    EXPECT_EQ(presenter.changeCountText(), QStringLiteral("바꾼 것 1개"));
    EXPECT_EQ(presenter.changeLines(), QStringList{"· 운동을 '책 내기'로 이었어요"});
}

} // namespace
