#include "GoalsPageBackendTest.h"

#include "core/NotificationCenter.h"
#include "core/UuidText.h"
#include "goals/GoalCardPresenter.h"
#include "goals/GoalCreateDraft.h"
#include "goals/GoalDetailPresenter.h"
#include "record/data/KeyedVariantRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString pageGoalA = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C01");
const QString pageGoalB = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C02");
const QString pageProjectP = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

Goal percentageGoal(std::optional<double> percentage, const QString& title = QStringLiteral("책 쓰기"))
{
    Goal g;
    g.id = QUuid(pageGoalA);
    g.title = title;
    g.type = QStringLiteral("percentage");
    g.progress = GoalProgress::make(QStringLiteral("percentage"), percentage, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt);
    return g;
}

} // namespace

class GoalsPage : public GoalsPageBackendTest {};

TEST_F(GoalsPage, VisibilityFollowsStateSignInGoalsMonthRecordsAndAlignment)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool failGoals;
        QJsonArray goals;
        bool loading, failed, signedOut, sections, noGoals, addButton, yearHint, legend;
    };
    const QJsonObject monthly { { "type", "monthly" }, { "monthly_status", QJsonArray { "complete", "partial" } } };
    const Case cases[] = {
        { "signed out", false, false, {}, false, false, true, false, false, false, false, false },
        { "first load fails", true, true, {}, false, true, false, false, false, false, false, false },
        { "no goals", true, false, {}, false, false, false, true, true, false, false, false },
        { "percentage goals", true, false, { goalRow(pageGoalA, "책") }, false, false, false, true, false, true, true, false },
        { "a monthly goal with records", true, false, { goalRow(pageGoalA, "책"), goalRow(pageGoalB, "운동", monthly) },
          false, false, false, true, false, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRows("goals");
        backend.clearFailures();
        addGoals(c.goals);
        if (c.failGoals) backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/goals");
        sync.reset();
        if (c.signedIn) signIn();
        else storage->remove(BackendClient::sessionStorageKey(backend.url()));
        GoalsPageModel& p = makePage();
        EXPECT_TRUE(p.showsLoading());
        EXPECT_FALSE(p.showsAddButton());
        runSync(p.show());
        EXPECT_EQ(p.showsLoading(), c.loading);
        EXPECT_EQ(p.showsFailed(), c.failed);
        EXPECT_EQ(p.showsSignedOut(), c.signedOut);
        EXPECT_EQ(p.showsGoalSections(), c.sections);
        EXPECT_EQ(p.showsNoGoals(), c.noGoals);
        EXPECT_EQ(p.showsAddButton(), c.addButton);
        EXPECT_EQ(p.showsYearHint(), c.yearHint);
        EXPECT_EQ(p.showsLegend(), c.legend);
        EXPECT_FALSE(p.showsAlignedCard());
    }
}

TEST_F(GoalsPage, LinkedProjectsTakeTheirWeekMinutesOrZeroAndCardsChangeInPlace)
{
    signIn();
    addGoals({ goalRow(pageGoalA, "책"), goalRow(pageGoalB, "운동") });
    backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", pageProjectP }, { "user_id", owner() }, { "name", "원고" },
                                                                    { "color", "nope" }, { "goal_id", pageGoalA } } });
    GoalsPageModel& p = makePage();
    p.setAvailableWidth(1000); // two columns
    runSync(p.show());

    const QList<Goal> goals = *p.viewModel()->state().value();
    const auto linked = p.linkedProjects(goals[0]);
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].weekMinutes, 0.0);
    EXPECT_TRUE(p.linkedProjects(goals[1]).isEmpty());
    GoalCardPresenter* card = p.card(QUuid(pageGoalA));
    ASSERT_TRUE(card);
    const QVariantMap row = card->linkedProjects().value(0).toMap();
    EXPECT_EQ(row.value("color").toString(), QStringLiteral("#9AA0A6"));
    EXPECT_EQ(row.value("weekText").toString(), QString());

    ASSERT_EQ(p.gridRows()->count(), 1);
    EXPECT_EQ(p.gridRows()->rows()[0].value("cards").toList().size(), 2);
    p.setAvailableWidth(400);
    EXPECT_EQ(p.gridRows()->count(), 2);

    // A reload with other values changes the same card object.
    backend.clearRows("goals");
    addGoals({ goalRow(pageGoalA, "책 두 권"), goalRow(pageGoalB, "운동") });
    runSync(p.refreshTask());
    EXPECT_EQ(p.card(QUuid(pageGoalA)), card);
    EXPECT_EQ(card->title(), QStringLiteral("책 두 권"));
}

TEST_F(GoalsPage, AlignedCardOnlyWithWorkTimeOnProjects)
{
    const QString hanilH = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    struct Case {
        const char* name;
        std::optional<QString> goalOfProject; // the project's goal link
        double minutes;
        bool shows;
        const char* percent;
    };
    const Case cases[] = {
        { "no work time", pageGoalA, 0, false, "0%" },
        { "time on a goal's project", pageGoalA, 90, true, "100%" },
        { "time on a project of no goal", std::nullopt, 90, true, "0%" },
    };
    signIn();
    addGoals({ goalRow(pageGoalA, "책") });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : { "focus_projects", "hanil", "hanil_minutes" })
            backend.clearRows(table);
        backend.insertRows("focus_projects", QJsonArray { QJsonObject {
                                                 { "id", pageProjectP }, { "user_id", owner() }, { "name", "원고" }, { "color", "#4F7CFF" },
                                                 { "goal_id", c.goalOfProject ? QJsonValue(*c.goalOfProject) : QJsonValue::Null } } });
        backend.insertRows("hanil", QJsonArray { QJsonObject { { "id", hanilH }, { "user_id", owner() }, { "name", "원고 쓰기" },
                                                               { "kind", "work" }, { "status", "active" },
                                                               { "project_id", pageProjectP }, { "total_minutes", c.minutes } } });
        // The minutes over two hours, as an hour holds at most sixty.
        if (c.minutes > 0)
            for (const int hour : { 10, 11 })
                backend.insertRows("hanil_minutes", QJsonArray { QJsonObject { { "user_id", owner() }, { "hanil_id", hanilH },
                                                                               { "day", "2025-03-13" }, { "hour", hour },
                                                                               { "minutes", c.minutes / 2 } } });
        GoalsPageModel& p = makePage();
        runSync(p.show());
        EXPECT_EQ(p.showsAlignedCard(), c.shows);
        if (c.shows) {
            EXPECT_EQ(p.viewModel()->alignmentSummary()->alignedPercentText(), QString::fromLatin1(c.percent));
        }
    }
}

TEST_F(GoalsPage, TheMinuteClockReloadsPacingAndTheYearOnANewKoreanDay)
{
    signIn();
    addGoals({ goalRow(pageGoalA, "책") });
    GoalsPageModel& p = makePage();
    runSync(p.show());
    backend.clearRequests();
    clock.advance(60);
    p.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.viewModel()->now(), clock.now());
    EXPECT_TRUE(requestedTables().isEmpty());
    // 00:00 on 15 March in Korea is still the 14th in Los Angeles.
    clock.set(QDateTime(QDate(2025, 3, 14), QTime(15, 0), Qt::UTC));
    p.tick();
    ASSERT_TRUE(waitUntil([&] { return requestedTables().contains("year_goal_texts"); }));
    EXPECT_EQ(requestedTables().mid(0, 2), (QStringList { "focus_reports", "year_goal_texts" }));
    drainRequests();
}

TEST_F(GoalsPage, ShowingLoadsFiveThingsActivationThreeInOrder)
{
    signIn();
    addGoals({ goalRow(pageGoalA, "책") });
    GoalsPageModel& p = makePage();
    runSync(p.show());
    EXPECT_EQ(requestedTables().mid(0, 5),
              (QStringList { "goals", "year_goal_texts", "focus_reports", "todos", "focus_projects" }));

    backend.clearRequests();
    runSync(p.applicationBecameActiveTask());
    EXPECT_EQ(requestedTables().mid(0, 3), (QStringList { "goals", "todos", "focus_projects" }));
    EXPECT_FALSE(requestedTables().contains("year_goal_texts"));
    EXPECT_FALSE(requestedTables().contains("focus_reports"));
}

TEST_F(GoalsPage, NewGoalNoticeOpensTheSheetEvenSignedOut)
{
    GoalsPageModel& p = makePage();
    runSync(p.show());
    ASSERT_TRUE(p.showsSignedOut());
    NotificationCenter::instance().post(Notifications::newGoal);
    EXPECT_TRUE(p.isCreatingGoal());
    ASSERT_TRUE(p.draft());
    p.cancelCreate();
    EXPECT_FALSE(p.isCreatingGoal());
}

TEST_F(GoalsPage, DeadlineQuestionAndAnUntouchedPickerPassTheGoalsOwnDay)
{
    EXPECT_EQ(GoalsPageModel::deadlineQuestionText(std::nullopt), QStringLiteral("이 목표 마감이  맞나요?"));
    EXPECT_EQ(GoalsPageModel::deadlineQuestionText(QDateTime(QDate(2025, 6, 30), QTime(0, 0), Qt::UTC)),
              QStringLiteral("이 목표 마감이 6월 30일 맞나요?"));

    signIn();
    addGoals({ goalRow(pageGoalA, "책", { { "target_date", "2025-06-30" }, { "target_date_source", "ai" } }) });
    GoalsPageModel& p = makePage();
    runSync(p.show());
    p.confirmDeadlineFor(pageGoalA);
    ASSERT_TRUE(waitUntil([&] { return p.showsDeadlineSheet(); }));
    EXPECT_EQ(p.deadlinePick(), (QVariantMap { { "year", 2025 }, { "month", 6 }, { "day", 30 } }));
    backend.clearRequests();
    p.chooseDeadline(QStringLiteral("date"));
    ASSERT_TRUE(waitUntil([&] { return !p.viewModel()->confirmingGoalId() && !backend.requestsTo("/rest/v1/goals").isEmpty(); }));
    const auto patches = backend.requestsTo("/rest/v1/goals");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].method, QByteArray("PATCH"));
    EXPECT_EQ(patches[0].json()["target_date"].toString(), QStringLiteral("2025-06-30"));
}

TEST(GoalCard, ValuesForEveryKindOfGoal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Goal goal;
        bool showsBar;
        double fraction;
        bool noProgress;
    };
    Goal unsupported = percentageGoal(std::nullopt);
    unsupported.progress.kind = GoalProgress::Kind::Unsupported;
    const Case cases[] = {
        { "150 fills", percentageGoal(150), true, 1.0, false },
        { "-20 is empty", percentageGoal(-20), true, 0.0, false },
        { "40", percentageGoal(40), true, 0.4, false },
        // No measurement: an empty bar and the line for a goal without records, never "nan%".
        { "not a number draws nothing", percentageGoal(nan), true, 0.0, true },
        { "no percentage, no bar", percentageGoal(std::nullopt), false, 0.0, true },
        { "unsupported shows nothing", unsupported, false, 0.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GoalCardValues v = GoalCardValues::make(c.goal, std::nullopt, 0, false, {});
        EXPECT_EQ(v.showsBar, c.showsBar);
        EXPECT_EQ(v.barFraction, c.fraction);
        EXPECT_FALSE(std::isnan(v.barFraction));
        EXPECT_EQ(v.showsNoProgress, c.noProgress);
        EXPECT_TRUE(v.deadlineBadge.isEmpty());
        EXPECT_TRUE(v.paceText.isEmpty());
    }
    EXPECT_EQ(GoalCardValues::make(percentageGoal(nan), std::nullopt, 0, false, {}).summaryText, QString());

    // Empty title, a confirmed deadline, to-dos and linked projects in the summary.
    Goal titled = percentageGoal(40, QString());
    PacingSnapshot snapshot;
    snapshot.deadlineConfirmed = true;
    snapshot.remainingDays = 5;
    FocusProject project;
    project.id = QUuid(pageProjectP);
    project.name = QStringLiteral("원고");
    project.colorHex = QStringLiteral("#4f7cff");
    const GoalCardValues v = GoalCardValues::make(titled, snapshot, 3, false, { { project, 90 } });
    EXPECT_EQ(v.title, QStringLiteral("제목 없는 목표"));
    EXPECT_EQ(v.deadlineBadge, deadlineCountdownText(5));
    EXPECT_EQ(v.linkedProjects.value(0).toMap().value("weekText").toString(), QStringLiteral("이번 주 1시간 30분"));
    EXPECT_EQ(v.linkedProjects.value(0).toMap().value("color").toString(), QStringLiteral("#4F7CFF"));
    EXPECT_EQ(v.accessibilitySummary, QStringLiteral("제목 없는 목표, 40%, ") + deadlineCountdownText(5)
                                          + QStringLiteral(", 이 목표의 할일 3개, 연결된 프로젝트 1개"));

    // An unconfirmed deadline shows no badge.
    snapshot.deadlineConfirmed = false;
    EXPECT_TRUE(GoalCardValues::make(titled, snapshot, 0, false, {}).deadlineBadge.isEmpty());
}

TEST(GoalCreateDraft, TargetValueReadsOnlyWholeAsciiNumbers)
{
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        { "12", 12 },
        { "+12", 12 },
        { "-12", -12 },
        { "1.5", std::nullopt },
        { "1,000", std::nullopt },
        { " 12", std::nullopt },
        { "12 ", std::nullopt },
        { "１２", std::nullopt },
        { "+", std::nullopt },
        { "", std::nullopt },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "-9223372036854775808", std::numeric_limits<qint64>::min() },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoalCreateDraft::targetValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(GoalCreateDraft, SavesCleanedInputKeepsItOnFailureAndClearsTheMessageNextTime)
{
    struct Call {
        QString title;
        std::optional<qint64> target;
        std::optional<QString> unit;
        std::optional<QUuid> project;
    };
    QList<Call> calls;
    std::optional<QString> answer = QStringLiteral("목표를 저장하지 못했어요. 다시 눌러 주세요.");
    std::optional<QString> messageDuringSecondSave = QStringLiteral("unset");
    GoalCreateDraft* draftPtr = nullptr;
    GoalCreateDraft draft([&](QString title, std::optional<qint64> target, std::optional<QString> unit,
                              std::optional<QUuid> project) -> QCoro::Task<std::optional<QString>> {
        calls << Call { title, target, unit, project };
        if (calls.size() == 2) messageDuringSecondSave = draftPtr->errorMessage();
        co_return std::optional<QString>(answer);
    });
    draftPtr = &draft;

    draft.setTitle(QStringLiteral("   "));
    EXPECT_FALSE(draft.canSave());
    runSync(draft.save());
    EXPECT_TRUE(calls.isEmpty());

    draft.setTitle(QStringLiteral(" \t책 열 권 "));
    draft.setTargetText(QStringLiteral("1.5"));
    draft.setUnit(QStringLiteral("  "));
    draft.setSelectedProjectId(QUuid(pageProjectP));
    runSync(draft.save());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, QStringLiteral("책 열 권"));
    EXPECT_EQ(calls[0].target, std::nullopt);
    EXPECT_EQ(calls[0].unit, std::nullopt);
    EXPECT_EQ(calls[0].project, QUuid(pageProjectP));
    EXPECT_EQ(draft.errorMessage(), answer);
    EXPECT_EQ(draft.title(), QStringLiteral(" \t책 열 권 "));
    EXPECT_FALSE(draft.isSaving());

    answer.reset();
    draft.setTargetText(QStringLiteral("10"));
    draft.setUnit(QStringLiteral(" 권 "));
    runSync(draft.save());
    EXPECT_EQ(messageDuringSecondSave, std::nullopt);
    EXPECT_EQ(calls[1].target, 10);
    EXPECT_EQ(calls[1].unit, QStringLiteral("권"));
    EXPECT_EQ(draft.errorMessage(), std::nullopt);
}

TEST(GoalDetail, MonthBarsTodosAndTheCurrentMonthInKorea)
{
    ScopedTimeZone zone("America/Los_Angeles");
    struct Case {
        const char* name;
        QMap<int, double> values;
        QList<double> heights;
    };
    QList<double> zeros(12, 0.0);
    QList<double> tenAndTenth = zeros;
    tenAndTenth[0] = 46;
    tenAndTenth[1] = 2;
    QList<double> halves = zeros;
    halves[2] = 46;
    halves[3] = 23;
    const Case cases[] = {
        { "10 and 0.1", { { 1, 10 }, { 2, 0.1 } }, tenAndTenth },
        { "negatives draw nothing", { { 1, -5 }, { 3, 4 }, { 4, 2 } }, halves },
        { "all zero or below", { { 1, 0 }, { 2, -1 } }, zeros },
        { "none", {}, zeros },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoalDetailValues::monthFillHeights(c.values), c.heights) << c.name;

    // 23:30 on 31 March in Los Angeles is already April in Korea.
    const QDateTime now(QDate(2025, 4, 1), QTime(6, 30), Qt::UTC);
    EXPECT_EQ(GoalDetailValues::currentMonth(now), 4);
    const GoalDetailValues none = GoalDetailValues::make(percentageGoal(std::numeric_limits<double>::quiet_NaN()), {}, 0, now);
    EXPECT_EQ(none.barFraction, 0.0);
    EXPECT_EQ(none.todoTitle, QStringLiteral("이번 달 할일 0"));
    EXPECT_TRUE(none.hasNoTodos);
    EXPECT_EQ(none.todoText, QString());
    EXPECT_TRUE(none.monthBars.value(3).toMap().value("isCurrent").toBool());
    const GoalDetailValues three = GoalDetailValues::make(percentageGoal(30), {}, 3, now);
    EXPECT_EQ(three.todoTitle, QStringLiteral("이번 달 할일 3"));
    EXPECT_EQ(three.todoText, QStringLiteral("이 목표의 할일 3개"));
    EXPECT_FALSE(three.hasNoTodos);
}
