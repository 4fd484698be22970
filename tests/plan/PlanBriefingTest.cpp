#include "PlanFakes.h"
#include "QtPrinters.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Type = CompanionEventType;

namespace {

BriefingPlanItem item(const QString& title, std::optional<QString> goal = std::nullopt)
{
    BriefingPlanItem i;
    i.title = title;
    i.goalTitle = std::move(goal);
    return i;
}

Briefing briefing(const QString& date, QList<BriefingPlanItem> plan, const QString& opening = QStringLiteral("좋은 아침"))
{
    Briefing b;
    b.id = QUuid::createUuid();
    b.date = date;
    b.content.opening = opening;
    b.content.plan = std::move(plan);
    return b;
}

class PlanBriefing : public PlanFixture {
protected:
    // Another zone than Korea, so day keys must come from Korean time.
    const ScopedTimeZone zone{"America/Los_Angeles"};
};

} // namespace

TEST_F(PlanBriefing, ADayWithoutOneIsRequestedOnceWithANoticeMeanwhile)
{
    load({});
    h.analyze.prepared = briefing("2026-03-15", {item("보고서")});
    h.analyze.hold = true;
    auto first = model->loadBriefing();
    EXPECT_EQ(model->briefingNotice(), QStringLiteral("오늘 브리핑을 준비하고 있어요"));
    auto overlapping = model->loadBriefing(); // the page and the day-plan page appear together
    h.analyze.hold = false;
    h.analyze.gate.release();
    runSync(std::move(first));
    runSync(std::move(overlapping));
    EXPECT_EQ(h.analyze.modes, QStringList{"briefing"});
    EXPECT_EQ(h.briefings.askedDays.first(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(model->briefingNotice(), std::nullopt);
    EXPECT_EQ(model->todaysBriefing(), h.analyze.prepared);
    EXPECT_EQ(h.logger.types(), (QList<Type>{Type::Shown, Type::Seen}));
    ASSERT_EQ(h.logger.onceEvents.size(), 1);
    EXPECT_FALSE(h.logger.onceEvents[0].payload.contains("platform"));
    EXPECT_EQ(h.logger.events[1].payload.value("platform", CompanionEventValue(false)), CompanionEventValue("mac"));

    // Gone again (or never written): fetched on every load, never asked for again today.
    h.briefings.briefing.reset();
    runSync(model->loadBriefing());
    runSync(model->loadBriefing());
    EXPECT_EQ(h.analyze.modes.size(), 1);
    EXPECT_FALSE(model->briefing());

    // A new Korean day may ask again.
    h.clock.advanceMs(24 * 3600 * 1000);
    runSync(model->tick(h.clock.now()));
    EXPECT_EQ(h.analyze.modes.size(), 2);
    EXPECT_EQ(h.briefings.askedDays.last(), QStringLiteral("2026-03-16"));
}

TEST_F(PlanBriefing, AFailedFirstFetchAsksNothingAndEmptyContentLogsNothing)
{
    load({});
    h.briefings.fails = true;
    runSync(model->loadBriefing());
    EXPECT_TRUE(h.analyze.modes.isEmpty());
    h.briefings.fails = false;
    h.briefings.briefing = briefing("2026-03-15", {}, QString());
    runSync(model->loadBriefing());
    EXPECT_TRUE(model->briefing());
    EXPECT_FALSE(model->todaysBriefing());
    EXPECT_TRUE(h.logger.events.isEmpty());
}

TEST_F(PlanBriefing, DismissedStaysHiddenThatDayWithoutSeenAndTheGoalTitleStays)
{
    const QUuid goal = QUuid::createUuid();
    Briefing b = briefing("2026-03-15", {item("보고서")});
    PacingSnapshot snapshot;
    snapshot.goalId = canonicalUuidText(goal);
    snapshot.title = QStringLiteral("책 쓰기");
    b.content.snapshot = {snapshot};
    h.briefings.briefing = b;
    load({});
    runSync(model->loadBriefing());
    runSync(model->dismissBriefing());
    EXPECT_FALSE(model->todaysBriefing());
    EXPECT_EQ(h.defaults.boolValue("focus.briefingDismissed.2026-03-15"), true);

    h.logger.events.clear();
    auto again = h.makeModel(); // another run of the app, the same day
    runSync(again->loadBriefing());
    EXPECT_FALSE(again->todaysBriefing());
    EXPECT_EQ(h.logger.types(), QList<Type>{Type::Shown});

    Todo linked = makeTodo("원고");
    linked.goalId = goal;
    EXPECT_EQ(again->goalTitle(linked), QStringLiteral("책 쓰기"));
    linked.goalId = QUuid::createUuid();
    EXPECT_EQ(again->goalTitle(linked), std::nullopt);
}

TEST_F(PlanBriefing, Adopt_FirstTwoOfFiveOnceAndTheGoalFromTheSnapshot)
{
    const QUuid goal = QUuid::createUuid();
    Briefing b = briefing("2026-03-15", {item("보고서", "책 쓰기"), item("산책"), item("c"), item("d"), item("e")});
    PacingSnapshot snapshot;
    snapshot.goalId = canonicalUuidText(goal);
    snapshot.title = QStringLiteral("책 쓰기");
    b.content.snapshot = {snapshot};
    h.briefings.briefing = b;
    load({});
    runSync(model->loadBriefing());
    h.logger.events.clear();

    runSync(model->adoptBriefingPlan());
    EXPECT_EQ(model->toast(), QStringLiteral("오늘 계획 2개를 받았어요"));
    EXPECT_EQ(titlesOf(model->state().value()->briefingPlan), (QStringList{"보고서", "산책"}));
    EXPECT_EQ(h.repository.calls.first().id, goal);
    ASSERT_EQ(h.logger.types(), QList<Type>{Type::Accepted});
    EXPECT_EQ(h.logger.events[0].payload.value("plan_count", CompanionEventValue(false)), CompanionEventValue(5));
    EXPECT_FALSE(model->isAdopting());

    // Pressed again: both are in the list now.
    runSync(model->adoptBriefingPlan());
    EXPECT_EQ(model->toast(), QStringLiteral("이미 받은 계획이에요"));
    EXPECT_EQ(h.repository.calls.size(), 2);
}

TEST_F(PlanBriefing, Adopt_AlreadyOnTheBackendOrLocalAfterTrimming)
{
    h.briefings.briefing = briefing("2026-03-15", {item("보고서"), item("산책")});
    h.repository.suggestedTitles = {QStringLiteral("보고서"), QStringLiteral("산책")};
    load({});
    runSync(model->loadBriefing());
    h.logger.events.clear();
    runSync(model->adoptBriefingPlan());
    EXPECT_EQ(model->toast(), QStringLiteral("이미 받은 계획이에요"));
    EXPECT_TRUE(h.logger.events.isEmpty());

    h.repository.suggestedTitles.clear();
    load({makeTodo("보고서 "), makeTodo("산책\n")});
    runSync(model->loadBriefing());
    runSync(model->adoptBriefingPlan());
    EXPECT_EQ(model->toast(), QStringLiteral("이미 받은 계획이에요"));
    EXPECT_TRUE(h.repository.calls.isEmpty());
}

TEST_F(PlanBriefing, Adopt_SecondInsertFailsKeepsTheFirstAndLogsOnce)
{
    h.briefings.briefing = briefing("2026-03-15", {item("보고서"), item("산책")});
    load({});
    runSync(model->loadBriefing());
    h.logger.events.clear();
    h.repository.failures = {nullptr, std::make_exception_ptr(HttpError(500, {}))};
    runSync(model->adoptBriefingPlan());
    EXPECT_EQ(model->toast(), QStringLiteral("오늘 계획을 받지 못했어요. 잠시 후 다시 시도해 주세요."));
    EXPECT_EQ(titlesOf(model->todos()), QStringList{"보고서"});
    EXPECT_EQ(h.logger.types(), QList<Type>{Type::Accepted});
    EXPECT_FALSE(model->isAdopting());
}
