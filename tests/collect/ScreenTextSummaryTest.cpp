#include "BlockFixtures.h"

#include "collect/Compression.h"
#include "collect/SampleText.h"
#include "core/ScreenTextSummary.h"
#include "platform/ocr/ScreenOCR.h"

#include "FakeTextRecognizer.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace corvel;
using namespace corvel::test;

namespace {

using Page = QList<RecognizedLine>;

RecognizedLine pageLine(const QString& text, double top, double left = 0.05, double width = 0.6)
{
    return {text, QRectF(left, top, width, 0.01)};
}

// Lines made of `pick`, one per row from the top.
Page pageRows(int count, const std::function<QString(int)>& pick)
{
    Page page;
    for (int i = 0; i < count; ++i) page << pageLine(pick(i), 0.01 + 0.015 * i);
    return page;
}

const QStringList pageWords{QStringLiteral("회의"),   QStringLiteral("release"), QStringLiteral("배포 계획"),
                        QStringLiteral("Review"), QStringLiteral("e\u0301te\u0301"), QStringLiteral("👨‍👩‍👧 가족"),
                        QStringLiteral("SELECT"), QStringLiteral("주간 목표"), QStringLiteral("한"),
                        QStringLiteral("x")};

QString pageSentence(QRandomGenerator& random, int wordCount)
{
    QStringList picked;
    for (int i = 0; i < wordCount; ++i) picked << pageWords[random.bounded(int(pageWords.size()))];
    return picked.join(QLatin1Char(' '));
}

// A screen of random lines: some repeated (in another case too), some short, some blank, some in
// the left quarter (never kept), some with control characters or a line feed inside, not in top
// order.
Page randomPage(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    Page page;
    QStringList earlier;
    for (int i = 0; i < count; ++i) {
        QString text;
        switch (random.bounded(10)) {
        case 0: text = earlier.isEmpty() ? QStringLiteral("  ") : earlier[random.bounded(int(earlier.size()))].toUpper(); break;
        case 1: text = random.bounded(2) ? QStringLiteral("x") : QStringLiteral("   "); break;
        case 2: text = pageSentence(random, 3) + QChar(1) + QStringLiteral("\t끝 "); break;
        case 3: text = pageSentence(random, 4) + QLatin1Char('\n') + pageSentence(random, 2); break;
        default: text = QStringLiteral("  %1 %2 ").arg(i).arg(pageSentence(random, 2 + int(random.bounded(12)))); break;
        }
        earlier << text;
        const double left = random.bounded(8) == 0 ? 0.0 : 0.05;
        const double width = left == 0.0 ? 0.2 : 0.6;
        page << pageLine(text, random.generateDouble() * 0.95, left, width);
    }
    return page;
}

struct PageReading {
    std::optional<QString> text;
    int linesRead = 0;
};

// What the sample stores after a read: every line of the page, or as the collector's plan reads.
PageReading readPage(const Page& page, const std::optional<LinePlan>& plan)
{
    FakeTextRecognizer recognizer;
    recognizer.lines = page;
    const auto lines = plan ? recognizer.recognize(QImage(), *plan) : recognizer.recognize(QImage());
    return {SampleText::screenText(ScreenOCR::assembleLines(lines, 60, 3000)), recognizer.linesRead};
}

struct SummaryCase {
    const char* name;
    QList<Page> run; // the pages of one window's samples, in order
    bool readsLess; // whether the plan leaves lines of the run unread
};

} // namespace

// A sample's read stops once its lines would fill a block's summary, so the block made of the
// samples is the one every line would have made, however the pages repeat, mix cases, scripts,
// short lines and lines the reading skips.
TEST(ScreenTextSummary, ReadsStoppedAtAFullSummary_MakeTheBlocksOfFullReads)
{
    const auto numbered = [](const QString& text, int from = 1) {
        return [text, from](int i) { return QStringLiteral("%1. %2").arg(i + from).arg(text); };
    };
    Page exact;
    // Ten lines of 119 characters and nine feeds: 1,199; the next line of two fills it exactly.
    for (int i = 0; i < 10; ++i) exact << pageLine(QString(118, QChar(u'a' + i)) + QLatin1Char('.'), 0.01 * (i + 1));
    exact << pageLine(QStringLiteral("zz"), 0.2) << pageLine(QStringLiteral("after the limit"), 0.3);

    const QString report = QStringLiteral("오늘 회의에서 다음 분기 일정과 배포 계획을 정리했습니다.");
    const Page denseKorean = pageRows(55, numbered(report));
    const Page scrolled = pageRows(55, numbered(report, 7));

    const QList<SummaryCase> cases{
        {"a dense page", {denseKorean}, true},
        {"a page under the limit", {pageRows(12, numbered(QStringLiteral("짧은 문서")))}, false},
        {"the limit met exactly by a line", {exact}, true},
        {"one line repeated in every case, then others",
         {pageRows(58, [](int i) { return i < 40 ? (i % 2 ? QStringLiteral("SAME LINE") : QStringLiteral("same line"))
                                             : QStringLiteral("%1 다른 줄 with more text to fill the page").arg(i); })},
         false},
        {"more than sixty short lines", {pageRows(90, [](int i) { return QStringLiteral("%1").arg(i + 10); })}, true},
        {"over 3,000 characters of one line repeated",
         {pageRows(50, [](int i) { return QString(100 + i % 2, QChar(u'가' + i % 2)); })}, true},
        {"wide characters",
         {pageRows(60, [](int i) { return QStringLiteral("👨‍👩‍👧 e\u0301 %1 가족 여행 사진 정리, 🇰🇷 flags and 🏳️‍🌈 too").arg(i); })},
         true},
        {"scrolled on, then the page before", {denseKorean, scrolled, denseKorean}, true},
        {"another window's page between",
         {randomPage(7, 70), denseKorean, randomPage(7, 70)}, true},
    };
    const auto check = [](const char* name, const QList<Page>& run, std::optional<bool> readsLess) {
        SCOPED_TRACE(name);
        // One plan for the run's reads, as one would serve several calls.
        const LinePlan plan = ScreenOCR::linePlan(60, 3000);
        QList<Sample> full;
        QList<Sample> capped;
        int allLines = 0;
        int readLines = 0;
        for (qsizetype i = 0; i < run.size(); ++i) {
            Sample s = sample(utc(10, 0).addSecs(30 * i));
            s.windowKey = QStringLiteral("k");
            const PageReading everything = readPage(run[i], std::nullopt);
            const PageReading planned = readPage(run[i], plan);
            allLines += everything.linesRead;
            readLines += planned.linesRead;
            s.ocrText = everything.text;
            full << s;
            s.ocrText = planned.text;
            capped << s;
        }
        const auto fullBlocks = compressSamples(full, 30);
        const auto cappedBlocks = compressSamples(capped, 30);
        ASSERT_EQ(fullBlocks.size(), 1);
        ASSERT_EQ(cappedBlocks.size(), 1);
        EXPECT_EQ(cappedBlocks[0].ocrSummary, fullBlocks[0].ocrSummary);
        if (readsLess) {
            EXPECT_EQ(readLines < allLines, *readsLess) << readLines << " of " << allLines;
        }
    };
    for (const SummaryCase& c : cases) check(c.name, c.run, c.readsLess);
    for (quint32 seed = 1; seed <= 40; ++seed) {
        const QByteArray name = "random pages, seed " + QByteArray::number(seed);
        check(name.constData(), {randomPage(seed, 80), randomPage(seed * 31, 40), randomPage(seed, 80)}, std::nullopt);
    }
}

TEST(ScreenTextSummary, CountsDistinctLinesAsTheyAreJoined)
{
    ScreenTextSummary summary(7);
    summary.add(QStringLiteral(" ab \nx\nAB\n\n"));
    EXPECT_FALSE(summary.isFull());
    EXPECT_EQ(summary.text(), QStringLiteral("ab"));
    // "ab", a feed and "e\u0301e\u0301e\u0301e\u0301" make seven characters in eleven code units.
    summary.add(QStringLiteral("e\u0301e\u0301e\u0301e\u0301\nlater"));
    EXPECT_TRUE(summary.isFull());
    EXPECT_EQ(summary.text(), QStringLiteral("ab\ne\u0301e\u0301e\u0301e\u0301"));
    EXPECT_EQ(ScreenTextSummary().text(), std::nullopt);
}
