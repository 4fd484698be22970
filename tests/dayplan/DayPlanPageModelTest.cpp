#include "DayPlanPageRig.h"

#include "core/RefreshCue.h"

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

using Page = DayPlanPageTest;

TEST_F(Page, DayModeStartsAtEightInKoreaWithBlocksAndCountsDoneBlocks)
{
    calendarFunction->failing.insert(QStringLiteral("events"));
    {
        setKorean(2026, 3, 15, 10, 0);
        DayPlanPageModel& p = makePage();
        loadAll(p);
        EXPECT_FALSE(p.isDayMode()); // no blocks
        EXPECT_EQ(p.summaryLine(), QStringLiteral("캘린더가 연결돼 있지 않아요"));
        EXPECT_EQ(p.hint(), QStringLiteral("할일을 끌어서 시간에 놓거나 두 번 눌러 다음 빈 시간에 놓으세요. 놓은 시각이 할일 마감이 돼요."));
    }
    const QUuid a = seed("보고서", { { "is_completed", true } });
    const QUuid b = seed("메일", { { "is_completed", true } });
    const QUuid c = seed("운동");
    seedBlock(600, 630, a);
    seedBlock(660, 690, b);
    seedBlock(720, 750, c);

    setKorean(2026, 3, 15, 7, 59);
    DayPlanPageModel& p = makePage();
    loadAll(p);
    ASSERT_EQ(p.blocks().size(), 3);
    EXPECT_FALSE(p.isDayMode());
    EXPECT_EQ(p.summaryLine().left(5), QStringLiteral("3개 놓음"));

    p.handleMinuteTick(clock.now().addSecs(60)); // 08:00 in Korea, 15:00 the day before here
    EXPECT_TRUE(p.isDayMode());
    EXPECT_EQ(p.summaryLine(), QStringLiteral("계획한 3개 중 2개 끝냄"));
    EXPECT_EQ(p.hint(), QStringLiteral("가운데 오른쪽 줄은 컴퓨터가 기록한 것이에요. 자세한 것은 기록 탭에 있어요."));
    EXPECT_EQ(p.completedTodoIds(), (QSet<QUuid> { a, b }));
    EXPECT_TRUE(p.plannedBlocks()->rows()[0].isDone);
    EXPECT_FALSE(p.plannedBlocks()->rows()[2].isDone);
}

TEST_F(Page, BannerFollowsStatusUntilDismissed)
{
    calendarFunction->calendars = QJsonArray { QJsonObject { { "id", "primary" }, { "summary", "나" }, { "primary", true }, { "enabled", true } } };
    DayPlanPageModel& p = makePage();
    EXPECT_TRUE(p.showsBanner()); // unknown before the first read
    loadAll(p);
    EXPECT_EQ(calendar->status().kind, GoogleCalendarStatus::Kind::Disconnected);
    EXPECT_TRUE(p.showsBanner());

    p.connectCalendar();
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(calendar->status().kind, GoogleCalendarStatus::Kind::Connecting);
    EXPECT_TRUE(p.showsBanner());
    EXPECT_EQ(calendarFunction->actions().count(QStringLiteral("config")), 1);
    runSync(calendar->handleCallback(googleSignInAnswer(browser.opened.last(), QStringLiteral("code=good-code"))));
    EXPECT_TRUE(p.isCalendarConnected());
    EXPECT_FALSE(p.showsBanner());

    DayPlanPageModel& fresh = makePage();
    EXPECT_FALSE(fresh.showsBanner());
    calendarFunction->failing.insert(QStringLiteral("calendars"));
    backend.respond(FakeResponse::json(500, QJsonObject { { "message", "boom" } }), QStringLiteral("/rest/v1/google_tokens"));
    runSync(calendar->refreshStatus());
    EXPECT_EQ(calendar->status().kind, GoogleCalendarStatus::Kind::Unavailable);
    EXPECT_TRUE(fresh.showsBanner());
    fresh.dismissBanner();
    EXPECT_FALSE(fresh.showsBanner());
    EXPECT_TRUE(makePage().showsBanner()) << "the dismissal lasts as long as the page";
}

TEST_F(Page, NoBannerWhereTheBackendHasNoCalendarFunctions)
{
    backend.respond(FakeResponse::json(501, QJsonObject { { "error", "없음" } }), QStringLiteral("/functions/v1/google-oauth"), -1);
    DayPlanPageModel& p = makePage();
    loadAll(p);
    EXPECT_EQ(calendar->status().kind, GoogleCalendarStatus::Kind::Absent);
    EXPECT_FALSE(p.showsBanner());
    p.connectCalendar();
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_FALSE(makePage().showsBanner()) << "a page made later knows it too";
}

TEST_F(Page, TicksReloadActivityEveryMinuteEventsUnderTheGuardAndBlocksOnANewKoreanDay)
{
    setKorean(2026, 3, 15, 23, 50);
    seedBlock(600, 630, std::nullopt, "어제 것");
    seedBlock(540, 570, std::nullopt, "새 날", QStringLiteral("2026-03-16"));
    DayPlanPageModel& p = makePage();
    loadAll(p);
    ASSERT_EQ(p.blocks().size(), 1);
    const auto fetches = [&] {
        QStringList keys;
        for (const FakeRequest& r : blockRequests())
            if (r.method == "GET") keys << r.queryValue("plan_date");
        return keys;
    };
    const auto eventCalls = [&] { return calendarFunction->actions().count(QStringLiteral("events")); };
    EXPECT_EQ(fetches(), QStringList { "eq.2026-03-15" });
    EXPECT_EQ(eventCalls(), 1);
    const int reads = blockSource->reads;

    for (int minute = 1; minute <= 4; ++minute) { // 23:51 … 23:54: the schedule's guard holds
        clock.advance(60);
        p.handleMinuteTick(clock.now());
        ASSERT_TRUE(waitUntil([&] { return blockSource->reads == reads + minute; }));
    }
    drainRequests();
    EXPECT_EQ(eventCalls(), 1);
    EXPECT_EQ(fetches().size(), 1);

    clock.advance(60); // 23:55, 300 s after the forced load
    p.handleMinuteTick(clock.now());
    ASSERT_TRUE(waitUntil([&] { return eventCalls() == 2; }));

    setKorean(2026, 3, 16, 0, 0);
    p.handleMinuteTick(clock.now());
    ASSERT_TRUE(waitUntil([&] { return fetches().size() == 2; }));
    EXPECT_EQ(fetches().last(), QStringLiteral("eq.2026-03-16"));
    ASSERT_TRUE(waitUntil([&] { return p.blocks().size() == 1 && p.blocks()[0].title == QStringLiteral("새 날"); }));
    EXPECT_EQ(p.headerDate(), QStringLiteral("3월 16일 월요일"));
}

TEST_F(Page, HiddenMidLoadStopsAtTheNextStep)
{
    DayPlanPageModel& p = makePage();
    backend.holdAnswers(QStringLiteral("/functions/v1/google-oauth"));
    p.setShown(true);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    p.setShown(false);
    backend.releaseHeld();
    drainRequests();
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/rest/v1/google_tokens")).isEmpty());
    EXPECT_TRUE(blockRequests().isEmpty());
    EXPECT_EQ(blockSource->reads, 0);

    p.setShown(true); // shown again: the whole load runs
    ASSERT_TRUE(waitUntil([&] { return blockRequests().size() == 1; }));
    p.setShown(false);
}

TEST_F(Page, LoadStillOutWhenThePageGoesKeepsWhatItReadsAlive)
{
    makePage();
    backend.holdAnswers(QStringLiteral("/rest/v1/focus_projects"));
    page->setShown(true);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    const std::weak_ptr<ScriptedBlockSource> source = blockSource;
    blockSource.reset();
    page.reset();
    EXPECT_FALSE(source.expired()); // the activity reload reads it once the projects answer
    backend.releaseHeld();
    drainRequests();
    EXPECT_TRUE(waitUntil([&] { return source.expired(); }));
}

TEST_F(Page, BlockTitleTakesTheTodosTitleThenItsOwnThenItsTimes)
{
    const QUuid renamed = seed("새 이름");
    seedBlock(540, 570, renamed, "옛 이름");
    seedBlock(720, 750);
    DayPlanPageModel& p = makePage();
    runSync(plan->refresh(PlanRefreshTrigger::Appeared));
    // A to-do written elsewhere since the plan's last load: its block keeps its own title.
    seedBlock(600, 660, seed("다른 컴퓨터의 할일"), "저장된 이름");
    runSync(p.loadOnAppear());
    ASSERT_EQ(p.blocks().size(), 3);
    EXPECT_EQ(p.blockTitle(p.blocks()[0]), QStringLiteral("새 이름"));
    EXPECT_EQ(p.blockTitle(p.blocks()[1]), QStringLiteral("저장된 이름"));
    EXPECT_EQ(p.blockTitle(p.blocks()[2]), QStringLiteral("12:00 – 12:30"));
    const auto& placed = p.panelRows()->rows();
    const auto row = std::find_if(placed.begin(), placed.end(), [](const auto& r) { return r.kind == u"placed"; });
    ASSERT_NE(row, placed.end());
    EXPECT_EQ(row->title, QStringLiteral("새 이름"));
    EXPECT_EQ(row->timeText, QStringLiteral("09:00"));
    EXPECT_EQ(row->durationText, QStringLiteral("30분"));
}

TEST_F(Page, BlockRowsFollowTheirIdsAndAreNeverReset)
{
    seedBlock(540, 570, std::nullopt, "앞");
    const QUuid later = seedBlock(600, 630, std::nullopt, "뒤");
    DayPlanPageModel& p = makePage();
    loadAll(p);
    QStringList seen;
    DayPlanBlocksModel* rows = p.plannedBlocks();
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { seen << "reset"; });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&] { seen << "inserted"; });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&] { seen << "removed"; });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, [&] { seen << "moved"; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&] { seen << "changed"; });

    runSync(p.loadBlocks()); // the same rows again
    p.handleMinuteTick(clock.now().addSecs(60));
    EXPECT_TRUE(seen.isEmpty()) << seen.join(',').toStdString();

    p.moveBlock(canonicalUuidText(later), 480);
    EXPECT_EQ(seen, (QStringList { "moved", "changed" }));
    EXPECT_EQ(rows->rows()[0].block.id, later);
    ASSERT_TRUE(waitUntil([&] { return p.runningActions() == 0; }));
    EXPECT_FALSE(seen.contains("reset"));
}

TEST_F(Page, FocusRequestsRaiseTheSerialEachTime)
{
    const QUuid block = seedBlock(540, 570);
    DayPlanPageModel& p = makePage();
    loadAll(p);
    EXPECT_EQ(p.focusSerial(), 0);
    p.focusBlock(canonicalUuidText(block));
    p.focusBlock(canonicalUuidText(block));
    ASSERT_TRUE(p.focusRequest());
    EXPECT_EQ(*p.focusRequest(), (DayPlanFocusRequest { block, 2 }));
    p.focusBlock(canonicalUuidText(block));
    EXPECT_EQ(p.focusSerial(), 3);
    EXPECT_EQ(p.focusBlockId(), canonicalUuidText(block));
}

TEST_F(Page, BriefingStripTakesTwoTitlesAndGoesWhenDismissed)
{
    seedBriefing({ "첫째", "둘째", "셋째" });
    DayPlanPageModel& p = makePage();
    loadAll(p);
    EXPECT_EQ(p.briefingTitles(), (QStringList { "첫째", "둘째" }));
    // Taken, then asked again: each time the page says how it went.
    p.adoptBriefing();
    ASSERT_TRUE(waitUntil([&] { return p.toast()->message() == QStringLiteral("오늘 계획 2개를 받았어요"); }));
    p.toast()->dismiss();
    p.adoptBriefing();
    ASSERT_TRUE(waitUntil([&] { return p.toast()->message() == QStringLiteral("이미 받은 계획이에요"); }));
    p.dismissBriefing();
    ASSERT_TRUE(waitUntil([&] { return !p.hasBriefingStrip(); }));
}

TEST_F(Page, PanelSectionsAndTheirEmptyTexts)
{
    DayPlanPageModel& p = makePage();
    loadAll(p);
    QStringList lines;
    for (const auto& r : p.panelRows()->rows()) lines << r.kind + u'|' + r.title + u'|' + QString::number(r.count);
    EXPECT_EQ(lines, (QStringList { "header|오늘 놓은 할일|0", "empty|아직 없어요. 아래 할일을 왼쪽 시간에 끌어다 놓으세요.|0",
                                   "header|놓을 할일|0", "empty|오늘 할일이 없어요|0" }));

    const QUuid t = seed("운동", { { "is_active", true }, { "position", 1 }, { "due_date", "2026-03-15T14:59:00.000Z" } });
    seedBlock(600, 630, t);
    seedBlock(570, 600);
    runSync(p.loadOnAppear());
    runSync(plan->refresh(PlanRefreshTrigger::Requested));
    lines.clear();
    for (const auto& r : p.panelRows()->rows()) lines << r.kind + u'|' + r.title + u'|' + QString::number(r.count);
    EXPECT_EQ(lines, (QStringList { "header|오늘 놓은 할일|2", "placed|09:30 – 10:00|0", "placed|운동|0", "header|놓을 할일|0",
                                   "empty|할일을 모두 놓았어요|0" }));
    EXPECT_TRUE(p.panelRows()->rows()[1].isPast) << "ends at 10:00, the page's minute";
    EXPECT_FALSE(p.panelRows()->rows()[2].isPast);
}

// Opened before any other page read the plan, the page reads it itself; it claims nothing about
// the to-dos to place until then, and a list read moments ago is not read again.
TEST_F(Page, FirstOpenReadsThePlansTodosAndClaimsNothingBefore)
{
    seed("운동", { { "is_active", true }, { "position", 1 } });
    DayPlanPageModel& p = makePage();
    const auto lines = [&] {
        QStringList out;
        for (const auto& r : p.panelRows()->rows()) out << r.kind + u'|' + r.title;
        return out;
    };
    EXPECT_EQ(lines(), (QStringList { "header|오늘 놓은 할일", "empty|아직 없어요. 아래 할일을 왼쪽 시간에 끌어다 놓으세요.",
                                      "header|놓을 할일" }));

    runSync(p.loadOnAppear());
    EXPECT_TRUE(lines().contains(QStringLiteral("todo|운동"))) << lines().join(u',').toStdString();
    EXPECT_FALSE(lines().contains(QStringLiteral("empty|오늘 할일이 없어요")));
    const qsizetype reads = todoRequests().size();
    EXPECT_GE(reads, 1);

    clock.advance(10);
    runSync(p.loadOnAppear());
    EXPECT_EQ(todoRequests().size(), reads);
}

// What another computer planned or added shows on the open page at the next refresh cue (the
// window back in front, or the period), without the page being opened again; a hidden page reads
// nothing then.
TEST_F(Page, AnOpenPageShowsWhatAnotherComputerWroteAtTheRefreshCue)
{
    seedBlock(600, 630, std::nullopt, QStringLiteral("이 컴퓨터"));
    DayPlanPageModel& p = makePage();
    p.setShown(true);
    ASSERT_TRUE(waitUntil([&] { return p.blocks().size() == 1; }));
    drainRequests();
    auto* cue = p.findChild<RefreshCue*>();
    ASSERT_TRUE(cue);
    const auto panelTodos = [&] {
        QStringList out;
        for (const auto& r : p.panelRows()->rows())
            if (r.kind == u"todo") out << r.title;
        return out;
    };

    seedBlock(660, 690, std::nullopt, QStringLiteral("다른 컴퓨터"));
    seed("다른 컴퓨터의 할일", { { "is_active", true }, { "position", 1 } });
    clock.advance(60); // past the plan's own pause between reads
    Q_EMIT cue->due();
    ASSERT_TRUE(waitUntil([&] { return p.blocks().size() == 2; }));
    EXPECT_EQ(blockTimes(p), (QStringList { "600-630", "660-690" }));
    ASSERT_TRUE(waitUntil([&] { return panelTodos().contains(QStringLiteral("다른 컴퓨터의 할일")); }))
        << panelTodos().join(u',').toStdString();

    p.setShown(false);
    drainRequests();
    const qsizetype reads = blockRequests().size();
    seedBlock(720, 750);
    Q_EMIT cue->due();
    drainRequests();
    EXPECT_EQ(blockRequests().size(), reads);
    EXPECT_EQ(p.blocks().size(), 2);
}

} // namespace
} // namespace corvel::test
