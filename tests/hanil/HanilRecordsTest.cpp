#include "ScopedTimeZone.h"

#include "backend/DateHelpers.h"
#include "hanil/GoalAlignmentSummary.h"
#include "hanil/Hanil.h"
#include "hanil/HanilDay.h"
#include "hanil/HanilDuration.h"
#include "hanil/JournalTimeGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvel;
using namespace corvel::test;

TEST(HanilDurationText, RoundsHalvesAwayFromZeroAndKeepsTheSign)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double minutes;
        const char* text;
    } cases[] = {
        { 0, "0분" },          { 0.49, "0분" },         { 0.5, "1분" },        { 45, "45분" },
        { 59.4, "59분" },      { 59.5, "1시간" },       { 60, "1시간" },       { 61, "1시간 1분" },
        { 90, "1시간 30분" },  { 120, "2시간" },        { 125.4, "2시간 5분" }, { 1500, "25시간" },
        { -0.5, "-1분" },      { -90, "-30분" },        { nan, "0분" },        { inf, "0분" },
        { -inf, "0분" },       { 1e300, "0분" },        { 9.3e18, "0분" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hanilDurationText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(GoalAlignmentSummary, PercentTextRoundsHalvesUpWithoutCapAndZeroWithoutTotal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double aligned, total;
        const char* text;
    } cases[] = {
        { 50, 0, "0%" },   { 50, -10, "0%" },  { 1, 8, "13%" },   { 2, 3, "67%" },
        { 30, 20, "150%" }, { 0, 20, "0%" },   { nan, 20, "0%" }, { 10, nan, "0%" },
        { 1e308, 1e-10, "0%" }, // the share overflows to infinity
    };
    for (const auto& c : cases)
        EXPECT_EQ((GoalAlignmentSummary { c.aligned, c.total }.alignedPercentText()), QString::fromUtf8(c.text))
            << c.aligned << " of " << c.total;
}

namespace {

Hanil episode(const char* name, QStringList cues)
{
    Hanil h;
    h.id = QUuid::createUuid();
    h.name = QString::fromUtf8(name);
    h.cues = std::move(cues);
    return h;
}

} // namespace

TEST(BestMatchingHanil, ScoresContainmentBothWaysIgnoringCaseAndComposition)
{
    const Hanil report = episode("보고서", { QStringLiteral("Report") });
    const Hanil noCues = episode("빈 단서", {});
    const Hanil design = episode("디자인", { QStringLiteral("figma"), QStringLiteral("design") });
    const Hanil twice = episode("두 번", { QStringLiteral("report"), QStringLiteral("report") });
    // "한글" written as conjoining jamo (NFD) against composed syllables in the text.
    const Hanil hangul = episode("한글", { QStringLiteral("한글").normalized(QString::NormalizationForm_D) });

    const struct {
        const char* what;
        QStringList texts;
        QList<Hanil> hanils;
        std::optional<QString> expected;
    } cases[] = {
        { "no texts", {}, { report }, std::nullopt },
        { "no cues never match", { QStringLiteral("report") }, { noCues }, std::nullopt },
        { "text holds the cue, any case", { QStringLiteral("weekly REPORT notes") }, { report }, report.name },
        { "cue holds the text", { QStringLiteral("port") }, { report }, report.name },
        { "empty text adds nothing", { QString() }, { report }, std::nullopt },
        { "empty cue adds nothing", { QStringLiteral("x") }, { episode("빈", { QString() }) }, std::nullopt },
        { "tie goes to the first", { QStringLiteral("report design") }, { design, report }, design.name },
        { "2 beats 1 wherever it stands", { QStringLiteral("figma report"), QStringLiteral("design") },
          { report, design }, design.name },
        { "a repeated cue counts twice", { QStringLiteral("report notes") }, { report, twice }, twice.name },
        { "decomposed cue, composed text", { QStringLiteral("한글 문서") }, { report, hangul }, hangul.name },
    };
    for (const auto& c : cases) {
        const auto best = bestMatchingHanil(c.texts, c.hanils);
        ASSERT_EQ(best.has_value(), c.expected.has_value()) << c.what;
        if (best) {
            EXPECT_EQ(best->name, *c.expected) << c.what;
        }
    }
}

TEST(JournalTimeGroup, SplitsAtNoonAndSixInCaseOrder)
{
    EXPECT_EQ(journalTimeGroup(0), JournalTimeGroup::Morning);
    EXPECT_EQ(journalTimeGroup(11), JournalTimeGroup::Morning);
    EXPECT_EQ(journalTimeGroup(12), JournalTimeGroup::Afternoon);
    EXPECT_EQ(journalTimeGroup(17), JournalTimeGroup::Afternoon);
    EXPECT_EQ(journalTimeGroup(18), JournalTimeGroup::Evening);
    EXPECT_EQ(journalTimeGroup(23), JournalTimeGroup::Evening);
    QStringList labels;
    for (auto g : allJournalTimeGroups) labels << journalTimeGroupLabel(g);
    EXPECT_EQ(labels, (QStringList { QStringLiteral("오전"), QStringLiteral("오후"), QStringLiteral("저녁") }));
}

TEST(HanilDayKeys, AreKoreanDaysWhateverTheMachineZone)
{
    ScopedTimeZone zone("America/Los_Angeles");
    ASSERT_EQ(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime().offsetFromUtc(), -8 * 3600);
    const auto& days = kstDayKeyFormatter();
    EXPECT_EQ(days.format(QDateTime(QDate(2024, 3, 4), QTime(23, 30), Qt::UTC)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(days.format(QDateTime(QDate(2024, 3, 4), QTime(14, 59), Qt::UTC)), QStringLiteral("2024-03-04"));
    EXPECT_EQ(days.parse(u"2024-03-05"), QDateTime(QDate(2024, 3, 4), QTime(15, 0), Qt::UTC));
    EXPECT_EQ(days.parse(u"05/03/2024"), std::nullopt);
    EXPECT_EQ(days.parse(u""), std::nullopt);
}

TEST(HanilRecordEquality, ComparesNestedTopsAndCarriedTexts)
{
    HanilDay a;
    a.day = QDateTime(QDate(2024, 3, 4), QTime(15, 0), Qt::UTC);
    a.hours = { HanilHourEntry { 9, 0, 40, 3, QList<HanilHourTop> { { QStringLiteral("a"), 40 } } } };
    HanilDay b = a;
    EXPECT_EQ(a, b);
    b.hours[0].top = QList<HanilHourTop> { { QStringLiteral("b"), 40 } };
    EXPECT_NE(a, b);
    b.hours[0].top = std::nullopt; // absent is not the same as one entry, nor as empty
    EXPECT_NE(a, b);

    Hanil x = episode("x", {});
    Hanil y = x;
    y.locked = { QStringLiteral("name") };
    EXPECT_NE(x, y);
}
