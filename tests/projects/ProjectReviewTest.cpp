#include "BoardFixtures.h"
#include "CollectorHarness.h"
#include "FakeHanilRepository.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"
#include "ScriptedProjectBoardRepository.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "projects/ProjectBoardViewModel.h"
#include "ui/ColorText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvel;
using namespace corvel::test;
using Kind = ProjectSuggestion::Kind;

namespace {

// Friday 14 March 2025, 13:00 in Los Angeles: Saturday the 15th, 05:00, in Korea. Review days are
// Korean days, as they are stored and shown.
class Review : public ::testing::Test {
protected:
    void SetUp() override { model->setUserDefaults(defaults); }

    void load(QList<BoardProject> projects)
    {
        repository->board = std::move(projects);
        runSync(model->reload());
    }
    // A day as the backend gives it back: 00:00 UTC of the Korean calendar day.
    static QDateTime storedDay(QDate day) { return QDateTime(day, QTime(0, 0), Qt::UTC); }
    QDateTime reviewDaysFromToday(int days) const { return storedDay(koreanToday.addDays(days)); }
    BoardProject idleNormal(const QString& name, int idle)
    {
        BoardProject p = boardProject(name);
        p.goalId = QUuid::createUuid();
        p.lastActiveOn = clock.now().addDays(-idle);
        return p;
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    QDate today{2025, 3, 14};
    QDate koreanToday{2025, 3, 15};
    ManualClock clock{QDateTime(QDate(2025, 3, 14), QTime(13, 0), kLosAngeles).toUTC()};
    UserDefaults defaults;
    std::shared_ptr<ScriptedProjectBoardRepository> repository = std::make_shared<ScriptedProjectBoardRepository>();
    std::shared_ptr<FakeHanilRepository> hanil = std::make_shared<FakeHanilRepository>();
    std::unique_ptr<ProjectBoardViewModel> model =
        std::make_unique<ProjectBoardViewModel>(repository, hanil, clock, kLosAngeles);
    QUuid goal = QUuid::createUuid();
};

TEST_F(Review, DueRule)
{
    struct Case {
        const char* label;
        qint64 cadence;
        std::optional<QDate> next;
        bool due;
    };
    const QList<Case> cases{
        {"yesterday in Korea, today here", 14, koreanToday.addDays(-1), true},
        {"today in Korea, tomorrow here", 14, koreanToday, true},
        {"tomorrow in Korea", 14, koreanToday.addDays(1), false},
        {"cadence 0", 0, koreanToday.addDays(-1), false},
        {"no date", 14, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        repository->settings = ProjectReviewSettings{c.cadence, c.next ? std::optional(storedDay(*c.next)) : std::nullopt, 0};
        load({});
        EXPECT_EQ(model->isReviewDue(), c.due);
    }
    repository->settings = ProjectReviewSettings{14, storedDay(today), 0};
    load({});
    runSync(model->startReview());
    EXPECT_FALSE(model->isReviewDue());
    runSync(model->finishReview());
    EXPECT_FALSE(model->isReviewDue());

    // Postponed: never due again for this model, even three days later.
    model = std::make_unique<ProjectBoardViewModel>(repository, hanil, clock, kLosAngeles);
    model->setUserDefaults(defaults);
    repository->settings = ProjectReviewSettings{14, storedDay(today), 2};
    load({});
    ASSERT_TRUE(model->isReviewDue());
    runSync(model->remindLater());
    EXPECT_EQ(model->settings().skipped, 2);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("3월 18일에 다시 알려드릴게요"));
    clock.set(clock.now().addDays(3));
    EXPECT_FALSE(model->isReviewDue());
}

TEST_F(Review, OpenedBeforeTheBoardLoaded_EveryProjectIsNew)
{
    runSync(model->startReview());
    EXPECT_TRUE(model->isReviewing());
    EXPECT_TRUE(model->suggestions().isEmpty());
    load({boardProject("가"), boardProject("Alpha")});
    runSync(model->finishReview());
    const QStringList lines{"가: 새로 생겼어요", "Alpha: 새로 생겼어요"};
    EXPECT_EQ(model->finishedSummary(), lines);
    ASSERT_EQ(repository->inserted.size(), 1);
    EXPECT_EQ(repository->inserted[0].changes, lines);
    EXPECT_EQ(repository->inserted[0].snapshot.projects.size(), 2);
}

TEST_F(Review, AcceptingALowerPair_TwoWritesTwoLinesOneStep)
{
    BoardProject a = idleNormal("Alpha", 50);
    BoardProject b = idleNormal("서울", 40);
    load({a, b});
    runSync(model->startReview());
    ASSERT_EQ(model->suggestions().size(), 1);
    ASSERT_EQ(model->currentSuggestion()->kind, Kind::Lower);
    runSync(model->acceptSuggestion());
    ASSERT_EQ(repository->patches.size(), 2);
    EXPECT_EQ(repository->patches[0], (QJsonObject{{"priority", "later"}, {"sort_order", 0}}));
    EXPECT_EQ(repository->calls.filter("update").size(), 2);
    EXPECT_EQ(model->reviewChanges(), (QStringList{"Alpha를 나중에로 내렸어요", "서울을 나중에로 내렸어요"}));
    EXPECT_EQ(model->suggestionIndex(), 1);
    EXPECT_FALSE(model->currentSuggestion());
    // The index never passes the end.
    model->nextSuggestion();
    EXPECT_EQ(model->suggestionIndex(), 1);
    EXPECT_TRUE(model->checked().contains(a.id));
}

TEST_F(Review, NewProjectSuggestions)
{
    HanilSuggestion flow;
    flow.id = QUuid::createUuid();
    flow.kind = HanilSuggestionKind::Project;
    flow.title = QStringLiteral("사진 편집");
    flow.minutes = 90;
    hanil->suggestions = {flow};
    load({});
    const QString actOn = "actOnSuggestion " + canonicalUuidText(flow.id);

    // Accepted: the line, then a reload that shows the new project.
    runSync(model->startReview());
    EXPECT_EQ(hanil->calls.last(), QStringLiteral("fetchOpenSuggestions project"));
    ASSERT_EQ(model->suggestions().size(), 1);
    const int loadsBefore = int(repository->calls.filter("loadBoard").size());
    runSync(model->acceptSuggestion());
    EXPECT_TRUE(hanil->calls.contains(actOn + " added"));
    EXPECT_EQ(model->reviewChanges(), QStringList{"사진 편집을 새 프로젝트로 만들었어요"});
    EXPECT_EQ(repository->calls.filter("loadBoard").size(), loadsBefore + 1);
    EXPECT_EQ(model->suggestionIndex(), 1);

    // Refused: a toast, no line, not declined, asked again next time.
    hanil->failWith(QStringLiteral("actOnSuggestion"), [] { throw std::runtime_error("refused"); });
    runSync(model->startReview());
    runSync(model->acceptSuggestion());
    EXPECT_EQ(model->toast()->message(), ProjectBoardViewModel::newProjectFailedMessage);
    EXPECT_TRUE(model->reviewChanges().isEmpty());
    EXPECT_EQ(model->suggestionIndex(), 1);
    EXPECT_TRUE(model->declinedSuggestions().load().isEmpty());

    // Declined: "rejected" is sent, its failure ignored, and the decline kept.
    runSync(model->startReview());
    ASSERT_EQ(model->suggestions().size(), 1);
    runSync(model->declineSuggestion());
    EXPECT_EQ(hanil->calls.last(), actOn + " rejected");
    EXPECT_TRUE(model->declinedSuggestions().hides("newProject:" + canonicalUuidText(flow.id), clock.now()));
    runSync(model->startReview());
    EXPECT_TRUE(model->suggestions().isEmpty());

    // A failed read opens the review without them.
    hanil->failWith(QStringLiteral("fetchOpenSuggestions"), [] { throw std::runtime_error("offline"); });
    defaults.remove(DeclinedSuggestions::key);
    runSync(model->startReview());
    EXPECT_TRUE(model->isReviewing());
    EXPECT_TRUE(model->suggestions().isEmpty());
}

// A backend that answers no record made nothing (one on this computer has no AI to make it): the
// board makes the project itself, and a failure there says so and opens the suggestion again.
TEST_F(Review, NewProject_MadeHereWhenTheBackendMadeNone)
{
    HanilSuggestion flow;
    flow.id = QUuid::createUuid();
    flow.kind = HanilSuggestionKind::Project;
    flow.title = QStringLiteral("사진 편집");
    hanil->suggestions = {flow};
    auto projects = std::make_shared<FakeProjectsRepository>();
    model->setProjectsRepository(projects);
    load({});
    const QString actOn = "actOnSuggestion " + canonicalUuidText(flow.id);

    struct Case {
        const char* label;
        std::optional<QUuid> made;
        bool createFails;
        int projectsAfter;
        QStringList changes;
        QString lastCall;
    };
    const Case cases[] = {
        {"none made: made here", std::nullopt, false, 1, {"사진 편집을 새 프로젝트로 만들었어요"}, actOn + " added"},
        {"made by the backend", QUuid::createUuid(), false, 0, {"사진 편집을 새 프로젝트로 만들었어요"}, actOn + " added"},
        {"made here failed", std::nullopt, true, 0, {}, actOn + " open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        projects->projects.clear();
        projects->fails = c.createFails;
        hanil->actAnswer = c.made;
        model->toast()->dismiss();
        runSync(model->startReview());
        ASSERT_EQ(model->suggestions().size(), 1);
        runSync(model->acceptSuggestion());
        ASSERT_EQ(projects->projects.size(), c.projectsAfter);
        if (c.projectsAfter > 0) {
            EXPECT_EQ(projects->projects[0].name, QStringLiteral("사진 편집"));
            EXPECT_EQ(projects->projects[0].colorHex, projectPaletteHex(QStringLiteral("사진 편집")));
        }
        EXPECT_EQ(model->reviewChanges(), c.changes);
        EXPECT_EQ(hanil->calls.last(), c.lastCall);
        EXPECT_EQ(model->toast()->message(), c.createFails ? ProjectBoardViewModel::newProjectFailedMessage : QString());
        EXPECT_EQ(model->suggestionIndex(), 1);
    }
}

TEST_F(Review, LinkGoal_StaysUntilTheLastIsLinked)
{
    model->setGoals({{goal, QStringLiteral("책")}});
    QList<BoardProject> focus;
    for (const char* name : {"가", "나", "다"})
        focus << boardProject(name, ProjectStage::Go, ProjectPriority::Focus);
    load(focus);
    runSync(model->startReview());
    ASSERT_EQ(model->currentSuggestion()->kind, Kind::LinkGoal);
    runSync(model->linkGoal(goal, focus[0]));
    runSync(model->linkGoal(goal, focus[1]));
    EXPECT_EQ(model->suggestionIndex(), 0);
    runSync(model->linkGoal(QUuid::createUuid(), focus[2]));
    EXPECT_EQ(model->suggestionIndex(), 1);
    EXPECT_EQ(model->reviewChanges(), (QStringList{"가를 '책'으로 이었어요", "나를 '책'으로 이었어요", "다를 '목표'로 이었어요"}));
}

TEST_F(Review, Finishing)
{
    // Without a start: nothing.
    load({boardProject("가")});
    repository->calls.clear();
    runSync(model->finishReview());
    EXPECT_TRUE(repository->calls.isEmpty());
    EXPECT_FALSE(model->finishedSummary());

    // No change: an empty summary, a record and the next date.
    runSync(model->startReview());
    runSync(model->finishReview());
    EXPECT_EQ(model->finishedSummary(), QStringList());
    EXPECT_EQ(repository->calls, (QStringList{"insertReview", "saveReviewSettings"}));
    ASSERT_EQ(repository->savedSettings.size(), 1);
    EXPECT_EQ(repository->savedSettings[0].nextReviewOn, reviewDaysFromToday(14));
    EXPECT_EQ(model->lastReview(), clock.now());
    model->closeFinishedSummary();
    EXPECT_FALSE(model->finishedSummary());

    // A failed insert: closed all the same, a toast, no settings saved.
    repository->calls.clear();
    repository->failInsert = true;
    runSync(model->startReview());
    runSync(model->finishReview());
    EXPECT_FALSE(model->isReviewing());
    EXPECT_EQ(model->toast()->message(), ProjectBoardViewModel::reviewSaveFailedMessage);
    EXPECT_FALSE(model->hasUndo());
    EXPECT_EQ(repository->calls, QStringList{"insertReview"});
}

TEST_F(Review, ChangeLines)
{
    const QUuid seoul = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    model->setGoals({{seoul, QStringLiteral("서울")}, {other, QStringLiteral("건강")}});
    BoardProject staged = boardProject("단계", ProjectStage::Go, ProjectPriority::Normal, 1);
    BoardProject prioritised = boardProject("중요", ProjectStage::Go, ProjectPriority::Focus, 1);
    BoardProject reordered = boardProject("순서", ProjectStage::Go, ProjectPriority::Normal, 2);
    BoardProject linked = boardProject("연결");
    BoardProject cleared = boardProject("해제");
    cleared.goalId = other;
    BoardProject moved = boardProject("이동");
    moved.goalId = other;
    BoardProject gone = boardProject("사라짐");
    load({staged, prioritised, reordered, linked, cleared, moved, gone});
    runSync(model->startReview());

    staged.stage = ProjectStage::Hold;
    staged.sortOrder = 5;
    prioritised.priority = ProjectPriority::Later;
    prioritised.sortOrder = 7;
    reordered.sortOrder = 9;
    linked.goalId = seoul;
    cleared.goalId.reset();
    moved.goalId = seoul;
    model->setGoals({{other, QStringLiteral("건강")}, {seoul, QStringLiteral("서울")}});
    load({staged, prioritised, reordered, linked, cleared, moved, boardProject("새것")});
    EXPECT_EQ(model->reviewChangeLines(),
              (QStringList{"목표 순서를 바꿨어요", "단계: 하는 중 → 잠시 멈춤", "중요: 중요도 집중 → 나중에", "중요: 순서를 바꿨어요",
                           "순서: 순서를 바꿨어요", "연결: '서울'로 옮겼어요", "해제: 목표 연결을 끊었어요",
                           "이동: '서울'로 옮겼어요",
                           "새것: 새로 생겼어요"}));
}

TEST_F(Review, SkipProposals)
{
    struct Case {
        qint64 cadence;
        QString second;
    };
    const QList<Case> cases{
        {7, "점검을 두 번 건너뛰었어요. 2주마다로 바꿀까요?"},
        {14, "점검을 두 번 건너뛰었어요. 4주마다로 바꿀까요?"},
        {28, "점검을 두 번 건너뛰었어요. 4주마다로 바꿀까요?"},
        {20, "점검을 두 번 건너뛰었어요. 40일마다로 바꿀까요?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cadence);
        repository->settings = ProjectReviewSettings{c.cadence, storedDay(today), 0};
        load({});
        runSync(model->skipReview());
        EXPECT_EQ(model->settings().nextReviewOn, reviewDaysFromToday(int(c.cadence)));
        EXPECT_EQ(model->toast()->message(), "이번 점검은 건너뛰었어요. 다음은 "
                                                 + kstMonthDayFormatter().format(reviewDaysFromToday(int(c.cadence)))
                                                 + "이에요");
        EXPECT_FALSE(model->hasUndo());
        runSync(model->skipReview());
        EXPECT_EQ(model->settings().skipped, 2);
        EXPECT_EQ(model->toast()->message(), c.second);
        EXPECT_EQ(model->undoTitle(), QStringLiteral("바꾸기"));
        ASSERT_TRUE(model->hasUndo());
        model->runUndo();
        for (int i = 0; i < 5; ++i)
            settleEvents();
        EXPECT_EQ(model->settings().skipped, 0);
        EXPECT_EQ(model->settings().cadenceDays, c.cadence <= 27 ? c.cadence * 2 : 28);
        EXPECT_EQ(repository->savedSettings.last(), model->settings());
    }
    // Cadence 0: the date goes and the first skip says nothing.
    repository->settings = ProjectReviewSettings{0, storedDay(today), 0};
    load({});
    model->toast()->dismiss();
    runSync(model->skipReview());
    EXPECT_FALSE(model->settings().nextReviewOn);
    EXPECT_FALSE(model->toast()->isShown());
}

TEST_F(Review, Cadence)
{
    struct Case {
        const char* label;
        std::optional<int> lastReviewDaysAgo;
        qint64 days;
        std::optional<int> nextInDays;
        QString toast;
    };
    const QList<Case> cases{
        {"last review 20 days ago", 20, 14, 14, "2주마다 점검할게요"},
        {"last review 3 days ago", 3, 14, 11, "2주마다 점검할게요"},
        {"never reviewed", std::nullopt, 14, 14, "2주마다 점검할게요"},
        {"only on request", 3, 0, std::nullopt, "점검은 원할 때만 할게요"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        repository->settings = ProjectReviewSettings{7, storedDay(today), 3};
        repository->lastReview.reset();
        if (c.lastReviewDaysAgo)
            repository->lastReview = clock.now().addDays(-*c.lastReviewDaysAgo);
        load({});
        runSync(model->setCadence(c.days));
        EXPECT_EQ(model->settings().skipped, 0);
        EXPECT_EQ(model->settings().nextReviewOn,
                  c.nextInDays ? std::optional(reviewDaysFromToday(*c.nextInDays)) : std::nullopt);
        EXPECT_EQ(model->toast()->message(), c.toast);
        EXPECT_EQ(repository->savedSettings.last(), model->settings());
    }
}

TEST_F(Review, SettingsNeverRead_PostponeAndSkipStayLocal)
{
    repository->settings.reset();
    load({});
    ASSERT_FALSE(model->settingsRead());
    repository->calls.clear();
    runSync(model->remindLater());
    runSync(model->skipReview());
    EXPECT_EQ(repository->calls.filter("saveReviewSettings").size(), 0);
    runSync(model->setCadence(7));
    EXPECT_EQ(repository->calls.filter("saveReviewSettings").size(), 1);
    // A failed save is not reported.
    repository->failSaveSettings = true;
    model->toast()->dismiss();
    runSync(model->setCadence(28));
    EXPECT_EQ(model->toast()->message(), QStringLiteral("4주마다 점검할게요"));
}

} // namespace
