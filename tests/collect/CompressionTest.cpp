#include "BlockFixtures.h"

#include "collect/Compression.h"
#include "core/Graphemes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvel;
using namespace corvel::test;

namespace {

Sample keyed(const QDateTime& at, std::optional<QString> key, bool input = false, bool idle = false)
{
    Sample s = sample(at, QStringLiteral("X"));
    s.windowKey = std::move(key);
    s.hadInput = input;
    s.isIdle = idle;
    return s;
}

struct Span {
    QDateTime start;
    QDateTime end;
    QString app;
    bool operator==(const Span&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Span& s)
    {
        return os << s.start.toString(Qt::ISODateWithMs).toStdString() << "–"
                  << s.end.toString(Qt::ISODateWithMs).toStdString() << " " << s.app.toStdString();
    }
};

QList<Span> spans(const QList<ActivityBlock>& blocks)
{
    QList<Span> out;
    for (const ActivityBlock& b : blocks)
        out.append({b.startedAt, b.endedAt, b.appName});
    return out;
}

} // namespace

TEST(Compression, FiveSamplesGiveFourBlocks)
{
    const QList<Sample> samples{keyed(utc(10, 0), "k1", true), keyed(utc(10, 0, 30), "k1"), keyed(utc(10, 1), "k2"),
                                keyed(utc(10, 2, 30), "k2"), keyed(utc(10, 3), "k2", true, true)};
    const QList<ActivityBlock> blocks = compressSamples(samples, 30);
    EXPECT_EQ(spans(blocks), (QList<Span>{{utc(10, 0), utc(10, 1), "X"},
                                          {utc(10, 1), utc(10, 1, 30), "X"},
                                          {utc(10, 2, 30), utc(10, 3), "X"},
                                          {utc(10, 3), utc(10, 3, 30), awayAppName}}));
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(blocks[0].inputMinutes, QList<qint64>{inputMinute(utc(10, 0))});
    EXPECT_FALSE(blocks[1].inputMinutes);
    EXPECT_FALSE(blocks[3].inputMinutes); // away blocks carry no input
    EXPECT_EQ(blocks[0].source, QStringLiteral("mac"));
    EXPECT_NE(blocks[0].id, blocks[1].id);
    EXPECT_TRUE(compressSamples({}, 30).isEmpty());
}

TEST(Compression, RunBoundaries)
{
    struct Case {
        const char* what;
        QList<Sample> samples;
        double interval;
        QList<Span> expected;
    };
    const Case cases[] = {
        {"one sample", {keyed(utc(10, 0), "k")}, 30, {{utc(10, 0), utc(10, 0, 30), "X"}}},
        {"gap of exactly 60 s keeps the run", {keyed(utc(10, 0), "k"), keyed(utc(10, 1), "k")}, 30,
         {{utc(10, 0), utc(10, 1, 30), "X"}}},
        {"gap of 60.5 s cuts it",
         {keyed(utc(10, 0), "k"), keyed(utc(10, 1, 0, 500), "k")},
         30,
         {{utc(10, 0), utc(10, 0, 30), "X"}, {utc(10, 1, 0, 500), utc(10, 1, 30, 500), "X"}}},
        {"interval 0 acts as 1 s",
         {keyed(utc(10, 0), "k"), keyed(utc(10, 0, 2), "k"), keyed(utc(10, 0, 5), "k")},
         0,
         {{utc(10, 0), utc(10, 0, 3), "X"}, {utc(10, 0, 5), utc(10, 0, 6), "X"}}},
        {"NaN interval acts as 1 s", {keyed(utc(10, 0), "k")}, std::numeric_limits<double>::quiet_NaN(),
         {{utc(10, 0), utc(10, 0, 1), "X"}}},
        {"key appears", {keyed(utc(10, 0), std::nullopt), keyed(utc(10, 0, 30), "k")}, 30,
         {{utc(10, 0), utc(10, 0, 30), "X"}, {utc(10, 0, 30), utc(10, 1), "X"}}},
        {"two absent keys continue", {keyed(utc(10, 0), std::nullopt), keyed(utc(10, 0, 30), std::nullopt)}, 30,
         {{utc(10, 0), utc(10, 1), "X"}}},
        {"unsorted input, back and forth",
         {keyed(utc(10, 1), "a"), keyed(utc(10, 0), "a"), keyed(utc(10, 0, 30), "b")},
         30,
         {{utc(10, 0), utc(10, 0, 30), "X"}, {utc(10, 0, 30), utc(10, 1), "X"}, {utc(10, 1), utc(10, 1, 30), "X"}}},
        {"away key change starts another away block",
         {keyed(utc(10, 0), "a", false, true), keyed(utc(10, 0, 30), "b", false, true)},
         30,
         {{utc(10, 0), utc(10, 0, 30), awayAppName}, {utc(10, 0, 30), utc(10, 1), awayAppName}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spans(compressSamples(c.samples, c.interval)), c.expected) << c.what;
}

TEST(Compression, BlockContent)
{
    Sample a = sample(utc(10, 0), QStringLiteral("Google Chrome"));
    a.windowTitle = QStringLiteral(" Report - Google Chrome ");
    a.url = QStringLiteral("https://a.example");
    a.ocrText = QStringLiteral("첫 줄\nx\n\n  Second line  ");
    a.workContext = QStringLiteral("A");
    a.hadInput = true;
    Sample b = a;
    b.capturedAt = utc(10, 0, 30);
    b.windowTitle = QStringLiteral("report");
    b.url = QStringLiteral(" HTTPS://A.example ");
    b.ocrText = QStringLiteral("second LINE\n새 줄");
    b.workContext = QStringLiteral("B");
    b.capturedAt = utc(10, 0, 50);
    Sample c = b;
    c.capturedAt = utc(10, 1, 10);
    c.windowTitle = QStringLiteral("Google Chrome");
    c.hadInput = false;
    const QList<ActivityBlock> blocks = compressSamples({a, b, c}, 30);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].windowTitle, QStringLiteral("Report"));
    EXPECT_EQ(blocks[0].url, QStringLiteral("https://a.example"));
    EXPECT_EQ(blocks[0].ocrSummary, QStringLiteral("첫 줄\nSecond line\n새 줄"));
    EXPECT_EQ(blocks[0].workContext, QStringLiteral("B"));
    EXPECT_EQ(blocks[0].inputMinutes, QList<qint64>{inputMinute(utc(10, 0))});

    Sample away = a;
    away.isIdle = true;
    const ActivityBlock awayBlock = compressSamples({away}, 30)[0];
    EXPECT_EQ(awayBlock.appName, awayAppName);
    EXPECT_FALSE(awayBlock.windowTitle || awayBlock.url || awayBlock.ocrSummary || awayBlock.workContext
                 || awayBlock.inputMinutes);
}

TEST(Compression, JoinDistinct_CountsUserPerceivedCharacters)
{
    EXPECT_EQ(joinDistinct({QStringLiteral(" Title "), QStringLiteral("TITLE"), QStringLiteral("title\n"), {}},
                           QStringLiteral(" | "), 200),
              QStringLiteral("Title"));
    EXPECT_FALSE(joinDistinct({{}, QStringLiteral(" \u3000\u2028")}, QStringLiteral(" | "), 200));

    QList<std::optional<QString>> titles;
    QString expected;
    for (int i = 0; i < 20; ++i) {
        const QString title = QStringLiteral("제목%1abcdefghijkl").arg(QChar(u'A' + i));
        ASSERT_EQ(title.size(), 15);
        titles.append(title);
        if (i < 11)
            expected += title + QStringLiteral(" | ");
    }
    expected += titles[11]->left(2);
    EXPECT_EQ(joinDistinct(titles, QStringLiteral(" | "), 200), expected);

    // A family emoji is one character however many code points it has.
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    EXPECT_EQ(joinDistinct({family, QStringLiteral("ab")}, QStringLiteral("|"), 3), family + QStringLiteral("|a"));
}

TEST(Compression, ScreenTextWorkContextAndInputMinutes)
{
    EXPECT_FALSE(summarizeScreenText({QStringLiteral("a\nb\n c "), {}, QString()}, 1200));
    EXPECT_EQ(summarizeScreenText({QStringLiteral("ab\ncd"), QStringLiteral("AB\nef")}, 5), QStringLiteral("ab\ncd"));

    // Lines beyond the limit never change the summary, however many follow.
    QList<std::optional<QString>> many;
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        const QString line = QStringLiteral("화면 줄 %1 e\u0301").arg(i);
        many.append(line + QStringLiteral("\n") + line.toUpper());
        lines << line;
    }
    EXPECT_EQ(summarizeScreenText(many, 1200), truncateGraphemes(lines.join(QLatin1Char('\n')), 1200));

    auto contexts = [](QList<const char*> values) {
        QList<Sample> run;
        for (const char* value : values) {
            Sample s = sample(utc(10, 0));
            if (value)
                s.workContext = QString::fromUtf8(value);
            run.append(s);
        }
        return dominantWorkContext(run);
    };
    EXPECT_EQ(contexts({"A", "B", "B", "A"}), QStringLiteral("A"));
    EXPECT_EQ(contexts({"A", "B", "B"}), QStringLiteral("B"));
    EXPECT_EQ(contexts({nullptr, "", "C"}), QStringLiteral("C"));
    EXPECT_FALSE(contexts({nullptr, ""}));

    Sample first = keyed(utc(10, 0, 5), "k", true);
    Sample second = keyed(utc(10, 0, 50), "k", true);
    Sample later = keyed(utc(9, 59, 59), "k", true);
    EXPECT_EQ(collectInputMinutes({first, second, later}),
              (QList<qint64>{inputMinute(utc(9, 59)), inputMinute(utc(10, 0))}));
    EXPECT_TRUE(collectInputMinutes({keyed(utc(10, 0), "k")}).isEmpty());
    EXPECT_EQ(inputMinute(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), -1);
    EXPECT_EQ(inputMinute(QDateTime::fromMSecsSinceEpoch(59'999, Qt::UTC)), 0);
}
