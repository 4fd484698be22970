#include "FakeFocusSession.h"
#include "RunSync.h"
#include "ScriptedProjectBoardRepository.h"

#include "backend/BackendError.h"
#include "backend/CompanionEventLogger.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "goals/data/GoalsRepository.h"
#include "goals/GoalsViewModel.h"
#include "goals/YearGoalTextRepository.h"
#include "hanil/HanilRepository.h"
#include "projects/data/FocusProjectsRepository.h"
#include "record/data/Briefing.h"

#include <QCoroSignal>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace corvel;
using namespace corvel::test;

namespace {

using Fail = std::function<void()>;
using Held = ScriptedHeldWrite;

QCoro::Task<void> holdIf(bool hold, QList<std::shared_ptr<Held>>& held)
{
    if (!hold) co_return;
    auto gate = std::make_shared<Held>();
    held << gate;
    co_await qCoro(gate.get(), &Held::finished);
}

struct Goals final : GoalsRepository {
    QList<Goal> goals;
    QHash<QUuid, int> counts;
    Fail listFails, confirmFails, countFails, createFails;
    bool hold = false;
    QList<std::shared_ptr<Held>> held;
    int lists = 0;
    QList<std::pair<QUuid, std::optional<QDateTime>>> confirms;
    std::optional<Goal> created;

    QCoro::Task<QList<Goal>> listActiveGoals() override
    {
        ++lists;
        co_await holdIf(hold, held);
        if (listFails) listFails();
        co_return QList<Goal>(goals);
    }
    QCoro::Task<Goal> confirmDeadline(QUuid id, std::optional<QDateTime> deadline) override
    {
        confirms << std::make_pair(id, deadline);
        co_await holdIf(hold, held);
        if (confirmFails) confirmFails();
        Goal g;
        g.id = id;
        g.title = QStringLiteral("저장된 목표");
        g.targetDate = deadline;
        co_return g;
    }
    QCoro::Task<QHash<QUuid, int>> openTodoLinks() override
    {
        if (countFails) countFails();
        co_return QHash<QUuid, int>(counts);
    }
    QCoro::Task<Goal> createGoal(QString title, std::optional<qint64>, std::optional<QString>) override
    {
        if (createFails) createFails();
        Goal g = created.value_or(Goal{});
        g.title = title;
        co_return g;
    }
    Fail updateFails, deleteFails;
    QList<QUuid> deletes;
    QCoro::Task<Goal> updateGoal(QUuid id, QString title, std::optional<qint64> target, std::optional<QString> unit) override
    {
        if (updateFails) updateFails();
        Goal g;
        g.id = id;
        g.title = title;
        g.progress.targetValue = target ? std::optional<double>(double(*target)) : std::nullopt;
        g.progress.targetUnit = unit;
        co_return g;
    }
    QCoro::Task<void> archiveGoal(QUuid id) override
    {
        deletes << id;
        if (deleteFails) deleteFails();
        co_return;
    }
};

struct YearTexts final : YearGoalTextRepository {
    std::optional<QString> text;
    Fail fails;
    QList<int> years;
    QStringList* order = nullptr;
    QCoro::Task<std::optional<QString>> yearText(int year) override
    {
        years << year;
        if (order) *order << QStringLiteral("year");
        if (fails) fails();
        co_return std::optional<QString>(text);
    }
};

struct Briefings final : BriefingRepository {
    std::optional<Briefing> briefing;
    Fail fails;
    QStringList days;
    QStringList* order = nullptr;
    QCoro::Task<std::optional<Briefing>> fetchBriefing(QString dayKey) override
    {
        days << dayKey;
        if (order) *order << QStringLiteral("briefing");
        if (fails) fails();
        co_return std::optional<Briefing>(briefing);
    }
};

struct Hanils final : HanilRepository {
    QList<Hanil> hanils;
    QList<HanilMinuteRow> rows;
    Fail minutesFail, hanilsFail;
    QList<std::pair<QDateTime, QDateTime>> windows;

    QCoro::Task<QList<Hanil>> fetchHanils(std::optional<HanilStatus>) override
    {
        if (hanilsFail) hanilsFail();
        co_return QList<Hanil>(hanils);
    }
    QCoro::Task<QList<HanilMinuteRow>> fetchMinutes(QDateTime from, QDateTime to) override
    {
        windows << std::make_pair(from, to);
        if (minutesFail) minutesFail();
        co_return QList<HanilMinuteRow>(rows);
    }
    QCoro::Task<std::optional<HanilDay>> fetchDay(QDateTime) override { co_return std::nullopt; }
    QCoro::Task<QList<QDateTime>> fetchAvailableDays(int) override { co_return {}; }
    QCoro::Task<QList<HanilSuggestion>> fetchOpenSuggestions(std::optional<HanilSuggestionKind>) override { co_return {}; }
    QCoro::Task<QList<Hanil>> fetchHanils(QList<QUuid>) override { co_return {}; }
    QCoro::Task<void> rename(QUuid, QString) override { co_return; }
    QCoro::Task<void> move(QUuid, std::optional<QUuid>, std::optional<QUuid>) override { co_return; }
    QCoro::Task<void> setStatus(QUuid, HanilStatus) override { co_return; }
    QCoro::Task<std::optional<QUuid>> actOnSuggestion(QUuid, HanilSuggestionStatus, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> requestNow() override { co_return false; }
    QCoro::Task<std::optional<HanilStatusResult>> fetchStatus() override { co_return std::nullopt; }
};

struct Projects final : FocusProjectsRepository {
    QList<FocusProject> projects;
    Fail fetchFails, linkFails;
    QList<std::pair<QUuid, std::optional<QUuid>>> links;
    int updates = 0;

    QCoro::Task<QList<FocusProject>> fetchProjects() override
    {
        if (fetchFails) fetchFails();
        co_return QList<FocusProject>(projects);
    }
    QCoro::Task<FocusProject> createProject(QString, QString, std::optional<QUuid>, std::optional<QString>,
                                            QList<MappingRule>) override
    {
        co_return FocusProject{};
    }
    QCoro::Task<void> updateProject(FocusProject) override
    {
        ++updates;
        co_return;
    }
    QCoro::Task<void> deleteProject(QUuid) override { co_return; }
    QCoro::Task<void> setProjectGoal(QUuid id, std::optional<QUuid> goalId) override
    {
        links << std::make_pair(id, goalId);
        if (linkFails) linkFails();
        co_return;
    }
};

struct Events final : CompanionEventLogger {
    QList<CompanionEvent> logged;
    QSet<QString> once;
    QCoro::Task<void> log(CompanionEvent event) override
    {
        logged << event;
        co_return;
    }
    QCoro::Task<void> logOnce(CompanionEvent event) override
    {
        const QString key = toWire(event.eventType) + canonicalUuidText(*event.targetId);
        if (!once.contains(key)) {
            once.insert(key);
            logged << event;
        }
        co_return;
    }
};

using Session = FakeFocusSession;

Fail http(int status, const char* code)
{
    const QByteArray body = QByteArray(R"({"code":")") + code + R"(","message":"x"})";
    return [=] { throw HttpError(status, body); };
}

Fail offline()
{
    return [] { throw NetworkError(QNetworkReply::HostNotFoundError); };
}

Goal goal(const char* title, std::optional<qint64> rank = std::nullopt)
{
    Goal g;
    g.id = QUuid::createUuid();
    g.title = QString::fromUtf8(title);
    g.priorityRank = rank;
    g.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return g;
}

Hanil hanil(HanilKind kind, std::optional<QUuid> project)
{
    Hanil h;
    h.id = QUuid::createUuid();
    h.kind = kind;
    h.projectId = project;
    return h;
}

HanilMinuteRow minutes(const Hanil& h, double m)
{
    return HanilMinuteRow{canonicalUuidText(h.id), QStringLiteral("2026-03-15"), 9, m};
}

class GoalsModel : public ::testing::Test {
protected:
    void SetUp() override { clock.set(QDateTime(QDate(2026, 3, 15), QTime(3, 0), Qt::UTC)); }

    std::unique_ptr<GoalsViewModel> make()
    {
        return std::make_unique<GoalsViewModel>(goals, years, briefings, hanils, projects, events, session, clock);
    }

    QStringList titles(const GoalsViewModel& model) const
    {
        QStringList out;
        if (const auto* list = model.state().value())
            for (const Goal& g : *list) out << g.title;
        return out;
    }

    ManualClock clock;
    Goals goals;
    YearTexts years;
    Briefings briefings;
    Hanils hanils;
    Projects projects;
    Events events;
    Session session;
};

} // namespace

TEST_F(GoalsModel, LoadGoals_SignedOut_Failures_SessionLost_HeldSecondLoad)
{
    session.signedIn = false;
    auto model = make();
    EXPECT_TRUE(model->state().isLoading());
    runSync(model->loadGoals());
    EXPECT_FALSE(model->isSignedIn());
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(goals.lists, 0);

    session.signedIn = true;
    auto fresh = make();
    goals.listFails = offline();
    runSync(fresh->loadGoals());
    EXPECT_EQ(fresh->state().message(), GoalsViewModel::loadFailedText);
    EXPECT_FALSE(fresh->toast()->isShown());

    goals.listFails = {};
    goals.goals = {goal("첫째")};
    runSync(fresh->loadGoals());
    EXPECT_EQ(titles(*fresh), QStringList{"첫째"});

    goals.listFails = http(401, "PGRST301");
    runSync(fresh->loadGoals());
    EXPECT_EQ(titles(*fresh), QStringList{"첫째"}) << "the list stays";
    EXPECT_EQ(fresh->toast()->message(), GoalsViewModel::loadFailedText);
    EXPECT_EQ(fresh->sessionNotice(), GoalsViewModel::sessionLostText);

    // A second load while one is held sends nothing.
    goals.listFails = {};
    goals.hold = true;
    const int before = goals.lists;
    spawn(fresh->loadGoals());
    EXPECT_TRUE(fresh->isRefreshing());
    runSync(fresh->loadGoals());
    EXPECT_EQ(goals.lists, before + 1);
    goals.held[0]->finish(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fresh->isRefreshing());
    EXPECT_EQ(fresh->sessionNotice(), std::nullopt);
}

TEST_F(GoalsModel, Snapshots_FirstWins_BadIdsDropped_NoBriefingEmpty)
{
    const QUuid a = QUuid::createUuid();
    PacingSnapshot first;
    first.goalId = canonicalUuidText(a);
    first.reasonLine = QStringLiteral("먼저");
    PacingSnapshot second = first;
    second.reasonLine = QStringLiteral("나중");
    PacingSnapshot bad;
    bad.goalId = QStringLiteral("x");
    briefings.briefing = Briefing{QUuid::createUuid(), QStringLiteral("2026-03-15"), BriefingContent{}};
    briefings.briefing->content.snapshot = {first, second, bad};
    auto model = make();

    runSync(model->loadSnapshots());
    EXPECT_EQ(briefings.days, QStringList{"2026-03-15"});
    ASSERT_EQ(model->snapshots().size(), 1);
    EXPECT_EQ(model->snapshot(a)->reasonLine, QStringLiteral("먼저"));
    EXPECT_EQ(model->snapshot(QUuid::createUuid()), std::nullopt);

    briefings.briefing.reset();
    runSync(model->loadSnapshots());
    EXPECT_TRUE(model->snapshots().isEmpty());
    briefings.fails = offline();
    runSync(model->loadSnapshots());
    EXPECT_TRUE(model->snapshots().isEmpty());

    goals.countFails = offline();
    runSync(model->loadTodoCounts());
    EXPECT_TRUE(model->todoCounts().isEmpty());
    EXPECT_EQ(model->todoCount(a), 0);
}

TEST_F(GoalsModel, Tick_SameKoreanDayOnlyNow_NextDayBriefingThenYearText)
{
    QStringList order;
    briefings.order = &order;
    years.order = &order;
    auto model = make();
    // 14:59 UTC is 23:59 in Korea; 15:00 UTC is the next Korean day.
    runSync(model->tick(QDateTime(QDate(2026, 3, 15), QTime(14, 59), Qt::UTC)));
    EXPECT_EQ(model->now(), QDateTime(QDate(2026, 3, 15), QTime(14, 59), Qt::UTC));
    EXPECT_TRUE(order.isEmpty());
    runSync(model->tick(QDateTime(QDate(2026, 3, 15), QTime(15, 0), Qt::UTC)));
    EXPECT_EQ(order, (QStringList{"briefing", "year"}));
    EXPECT_EQ(briefings.days, QStringList{"2026-03-16"});
    EXPECT_EQ(years.years, QList<int>{2026});
}

TEST_F(GoalsModel, Alignment)
{
    const QUuid linked = QUuid::createUuid();
    const QUuid unlinked = QUuid::createUuid();
    projects.projects = {FocusProject{linked, "목표 있는", "#000000", QUuid::createUuid(), {}, "active", {}},
                         FocusProject{unlinked, "목표 없는", "#000000", std::nullopt, {}, "active", {}}};
    const Hanil work = hanil(HanilKind::Work, linked);
    const Hanil unclear = hanil(HanilKind::Unclear, unlinked);
    const Hanil personal = hanil(HanilKind::Personal, linked);
    const Hanil pause = hanil(HanilKind::Break, linked);
    const Hanil noProject = hanil(HanilKind::Work, std::nullopt);
    const Hanil missing = hanil(HanilKind::Work, linked); // its rows arrive, the hanil does not
    hanils.hanils = {work, unclear, personal, pause, noProject};
    hanils.rows = {minutes(work, 30), minutes(work, 15), minutes(unclear, 20), minutes(personal, 50), minutes(pause, 10),
                   minutes(noProject, 5), minutes(missing, 99),
                   HanilMinuteRow{QStringLiteral("bad"), QStringLiteral("2026-03-15"), 9, 7}};
    auto model = make();

    runSync(model->loadProjects());
    EXPECT_EQ(model->projectWeekMinutes(), (QHash<QUuid, double>{{linked, 45}, {unlinked, 20}}));
    EXPECT_EQ(model->alignmentSummary(), (GoalAlignmentSummary{45, 70}));
    // The window: the seven Korean days ending today (15 March 12:00 in Korea).
    ASSERT_EQ(hanils.windows.size(), 1);
    EXPECT_EQ(hanils.windows[0].first, QDateTime(QDate(2026, 3, 8), QTime(15, 0), Qt::UTC));
    EXPECT_EQ(hanils.windows[0].second, QDateTime(QDate(2026, 3, 15), QTime(15, 0), Qt::UTC));

    projects.fetchFails = offline();
    runSync(model->loadProjects());
    EXPECT_TRUE(model->projects().isEmpty());
    EXPECT_EQ(model->alignmentSummary(), (GoalAlignmentSummary{0, 70}));

    hanils.hanilsFail = offline();
    runSync(model->loadAlignment());
    EXPECT_EQ(model->alignmentSummary(), std::nullopt);
    EXPECT_TRUE(model->projectWeekMinutes().isEmpty());
    hanils.hanilsFail = {};
    hanils.minutesFail = offline();
    runSync(model->loadAlignment());
    EXPECT_EQ(model->alignmentSummary(), std::nullopt);
}

TEST_F(GoalsModel, SignOutFromAnotherThread_ClearsOnceTheLoopRuns)
{
    goals.goals = {goal("목표")};
    years.text = QStringLiteral("올해");
    auto model = make();
    runSync(model->loadGoals());
    runSync(model->loadYearText());
    ASSERT_EQ(model->yearText(), QStringLiteral("올해"));

    std::unique_ptr<QThread> poster(QThread::create([] { NotificationCenter::instance().post(Notifications::signedOut); }));
    poster->start();
    poster->wait();
    for (int i = 0; i < 10 && model->isSignedIn(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(model->isSignedIn());
    EXPECT_TRUE(titles(*model).isEmpty());
    EXPECT_TRUE(model->state().isLoaded());
    EXPECT_EQ(model->yearText(), std::nullopt);

    // Signed in again, a failing note falls back to none without a word.
    years.fails = offline();
    runSync(model->loadYearText());
    EXPECT_EQ(model->yearText(), std::nullopt);
    EXPECT_FALSE(model->toast()->isShown());
}

TEST_F(GoalsModel, Confirm_ChoicesEventsAndOptimisticList)
{
    Goal dated = goal("마감 있는");
    dated.targetDate = QDateTime(QDate(2026, 6, 30), QTime(0, 0), Qt::UTC);
    dated.targetDateSource = QStringLiteral("phone");
    goals.goals = {dated};
    auto model = make();
    runSync(model->loadGoals());

    // changed without a date: the current deadline, a "corrected" event with "date".
    runSync(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Changed, std::nullopt));
    ASSERT_EQ(goals.confirms.size(), 1);
    EXPECT_EQ(goals.confirms[0].second, dated.targetDate);
    ASSERT_EQ(events.logged.size(), 1);
    EXPECT_EQ(events.logged[0].eventType, CompanionEventType::Corrected);
    EXPECT_EQ(events.logged[0].surface, CompanionSurface::GoalDeadlineConfirm);
    EXPECT_EQ(events.logged[0].targetKind, QStringLiteral("goal"));
    EXPECT_EQ(events.logged[0].payload.value("choice", CompanionEventValue("")), CompanionEventValue("date"));
    EXPECT_EQ(events.logged[0].payload.value("platform", CompanionEventValue("")), CompanionEventValue("mac"));
    EXPECT_EQ(model->toast()->message(), QStringLiteral("마감을 확인했어요"));
    EXPECT_EQ(model->confirmingGoalId(), std::nullopt);

    // ongoing: the list loses the date before the answer.
    goals.hold = true;
    spawn(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Ongoing, std::nullopt));
    EXPECT_EQ(model->state().value()->front().targetDate, std::nullopt);
    EXPECT_EQ(model->confirmingGoalId(), dated.id);
    // A double press, and the sheet, while writing: nothing.
    spawn(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Same, std::nullopt));
    runSync(model->presentDeadlineConfirm(dated));
    EXPECT_EQ(model->deadlineTarget(), std::nullopt);
    EXPECT_EQ(goals.confirms.size(), 2);
    goals.held[0]->finish(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(goals.confirms[1].second, std::nullopt);
    EXPECT_EQ(events.logged.size(), 2);
    EXPECT_EQ(events.logged[1].payload.value("choice", CompanionEventValue("")), CompanionEventValue("ongoing"));

    // A goal not in the list: written, toasted, the list unchanged.
    goals.hold = false;
    const auto before = *model->state().value();
    runSync(model->confirmDeadline(goal("다른"), GoalsViewModel::DeadlineChoice::Same, std::nullopt));
    EXPECT_EQ(*model->state().value(), before);
    EXPECT_EQ(events.logged.last().eventType, CompanionEventType::Accepted);
}

TEST_F(GoalsModel, Sheet_ShownOnce_DismissOnlyWithASheet)
{
    const Goal g = goal("목표");
    auto model = make();
    runSync(model->dismissDeadlineConfirm());
    EXPECT_TRUE(events.logged.isEmpty());
    runSync(model->presentDeadlineConfirm(g));
    runSync(model->presentDeadlineConfirm(g));
    EXPECT_EQ(model->deadlineTarget(), g);
    ASSERT_EQ(events.logged.size(), 1);
    EXPECT_EQ(events.logged[0].eventType, CompanionEventType::Shown);
    runSync(model->dismissDeadlineConfirm());
    EXPECT_EQ(model->deadlineTarget(), std::nullopt);
    ASSERT_EQ(events.logged.size(), 2);
    EXPECT_EQ(events.logged[1].eventType, CompanionEventType::Dismissed);
}

TEST_F(GoalsModel, ConfirmFailures_RollBackOrRemove)
{
    Goal dated = goal("마감 있는");
    dated.targetDate = QDateTime(QDate(2026, 6, 30), QTime(0, 0), Qt::UTC);
    dated.targetDateSource = QStringLiteral("phone");
    goals.goals = {dated, goal("다른")};
    auto model = make();
    runSync(model->loadGoals());

    goals.confirmFails = http(401, "PGRST301");
    runSync(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Ongoing, std::nullopt));
    EXPECT_EQ(model->state().value()->front(), dated) << "put back as passed in";
    EXPECT_EQ(model->sessionNotice(), GoalsViewModel::sessionLostText);
    EXPECT_FALSE(model->toast()->isShown());

    goals.confirmFails = offline();
    runSync(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Ongoing, std::nullopt));
    EXPECT_EQ(model->state().value()->front(), dated);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("저장하지 못했어요. 잠시 후 다시 시도해 주세요."));

    goals.confirmFails = http(406, "PGRST116");
    runSync(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Same, std::nullopt));
    EXPECT_EQ(titles(*model), QStringList{"다른"});
    EXPECT_EQ(model->toast()->message(), QStringLiteral("폰에서 이미 지운 목표예요"));
    EXPECT_TRUE(events.logged.isEmpty()) << "no event for a failed confirmation";
    EXPECT_EQ(model->confirmingGoalId(), std::nullopt);

    // Without a phone beside the backend, nothing was deleted on one.
    goals.goals = {dated};
    runSync(model->loadGoals());
    model->setHasPhone(false);
    runSync(model->confirmDeadline(dated, GoalsViewModel::DeadlineChoice::Same, std::nullopt));
    EXPECT_EQ(model->toast()->message(), QStringLiteral("이미 지운 목표예요"));
}

TEST_F(GoalsModel, EditAndDelete_StoredValuesOrTheirFailures)
{
    Goal typo = goal("책 쓰기기", 1);
    goals.goals = {typo, goal("다른", 2)};
    auto model = make();
    runSync(model->loadGoals());

    struct Case {
        const char* name;
        Fail fails;
        std::optional<QString> sheetMessage;
        QStringList titles;
        QString toast;
        bool sessionLost;
    };
    const Case cases[] = {
        {"offline: the sheet says so and stays", offline(), GoalsViewModel::createFailedText, {"책 쓰기기", "다른"}, "", false},
        {"session lost", http(401, "PGRST301"), GoalsViewModel::createFailedText, {"책 쓰기기", "다른"}, "", true},
        {"stored", {}, std::nullopt, {"책 쓰기", "다른"}, "저장했어요", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goals.updateFails = c.fails;
        EXPECT_EQ(runSync(model->editGoal(typo.id, QStringLiteral("책 쓰기"), 12, QStringLiteral("권"))), c.sheetMessage);
        EXPECT_EQ(titles(*model), c.titles);
        EXPECT_EQ(model->toast()->message(), c.toast);
        EXPECT_EQ(model->sessionNotice().has_value(), c.sessionLost);
        model->clearSessionNotice();
    }
    EXPECT_EQ(model->state().value()->front().progress.targetValue, 12.0);

    // A goal gone meanwhile leaves the page and closes the sheet.
    goals.updateFails = http(406, "PGRST116");
    EXPECT_EQ(runSync(model->editGoal(typo.id, QStringLiteral("또"), std::nullopt, std::nullopt)), std::nullopt);
    EXPECT_EQ(titles(*model), QStringList{"다른"});
    EXPECT_EQ(model->toast()->message(), QStringLiteral("이미 지운 목표예요"));

    const QUuid other = model->state().value()->front().id;
    goals.deleteFails = offline();
    runSync(model->deleteGoal(other));
    EXPECT_EQ(titles(*model), QStringList{"다른"}) << "a failed delete keeps the goal";
    EXPECT_EQ(model->toast()->message(), QStringLiteral("목표를 지우지 못했어요. 다시 해 볼까요?"));
    const QUuid linked = QUuid::createUuid();
    const QUuid unrelated = QUuid::createUuid();
    projects.projects = {FocusProject{linked, "연결된", "#000000", other, {}, "active", {}},
                         FocusProject{unrelated, "다른 목표의", "#000000", QUuid::createUuid(), {}, "active", {}}};
    runSync(model->loadProjects());
    goals.deleteFails = {};
    runSync(model->deleteGoal(other));
    EXPECT_TRUE(titles(*model).isEmpty());
    EXPECT_EQ(model->toast()->message(), QStringLiteral("목표를 지웠어요"));
    EXPECT_EQ(goals.deletes, (QList<QUuid>{other, other}));
    // Only the project linked to it is unlinked, by its link alone.
    ASSERT_EQ(projects.links.size(), 1);
    EXPECT_EQ(projects.links[0].first, linked);
    EXPECT_EQ(projects.links[0].second, std::nullopt);
    EXPECT_EQ(projects.updates, 0);
}

TEST_F(GoalsModel, Create_SortedIn_LinkAloneWritten_FailuresChangeNothing)
{
    goals.listFails = offline();
    auto model = make();
    runSync(model->loadGoals());
    ASSERT_TRUE(model->state().isFailed());
    goals.created = goal("", 5);
    EXPECT_EQ(runSync(model->createGoal(QStringLiteral("새 목표"), std::nullopt, std::nullopt, std::nullopt)), std::nullopt);
    EXPECT_EQ(titles(*model), QStringList{"새 목표"}) << "the failure gives way to the new goal";

    goals.listFails = {};
    goals.goals = {goal("뒤", 9), goal("앞", 1)};
    runSync(model->loadGoals());
    const QUuid linked = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    projects.projects = {FocusProject{linked, "프로젝트", "#000000", other, {}, "active", {}}};
    runSync(model->loadProjects());

    // Unknown project id: no link.
    EXPECT_EQ(runSync(model->createGoal(QStringLiteral("중간"), 3, QStringLiteral("권"), QUuid::createUuid())), std::nullopt);
    EXPECT_EQ(titles(*model), (QStringList{"앞", "중간", "뒤"}));
    EXPECT_TRUE(projects.links.isEmpty());
    EXPECT_EQ(model->toast()->message(), QStringLiteral("목표를 만들었어요"));

    // With a project: only its link is written, and the page's copy follows.
    goals.created = goal("", 2);
    runSync(model->createGoal(QStringLiteral("연결"), std::nullopt, std::nullopt, linked));
    ASSERT_EQ(projects.links.size(), 1);
    EXPECT_EQ(projects.links[0].first, linked);
    EXPECT_EQ(projects.updates, 0);
    EXPECT_EQ(model->projects().front().goalId, goals.created->id);

    // A failed link: the project keeps its old goal; the last toast is the creation's.
    projects.linkFails = offline();
    goals.created = goal("", 4);
    runSync(model->createGoal(QStringLiteral("실패한 연결"), std::nullopt, std::nullopt, linked));
    EXPECT_NE(model->projects().front().goalId, goals.created->id);
    EXPECT_EQ(model->toast()->message(), QStringLiteral("목표를 만들었어요"));

    // A failed creation changes nothing and answers the sheet's text.
    const auto before = *model->state().value();
    model->toast()->dismiss();
    goals.createFails = offline();
    EXPECT_EQ(runSync(model->createGoal(QStringLiteral("x"), std::nullopt, std::nullopt, linked)),
              GoalsViewModel::createFailedText);
    EXPECT_EQ(*model->state().value(), before);
    EXPECT_FALSE(model->toast()->isShown());
}
