#include "widget/extension/CorvelEntry.h"
#include "widget/extension/WidgetViewStates.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'767'225'600, Qt::UTC);

WidgetSnapshot::FocusItem item(int n, std::optional<QString> urgency = std::nullopt)
{
    return {QUuid::createUuid(), QStringLiteral("할 일 %1").arg(n), std::move(urgency)};
}

// Signed in and loaded, `count` items of `total`, generated at t0; the entry is `age` s later.
CorvelEntry entryWith(int count, qint64 total, qint64 age = 0)
{
    WidgetSnapshot s;
    s.generatedAt = t0;
    s.isSignedIn = true;
    s.focusLoaded = true;
    for (int i = 0; i < count; ++i)
        s.focus.append(item(i + 1));
    s.focusTotal = total;
    return CorvelEntry{t0.addSecs(age), s, {}, false};
}

void setNow(CorvelEntry& e, int row, qint64 startedAgo, const QString& subtitle = QString())
{
    e.snapshot.now = WidgetSnapshot::Now{QStringLiteral("문서 작성"), subtitle, QStringLiteral("#4F7CFF"),
                                         e.date.addSecs(-startedAgo)};
    e.snapshot.nowTodoId = e.snapshot.focus[row].id;
}

} // namespace

TEST(WidgetEntry, ElapsedText)
{
    const WidgetSnapshot::Now now{QStringLiteral("x"), QString(), QStringLiteral("#000000"), t0};
    EXPECT_EQ(elapsedText(now, t0.addSecs(59)), QStringLiteral("방금 시작"));
    EXPECT_EQ(elapsedText(now, t0.addSecs(60)), QStringLiteral("1분째"));
    EXPECT_EQ(elapsedText(now, t0.addSecs(7200)), QStringLiteral("2시간째"));
    EXPECT_EQ(elapsedText(now, t0.addSecs(3900)), QStringLiteral("1시간 5분째"));
    EXPECT_EQ(elapsedText(now, t0.addSecs(-600)), QStringLiteral("방금 시작")) << "a start in the future";
}

TEST(WidgetEntry, EmptySnapshotAndSampleEntry)
{
    const WidgetSnapshot& empty = emptySnapshot();
    EXPECT_EQ(empty.generatedAt, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    WidgetSnapshot byHand;
    byHand.generatedAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(empty, byHand);

    const CorvelEntry a = sampleEntry(t0);
    const CorvelEntry b = sampleEntry(t0);
    EXPECT_TRUE(a.isSample);
    EXPECT_TRUE(a.pending.isEmpty());
    ASSERT_EQ(a.snapshot.focus.size(), 3);
    EXPECT_EQ(a.snapshot.nowTodoId, a.snapshot.focus[0].id);
    EXPECT_NE(a.snapshot.focus[0].id, b.snapshot.focus[0].id) << "new ids per call";
    EXPECT_EQ(a.snapshot.now->startedAt, t0.addSecs(-2160));
    EXPECT_EQ(a.snapshot.totalMinutes, 200);
    EXPECT_TRUE(focusSectionState(a, focusWidgetSettings(WidgetFamily::medium)).showSampleTag);
    EXPECT_TRUE(todayHeadlineState(a).showSampleTag);
}

TEST(WidgetFocusSection, FamilySettings)
{
    EXPECT_EQ(focusWidgetSettings(WidgetFamily::small), (FocusSectionSettings{3, true, false, false}));
    EXPECT_EQ(focusWidgetSettings(WidgetFamily::medium), (FocusSectionSettings{4, false, false, true}));
    EXPECT_EQ(focusWidgetSettings(WidgetFamily::large), (FocusSectionSettings{10, false, true, true}));
    EXPECT_EQ(overviewSectionSettings(WidgetFamily::large), (FocusSectionSettings{6, false, true, true}));
    EXPECT_EQ(overviewSectionSettings(WidgetFamily::extraLarge), (FocusSectionSettings{10, false, true, true}));
}

TEST(WidgetFocusSection, Overflow)
{
    struct Case {
        int items;
        qint64 total;
        WidgetFamily family;
        int rows;
        std::optional<QString> overflow;
    };
    const Case cases[] = {
        {12, 15, WidgetFamily::large, 10, QStringLiteral("외 5개")},
        {12, 15, WidgetFamily::medium, 4, QStringLiteral("외 11개")},
        {3, 3, WidgetFamily::small, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const FocusSectionState s = focusSectionState(entryWith(c.items, c.total), focusWidgetSettings(c.family));
        EXPECT_EQ(s.rows.size(), c.rows);
        EXPECT_EQ(s.overflowText, c.overflow);
        EXPECT_EQ(s.countText, QString::number(c.total));
    }
}

TEST(WidgetFocusSection, Chevrons_ByPositionInTheWholeList)
{
    const auto large = focusWidgetSettings(WidgetFamily::large);
    const FocusSectionState nine = focusSectionState(entryWith(9, 9), large);
    EXPECT_FALSE(nine.rows[0].showUp);
    EXPECT_TRUE(nine.rows[0].showDown);
    EXPECT_TRUE(nine.rows[8].showUp);
    EXPECT_FALSE(nine.rows[8].showDown);

    const FocusSectionState twelve = focusSectionState(entryWith(12, 12), large);
    ASSERT_EQ(twelve.rows.size(), 10);
    EXPECT_TRUE(twelve.rows[9].showDown) << "the last row shown can still move down";

    const FocusSectionState one = focusSectionState(entryWith(1, 1), large);
    EXPECT_FALSE(one.rows[0].showUp || one.rows[0].showDown);

    CorvelEntry pending = entryWith(3, 3);
    pending.pending.insert(pending.snapshot.focus[1].id);
    const FocusSectionState p = focusSectionState(pending, large);
    EXPECT_TRUE(p.rows[1].isPending);
    EXPECT_FALSE(p.rows[1].showUp || p.rows[1].showDown);
    EXPECT_TRUE(p.rows[0].showDown && p.rows[2].showUp) << "neighbours keep theirs";

    EXPECT_FALSE(focusSectionState(entryWith(3, 3), focusWidgetSettings(WidgetFamily::medium)).rows[1].showUp);
}

TEST(WidgetFocusSection, NowText_FreshUnpausedWithAnActivity)
{
    const auto medium = focusWidgetSettings(WidgetFamily::medium);
    CorvelEntry e = entryWith(3, 3, 3599);
    setNow(e, 1, 30);
    EXPECT_EQ(focusSectionState(e, medium).rows[1].nowText, QStringLiteral("하는 중 · 방금 시작"));
    EXPECT_FALSE(focusSectionState(e, medium).rows[0].nowText);
    setNow(e, 1, 720);
    EXPECT_EQ(focusSectionState(e, medium).rows[1].nowText, QStringLiteral("하는 중 12분째"));

    CorvelEntry old = entryWith(3, 3, 3600);
    setNow(old, 1, 30);
    EXPECT_FALSE(focusSectionState(old, medium).rows[1].nowText);
    CorvelEntry paused = entryWith(3, 3);
    setNow(paused, 1, 30);
    paused.snapshot.isPaused = true;
    EXPECT_FALSE(focusSectionState(paused, medium).rows[1].nowText);
    CorvelEntry noNow = entryWith(3, 3);
    noNow.snapshot.nowTodoId = noNow.snapshot.focus[1].id;
    EXPECT_FALSE(focusSectionState(noNow, medium).rows[1].nowText);
}

// This desktop has a tray where the other edition has a menu bar: the hints name it.
TEST(WidgetFocusSection, SignedOutAndLoadingHintsNameTheTray)
{
    const auto medium = focusWidgetSettings(WidgetFamily::medium);
    CorvelEntry loading = entryWith(0, 0);
    loading.snapshot.focusLoaded = false;
    const struct {
        CorvelEntry entry;
        QString detail;
    } cases[] = {
        { CorvelEntry{t0, emptySnapshot(), {}, false}, QStringLiteral("트레이 앱 → 대시보드에서 로그인해 주세요") },
        { loading, QStringLiteral("트레이 앱이 켜져 있으면 곧 떠요") },
    };
    for (const auto& c : cases) {
        const FocusSectionState s = focusSectionState(c.entry, medium);
        ASSERT_TRUE(s.message);
        EXPECT_EQ(s.message->detail, c.detail);
    }
}

TEST(WidgetFocusSection, MessagesHeaderNoticeAndTitles)
{
    const auto medium = focusWidgetSettings(WidgetFamily::medium);
    CorvelEntry empty{t0, emptySnapshot(), {}, false};
    FocusSectionState s = focusSectionState(empty, medium);
    EXPECT_EQ(s.message->title, QStringLiteral("로그인하면 집중할 일이 떠요"));
    EXPECT_FALSE(s.countText);
    EXPECT_FALSE(s.showAddLink);
    EXPECT_TRUE(s.headerIsPlanLink);
    EXPECT_FALSE(focusSectionState(empty, focusWidgetSettings(WidgetFamily::small)).headerIsPlanLink);

    CorvelEntry loading = entryWith(0, 0);
    loading.snapshot.focusLoaded = false;
    EXPECT_EQ(focusSectionState(loading, medium).message->title, QStringLiteral("할일을 불러오고 있어요"));
    s = focusSectionState(entryWith(0, 0), medium);
    EXPECT_EQ(s.message->title, QStringLiteral("집중할 일이 없어요"));
    EXPECT_TRUE(s.showAddLink);
    EXPECT_FALSE(s.countText);

    CorvelEntry e = entryWith(2, 2);
    e.snapshot.focus[0].title.clear();
    e.snapshot.notice = QStringLiteral("완료하지 못했어요");
    e.snapshot.noticeUntil = e.date.addSecs(60);
    s = focusSectionState(e, medium);
    EXPECT_EQ(s.rows[0].title, QStringLiteral("제목 없는 할일"));
    EXPECT_EQ(s.rows[0].completeName(), QStringLiteral("제목 없는 할일 완료"));
    EXPECT_EQ(s.notice, QStringLiteral("완료하지 못했어요"));
    e.date = *e.snapshot.noticeUntil;
    EXPECT_FALSE(focusSectionState(e, medium).notice);
    e.date = t0;
    e.snapshot.noticeUntil.reset();
    EXPECT_FALSE(focusSectionState(e, medium).notice) << "a notice without an end is never shown";
}

TEST(WidgetToday, Headline)
{
    struct Case {
        qint64 total;
        bool paused;
        std::optional<QString> state;
        QString totalText;
        QString caption;
    };
    const Case cases[] = {
        {0, false, QStringLiteral("아직 기록이 없어요"), {}, {}},
        {0, true, QStringLiteral("잠시 쉬는 중이에요"), {}, {}},
        {125, false, std::nullopt, QStringLiteral("2시간 5분"), QStringLiteral("집중했어요")},
        {120, true, std::nullopt, QStringLiteral("2시간"), QStringLiteral("잠시 쉬는 중이에요")},
        {59, false, std::nullopt, QStringLiteral("59분"), QStringLiteral("집중했어요")},
        {-5, false, std::nullopt, QStringLiteral("0분"), QStringLiteral("집중했어요")},
    };
    for (const Case& c : cases) {
        CorvelEntry e = entryWith(0, 0);
        e.snapshot.totalMinutes = c.total;
        e.snapshot.isPaused = c.paused;
        const TodayHeadlineState h = todayHeadlineState(e);
        EXPECT_EQ(h.stateText, c.state) << c.total;
        EXPECT_EQ(h.totalText, c.totalText) << c.total;
        EXPECT_EQ(h.captionText, c.caption) << c.total;
    }
}

TEST(WidgetToday, NowRow_LiveStaleOrNone)
{
    CorvelEntry e = entryWith(1, 1, 3599);
    setNow(e, 0, 2160, QStringLiteral("앱 이름 · 프로젝트 A"));
    NowRowState r = nowRowState(e);
    EXPECT_EQ(r.kind, NowRowState::live);
    EXPECT_EQ(r.detail, QStringLiteral("앱 이름 · 프로젝트 A · 36분째"));
    setNow(e, 0, 30);
    EXPECT_EQ(nowRowState(e).detail, QStringLiteral("방금 시작"));

    e.date = t0.addSecs(3600);
    r = nowRowState(e);
    EXPECT_EQ(r.kind, NowRowState::stale);
    EXPECT_EQ(r.staleText, QLocale::system().toString(t0.toLocalTime().time(), QLocale::ShortFormat) + QStringLiteral(" 기준"));
    e.snapshot.now.reset();
    EXPECT_EQ(nowRowState(e).kind, NowRowState::stale) << "also without an activity";

    CorvelEntry paused = entryWith(1, 1);
    setNow(paused, 0, 30);
    paused.snapshot.isPaused = true;
    EXPECT_EQ(nowRowState(paused).kind, NowRowState::none);
    EXPECT_EQ(nowRowState(CorvelEntry{t0, emptySnapshot(), {}, false}).kind, NowRowState::none);
}

TEST(WidgetToday, ProjectBarShares)
{
    auto withProjects = [](qint64 total, QList<qint64> minutes) {
        CorvelEntry e = entryWith(0, 0);
        e.snapshot.totalMinutes = total;
        for (qint64 m : minutes)
            e.snapshot.topProjects.append({QStringLiteral("P%1").arg(m), m, QStringLiteral("#4F7CFF")});
        return projectColumnState(e, 3);
    };
    auto shares = [](const ProjectColumnState& s) {
        QList<double> out;
        for (const auto& r : s.rows)
            out << r.share;
        return out;
    };
    ProjectColumnState s = withProjects(200, {110, 60, 30});
    EXPECT_EQ(shares(s), (QList<double>{0.55, 0.30, 0.15}));
    EXPECT_FALSE(s.hasRemainder);
    s = withProjects(400, {110, 60, 30});
    EXPECT_EQ(shares(s), (QList<double>{0.275, 0.15, 0.075}));
    EXPECT_TRUE(s.hasRemainder);
    s = withProjects(0, {0});
    EXPECT_EQ(shares(s), QList<double>{0.0});
    EXPECT_TRUE(s.hasRemainder) << "denominator 1: a minimum segment and grey after it";
    s = withProjects(100, {110, 60});
    EXPECT_NEAR(s.rows[0].share, 110.0 / 170.0, 1e-12) << "the sum wins over a smaller total";
    EXPECT_FALSE(s.hasRemainder);
    EXPECT_EQ(withProjects(500, {10, 20, 30, 40, 50}).rows.size(), 3);
    EXPECT_TRUE(withProjects(0, {}).rows.isEmpty());
}

TEST(WidgetEntry, IsNowInFocus_AtTheLimit)
{
    CorvelEntry e = entryWith(12, 12);
    setNow(e, 5, 30); // position 6
    EXPECT_TRUE(e.isNowInFocus(6));
    setNow(e, 6, 30); // position 7
    EXPECT_FALSE(e.isNowInFocus(6));
    setNow(e, 9, 30); // position 10
    EXPECT_TRUE(e.isNowInFocus(10));
    setNow(e, 10, 30); // position 11
    EXPECT_FALSE(e.isNowInFocus(10));
    setNow(e, 0, 30);
    e.snapshot.isPaused = true;
    EXPECT_FALSE(e.isNowInFocus(10));
}
