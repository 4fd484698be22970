#include "QtPrinters.h"

#include "record/ReportContent.h"
#include "record/ReportScheduleMerge.h"
#include "record/ReportTimelineGroup.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace corvel;

namespace {

ReportContent content(const char* json)
{
    const auto doc = QJsonDocument::fromJson(QByteArray(json));
    const auto c = ReportContent::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    EXPECT_TRUE(c) << json;
    return c.value_or(ReportContent());
}

} // namespace

TEST(ReportContent, OnlyANonObjectFailsAndEveryKeyFallsBackOnItsOwn)
{
    EXPECT_FALSE(ReportContent::fromJson(QJsonArray {}));
    EXPECT_FALSE(ReportContent::fromJson(QJsonValue("x")));
    EXPECT_EQ(content("{}"), ReportContent());

    const auto c = content(R"({"verdict": 3, "summary": "요약", "headline": {"focus_minutes": "90", "intent_total": 4},
        "chunks": [{}], "intents": [{"status": "Done", "evidence": ""}], "next_action": {},
        "patterns": ["a", 1], "todos": [{"goal_title": ""}],
        "time_table": [{}, {"project": "휴식", "minutes": 30}, {"project": "휴식", "rest": false, "color": ""}],
        "timeline": [{"project": ""}], "schedule_review": [{"top_project": ""}]})");
    EXPECT_EQ(c.verdict, QString());
    EXPECT_EQ(c.summary, QStringLiteral("요약"));
    ASSERT_TRUE(c.headline);
    EXPECT_EQ(c.headline->focusMinutes, 0);
    EXPECT_EQ(c.headline->intentTotal, 4);
    EXPECT_EQ(c.headline->deltaYesterdayMinutes, std::nullopt);

    ASSERT_EQ(c.chunks.size(), 1);
    EXPECT_EQ(c.chunks[0], (ReportChunk { {}, {}, {}, std::nullopt, "#9AA0A6", 0, {}, ReportChunk::Kind::Work }));
    EXPECT_EQ(c.intents.value(0).status, IntentEntry::Status::None);
    EXPECT_EQ(c.intents.value(0).evidence, std::nullopt);
    EXPECT_EQ(c.nextAction, (TodoEntry {}));
    EXPECT_TRUE(c.patterns.isEmpty());
    EXPECT_EQ(c.todos.value(0).goalTitle, QString());

    ASSERT_EQ(c.timeTable.size(), 3);
    EXPECT_EQ(c.timeTable[0], (TimeTableEntry { "미분류", 0, 0, "#9AA0A6", false, false }));
    EXPECT_EQ(c.timeTable[1], (TimeTableEntry { "휴식", 30, 0, "#00C2A8", false, true }));
    EXPECT_FALSE(c.timeTable[2].rest);
    EXPECT_EQ(c.timeTable[2].colorHex, QStringLiteral("#00C2A8"));
    EXPECT_EQ(c.timeline.value(0).project, QString());
    EXPECT_EQ(c.timeline.value(0).colorHex, QStringLiteral("#9AA0A6"));
    EXPECT_EQ(c.scheduleReview.value(0).topProject, std::nullopt);
}

TEST(ReportContent, ListsAreAllOrNothingAndChunkFieldsHaveTheirDefaults)
{
    EXPECT_TRUE(content(R"({"chunks": [{"title": "A"}, 3]})").chunks.isEmpty());
    EXPECT_TRUE(content(R"({"chunks": [{"bullets": ["a", 1]}]})").chunks.value(0).bullets.isEmpty());
    const struct {
        const char* json;
        const char* color;
        std::optional<QString> project;
        ReportChunk::Kind kind;
        qint64 minutes;
    } cases[] = {
        { R"({"project": "", "color": ""})", "#9AA0A6", std::nullopt, ReportChunk::Kind::Work, 0 },
        { R"({"project": "A", "kind": "scatter", "minutes": 12})", "#00C2A8", "A", ReportChunk::Kind::Scatter, 12 },
        { R"({"project": "개발", "kind": "meeting", "minutes": 12.5})", "#4F7CFF", "개발", ReportChunk::Kind::Work, 0 },
        { R"({"color": "#123456", "kind": "Work", "minutes": "12"})", "#123456", std::nullopt, ReportChunk::Kind::Work, 0 },
    };
    for (const auto& c : cases) {
        const auto chunk = ReportChunk::fromJson(QJsonDocument::fromJson(QByteArray(c.json)).object());
        EXPECT_EQ(chunk.colorHex, QString::fromUtf8(c.color)) << c.json;
        EXPECT_EQ(chunk.project, c.project) << c.json;
        EXPECT_EQ(chunk.kind, c.kind) << c.json;
        EXPECT_EQ(chunk.minutes, c.minutes) << c.json;
    }
    const auto noHeadline = { R"({"headline": null})", R"({"headline": 3})", R"({})" };
    for (const char* json : noHeadline) EXPECT_EQ(content(json).headline, std::nullopt) << json;
    EXPECT_EQ(content(R"({"headline": {}})").headline, ReportHeadline());
}

TEST(ReportContent, EffectiveHeadlineRecountsFocusFromTheTimeTable)
{
    const char* table = R"("time_table": [{"project": "개발", "minutes": 90}, {"project": "미분류", "minutes": 20},
                                           {"project": "휴식", "minutes": 30, "rest": true}])";
    auto withStoredFocus = [&](int focus) {
        return content(QStringLiteral(R"({%1, "headline": {"focus_minutes": %2, "delta_yesterday_minutes": 15,
            "delta_average_minutes": -5, "longest_streak_minutes": 40, "intent_done": 1, "intent_total": 2,
            "meeting_minutes": 25, "rest_minutes": 99, "total_minutes": 999}})")
                           .arg(QString::fromUtf8(table))
                           .arg(focus)
                           .toUtf8()
                           .constData())
            .effectiveHeadline();
    };
    const ReportHeadline agreeing = withStoredFocus(90);
    EXPECT_EQ(agreeing, (ReportHeadline { 90, 40, 1, 2, 15, -5, 25, 30, 140 }));
    const ReportHeadline differing = withStoredFocus(100);
    EXPECT_EQ(differing, (ReportHeadline { 90, 40, 1, 2, std::nullopt, std::nullopt, 25, 30, 140 }));

    EXPECT_EQ(content(R"({"time_table": [{"project": "미분류", "minutes": 20}]})").effectiveHeadline(),
              (ReportHeadline { 0, 0, 0, 0, std::nullopt, std::nullopt, std::nullopt, 0, 20 }));
    EXPECT_EQ(content("{}").effectiveHeadline(), ReportHeadline());

    // Sums stop at the limit instead of overflowing.
    ReportContent huge;
    huge.timeTable = { TimeTableEntry { "A", std::numeric_limits<qint64>::max() }, TimeTableEntry { "B", 5 } };
    EXPECT_EQ(huge.effectiveHeadline().focusMinutes, std::numeric_limits<qint64>::max());
}

TEST(ReportContent, DeepDiveThemesStandInForMissingChunks)
{
    const auto c = content(R"({"deep_dive": [{"theme": "설계", "bullets": ["x"], "project": "A"}, {"theme": "정리", "project": ""}]})");
    const auto chunks = c.displayChunks();
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0], (ReportChunk { {}, {}, "설계", QString("A"), "#00C2A8", 0, { "x" }, ReportChunk::Kind::Work }));
    EXPECT_EQ(chunks[1].project, QString());
    EXPECT_EQ(chunks[1].colorHex, QStringLiteral("#9AA0A6"));
    EXPECT_TRUE(content(R"({"schedule_review": [{}]})").displayChunks().isEmpty());
}

TEST(ParseClockMinutes, ReadsHoursUpTo24)
{
    const struct {
        const char* text;
        std::optional<qint64> minutes;
    } cases[] = {
        { "09:30", 570 },      { "9:05", 545 },         { "24:00", 1440 },  { "24:30", 1470 },
        { "9::30", 570 },      { "+9:30", 570 },        { "25:00", {} },    { "09:60", {} },
        { "0930", {} },        { "09:30:00", {} },      { " 9:30", {} },    { "", {} },
        { "-1:30", {} },       { "99999999999999999999:00", {} },
    };
    for (const auto& c : cases) EXPECT_EQ(parseClockMinutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
}

namespace {

ReportChunk chunk(const char* start, const char* end, const char* title, qint64 minutes = 30)
{
    ReportChunk c;
    c.start = start;
    c.end = end;
    c.title = title;
    c.minutes = minutes;
    return c;
}

ScheduleReviewEntry slot(const char* title, const char* start, const char* end)
{
    ScheduleReviewEntry s;
    s.title = title;
    s.start = start;
    s.end = end;
    return s;
}

} // namespace

TEST(ReportScheduleMerge, SlotsGoUnderTheChunkTheyOverlapMost)
{
    const auto meeting = slot("회의", "2025-03-05T10:00:00+09:00", "2025-03-05T11:00:00+09:00");
    const auto first = chunk("09:30", "10:20", "A"), second = chunk("10:20", "11:30", "B");
    auto placed = ReportScheduleMerge::place({ meeting }, { first, second });
    EXPECT_EQ(placed.byChunkId.value(second.id()), QList<ScheduleReviewEntry> { meeting });
    EXPECT_FALSE(placed.byChunkId.contains(first.id()));

    // Equal overlaps: the first in list order.
    placed = ReportScheduleMerge::place({ meeting }, { chunk("09:30", "10:30", "A"), chunk("10:30", "11:30", "B") });
    EXPECT_EQ(placed.byChunkId.keys(), QStringList { "09:3010:30A" });

    // Never chosen: no minutes, past midnight. Never placed: short text, past midnight, no overlap.
    const auto late = slot("야간", "2025-03-05T23:00:00+09:00", "2025-03-06T00:30:00+09:00");
    const auto shortText = slot("짧음", "10:00", "11:00");
    const auto lonely = slot("혼자", "2025-03-05T15:00:00+09:00", "2025-03-05T16:00:00+09:00");
    placed = ReportScheduleMerge::place({ lonely, late, meeting, shortText },
                                        { chunk("10:00", "11:00", "zero", 0), chunk("23:30", "00:30", "night") });
    EXPECT_TRUE(placed.byChunkId.isEmpty());
    // Standalone in start order (text order of the start).
    QStringList titles;
    for (const auto& s : placed.standalone) titles << s.title;
    EXPECT_EQ(titles, (QStringList { "짧음", "회의", "혼자", "야간" }));
}

TEST(ReportTexts, TimeRangesRecordLinesAndSummaries)
{
    EXPECT_EQ(chunk("09:00", "", "x").timeRangeText(), QStringLiteral("09:00"));
    EXPECT_EQ(chunk("09:00", "09:00", "x").timeRangeText(), QStringLiteral("09:00"));
    EXPECT_EQ(chunk("09:00", "10:30", "x").timeRangeText(), QStringLiteral("09:00–10:30"));

    auto s = slot("회의", "2025-03-05T10:00:00+09:00", "2025-03-05T11:00:00+09:00");
    s.plannedMinutes = 60;
    s.recordedMinutes = 45;
    s.topProject = QStringLiteral("개발");
    s.topProjectMinutes = 30;
    EXPECT_EQ(s.recordedText(), QStringLiteral("실제 개발 30분 · 기록 45분"));
    EXPECT_EQ(s.summaryLine(), QStringLiteral("10:00–11:00 회의 (1시간) · 기록 45분"));
    s.topProject.reset();
    EXPECT_EQ(s.recordedText(), QStringLiteral("기록 45분 (프로젝트 미귀속)"));
    s.topProject = QStringLiteral("%2");
    s.recordedMinutes = 0;
    EXPECT_EQ(s.recordedText(), QStringLiteral("이 시간의 기록이 없어요"));
    EXPECT_EQ(s.summaryLine(), QStringLiteral("10:00–11:00 회의 (1시간) · 기록 없음"));

    const auto untimed = slot("종일", "2025-03-05", "x");
    EXPECT_EQ(untimed.timeRangeText(), QStringLiteral("종일"));
    EXPECT_EQ(slot("a", "2025-03-05T10:00:00Z", "").timeRangeText(), QStringLiteral("10:00–"));
}

namespace {

TimelineEntry entry(const char* start, const char* end, std::optional<QString> project, qint64 minutes = 10,
                    const char* label = "일")
{
    return TimelineEntry { start, end, label, minutes, project, QStringLiteral("#4F7CFF") };
}

} // namespace

TEST(GroupTimeline, FoldsRunsOfOneProjectWithinTenMinutes)
{
    const QString dev = QStringLiteral("개발");
    EXPECT_TRUE(groupTimeline({}).isEmpty());

    const struct {
        const char* what;
        QList<TimelineEntry> entries;
        QList<int> sizes; // entries per group
    } cases[] = {
        { "gap 5", { entry("09:00", "09:40", dev, 40), entry("09:45", "10:30", dev, 45) }, { 2 } },
        { "gap 10", { entry("09:00", "09:40", dev), entry("09:50", "10:00", dev) }, { 2 } },
        { "gap 11", { entry("09:00", "09:40", dev), entry("09:51", "10:00", dev) }, { 1, 1 } },
        { "gap -1", { entry("09:00", "09:40", dev), entry("09:39", "10:00", dev) }, { 1, 1 } },
        { "no project", { entry("09:00", "09:10", {}), entry("09:10", "09:20", {}), entry("09:20", "09:30", {}) }, { 1, 1, 1 } },
        { "empty project", { entry("09:00", "09:10", QString()), entry("09:10", "09:20", QString()) }, { 1, 1 } },
        { "A B A", { entry("09:00", "09:10", "A"), entry("09:10", "09:20", "B"), entry("09:20", "09:30", "A") }, { 1, 1, 1 } },
        { "24:00", { entry("23:50", "24:00", dev), entry("24:05", "24:10", dev) }, { 2 } },
        { "word start", { entry("09:00", "09:10", dev), entry("곧", "09:20", dev) }, { 1, 1 } },
        { "midnight", { entry("23:50", "23:58", dev), entry("00:05", "00:10", dev) }, { 1, 1 } },
    };
    for (const auto& c : cases) {
        const auto groups = groupTimeline(c.entries);
        QList<int> sizes;
        for (const auto& g : groups) sizes << int(g.entries.size());
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }

    const auto joined = groupTimeline({ entry("09:00", "09:40", dev, 40), entry("09:45", "10:30", dev, 45) });
    EXPECT_EQ(joined[0].start, QStringLiteral("09:00"));
    EXPECT_EQ(joined[0].end, QStringLiteral("10:30"));
    EXPECT_EQ(joined[0].minutes, 85);
    EXPECT_EQ(joined[0].id(), QStringLiteral("09:0010:30개발"));
    const auto loose = groupTimeline({ entry("09:00", "09:10", QString(), 5, "메일") });
    EXPECT_EQ(loose[0].project, std::nullopt);
    EXPECT_EQ(loose[0].id(), QStringLiteral("09:0009:10메일"));

    const auto saturated = groupTimeline({ entry("09:00", "09:10", dev, std::numeric_limits<qint64>::max()),
                                           entry("09:10", "09:20", dev, 1) });
    EXPECT_EQ(saturated[0].minutes, std::numeric_limits<qint64>::max());
}
