#include "platform/ocr/LineReader.h"
#include "platform/ocr/ScreenOCR.h"

#include "RenderedScreens.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QStringList sample{QStringLiteral("오늘의 회의 안건을 정리합니다"), QStringLiteral("Quarterly report draft"),
                         QStringLiteral("프로젝트 일정 확인 및 공유"), QStringLiteral("배포 전 테스트 결과 검토")};

// Each truth line is covered by exactly one found line, and nothing else is found.
void expectLinesMatch(const QList<QRect>& found, const QList<test::RenderedScreen::Line>& truth)
{
    ASSERT_EQ(found.size(), truth.size());
    for (const auto& line : truth) {
        const auto hits = std::count_if(found.begin(), found.end(), [&](const QRect& r) {
            return line.rect.adjusted(-2, -2, 2, 2).contains(r.center()) && r.width() >= line.rect.width() * 0.8;
        });
        EXPECT_EQ(hits, 1) << line.text.toStdString();
    }
}

QImage gray(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// A window the way an editor draws it: a one-pixel frame, a gutter rule just left of the text, a
// scroll bar along the right edge and a rule at `ruleY`; text starts 10 px right of the gutter,
// closer than the gap that splits columns.
QImage framed(QImage image, bool dark, int ruleY = 62)
{
    QPainter p(&image);
    const QColor rule = dark ? QColor(0x5A, 0x5A, 0x5A) : QColor(0x9A, 0x9A, 0x9A);
    p.setPen(rule);
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.drawLine(30, 1, 30, image.height() - 2);
    p.fillRect(QRect(image.width() - 16, 1, 15, image.height() - 2), dark ? QColor(0x2A, 0x2A, 0x2A) : QColor(0xF0, 0xF0, 0xF0));
    p.drawLine(image.width() - 16, 1, image.width() - 16, image.height() - 2);
    p.drawLine(31, ruleY, image.width() - 17, ruleY);
    return image;
}

// Lines drawn `pitch` apart from `origin` (16 px text 21 px apart leaves so few empty rows between
// lines that a margin around one line takes in its neighbours); only lines wholly inside are drawn.
struct Page {
    QImage image;
    QSet<QString> drawn;
};

Page page(const QStringList& lines, QSize size, QPoint origin = {20, 8}, int pitch = 21)
{
    Page out{QImage(size, QImage::Format_RGB32), {}};
    out.image.fill(Qt::white);
    QPainter p(&out.image);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(16);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    const QFontMetrics metrics(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int top = origin.y() + int(i) * pitch;
        if (top < 0 || top + metrics.height() >= size.height()) continue;
        p.drawText(origin.x(), top + metrics.ascent(), lines[i]);
        out.drawn << lines[i];
    }
    return out;
}

QStringList numberedLines(int count, int from = 1)
{
    static const QStringList words{QStringLiteral("회의"), QStringLiteral("일정"), QStringLiteral("report"),
                                   QStringLiteral("검토"), QStringLiteral("배포"), QStringLiteral("draft")};
    QStringList lines;
    for (int n = from; n < from + count; ++n)
        lines << QStringLiteral("%1. %2 %3 %4").arg(n).arg(words[n % 6], words[(n * 5 + 1) % 6], words[(n * 7 + 2) % 6]);
    return lines;
}

// An engine that answers a text for each distinct line image and counts what it is asked.
struct CountingEngine {
    int calls = 0;
    QHash<size_t, QString> texts;

    LineReader::ReadLine read()
    {
        return [this](const QImage& line) {
            ++calls;
            // About one character per 14 pixels of width, as a screen font reads.
            return QString(std::max(2, line.width() / 14), QChar(u'가' + (calls % 100)));
        };
    }
};

} // namespace

TEST(LineReaderFinding, RenderedImages)
{
    const auto light = test::renderLines(sample, false);
    const auto dark = test::renderLines(sample, true);
    expectLinesMatch(LineReader::findLines(gray(light.image)), light.lines);
    expectLinesMatch(LineReader::findLines(gray(dark.image)), dark.lines);

    // Light and dark panels side by side: each panel's lines are found on their own.
    test::RenderedScreen mixed{QImage(1600, light.image.height(), QImage::Format_RGB32), light.lines};
    {
        QPainter p(&mixed.image);
        p.drawImage(0, 0, light.image);
        p.drawImage(800, 0, dark.image);
    }
    for (auto line : dark.lines) mixed.lines << test::RenderedScreen::Line{line.text, line.rect.translated(800, 0)};
    expectLinesMatch(LineReader::findLines(gray(mixed.image)), mixed.lines);

    const auto one = test::renderLines({QStringLiteral("한 줄")}, false);
    expectLinesMatch(LineReader::findLines(gray(one.image)), one.lines);

    QImage blank(400, 300, QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_TRUE(LineReader::findLines(blank).isEmpty());
    QImage thin(400, 1, QImage::Format_Grayscale8);
    thin.fill(255);
    for (int x = 10; x < 300; x += 3) thin.setPixel(x, 0, 0);
    EXPECT_TRUE(LineReader::findLines(thin).isEmpty());
    EXPECT_TRUE(LineReader::findLines(QImage()).isEmpty());
}

// Rules and borders run past any glyph: beside the text they must not make it one tall block.
TEST(LineReaderFinding, FramesRulesAndScrollBarsBesideTheText)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto screen = test::renderLines(sample, dark);
        // The rule just under the first line's glyphs, no empty row between.
        const int underFirst = screen.lines.front().rect.bottom() - 1;
        expectLinesMatch(LineReader::findLines(gray(framed(screen.image, dark, underFirst))), screen.lines);
    }
    // A short stroke is not a rule: a tall glyph-sized bar beside a line stays with the line.
    QImage bar = test::renderLines({QStringLiteral("한 줄")}, false).image;
    QPainter(&bar).fillRect(QRect(30, 30, 2, 14), Qt::black);
    const auto lines = LineReader::findLines(gray(bar));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_LE(lines.front().left(), 31);
}

TEST(LineReaderFinding, DarkLinesAreTurnedDarkOnLight)
{
    for (const bool dark : {false, true}) {
        const auto screen = test::renderLines({QStringLiteral("어두운 화면")}, dark);
        const QImage g = gray(screen.image);
        const auto lines = LineReader::findLines(g);
        ASSERT_EQ(lines.size(), 1);
        const QImage line = LineReader::lineImage(g, lines.front());
        EXPECT_GT(line.pixelColor(0, 0).value(), 200) << "ground light, dark screen: " << dark;
        int darkest = 255;
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x) darkest = std::min(darkest, int(line.constScanLine(y)[x]));
        EXPECT_LT(darkest, 80) << "glyphs dark, dark screen: " << dark;
    }
}

TEST(LineReaderReuse, UnchangedCaptureReadsNothing_ChangedLineOnlyThatLine)
{
    CountingEngine engine;
    LineReader reader(engine.read());
    const auto before = test::renderLines(sample, false);
    const auto first = reader.recognize(before.image);
    EXPECT_EQ(engine.calls, 4);

    EXPECT_EQ(reader.recognize(before.image), first);
    EXPECT_EQ(engine.calls, 4);
    EXPECT_EQ(reader.lastStats().reused, 4);
    EXPECT_EQ(reader.lastStats().read, 0);

    QStringList edited = sample;
    edited[2] = QStringLiteral("프로젝트 일정 확인 및 공유함");
    const auto after = reader.recognize(test::renderLines(edited, false).image);
    EXPECT_EQ(engine.calls, 5);
    ASSERT_EQ(after.size(), 4);
    for (int i : {0, 1, 3}) EXPECT_EQ(after[i].text, first[i].text) << i;
    EXPECT_NE(after[2].text, first[2].text);

    // A line that moved keeps its reading: the pixels are the key, not the place.
    const auto moved = test::renderLines(QStringList{QStringLiteral("새 줄")} + sample, false);
    reader.recognize(moved.image);
    EXPECT_EQ(reader.lastStats().read, 1);
}

// The same lines as a reader that never saw the page, and only changed stretches of rows
// searched again. (A kept line keeps its reading even where the margin around it changed.)
TEST(LineReaderReuse, BandsOfUnchangedRowsAreKept_SameLinesAsAFreshRead)
{
    const LineReader::ReadLine engine = [](const QImage& line) { return QStringLiteral("%1 px").arg(line.width()); };
    const auto boxes = [](const QList<RecognizedLine>& lines) {
        QList<QRectF> out;
        for (const auto& l : lines) out << l.box;
        return out;
    };
    using test::ScreenKind;
    const QImage web = test::renderScreen(ScreenKind::DenseWebPage).image;
    const QImage dark = test::renderScreen(ScreenKind::DarkEditor).image;
    const int height = web.height();
    struct Case {
        const char* name;
        QImage before;
        QImage after;
        QString pageAfter; // the page of the first capture is ""
        int maxRowsSearched;
        bool nothingToCompare = false;
    };
    const Case cases[] = {
        {"unchanged", web, web, {}, 0},
        {"three lines typed", web, test::renderScreen(ScreenKind::DenseWebPage, 0, 3).image, {}, height / 4},
        {"lines typed on dark", dark, test::renderScreen(ScreenKind::DarkEditor, 0, 3).image, {}, height / 4},
        {"typed lines undone", test::renderScreen(ScreenKind::DenseWebPage, 0, 3).image, web, {}, height / 4},
        {"scrolled", web, test::renderScreen(ScreenKind::DenseWebPage, 120).image, {}, height},
        {"another screen", web, dark, {}, height},
        {"another window", web, web, QStringLiteral("window 9"), height, true},
        {"lines typed in a framed window", framed(web, false), framed(test::renderScreen(ScreenKind::DenseWebPage, 0, 3).image, false), {}, height / 4},
        {"another size", test::renderLines(sample, false).image, web, {}, height, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineReader fresh(engine);
        const auto expected = fresh.recognize(c.after);
        LineReader reader(engine);
        reader.recognize(c.before);
        LinePlan plan;
        plan.page = c.pageAfter;
        const auto lines = reader.recognize(c.after, plan);
        EXPECT_EQ(boxes(lines), boxes(expected));
        EXPECT_EQ(lines.size(), expected.size());
        EXPECT_LE(reader.lastStats().rowsSearched, c.maxRowsSearched);
        if (c.nothingToCompare) {
            EXPECT_EQ(reader.lastStats().rowsSearched, height);
        }
    }
}

TEST(LineReaderBudget, DenseScreenFillsInOverCapturesWithinTheBudget)
{
    CountingEngine engine;
    LineReader reader(engine.read());
    const auto screen = test::renderScreen(test::ScreenKind::DenseWebPage);
    LinePlan plan = ScreenOCR::linePlan(60, 3000);
    plan.budget->cpu = std::chrono::hours(1); // only the character budget, so the count is exact

    qsizetype longest = 0;
    for (const QRect& r : LineReader::findLines(gray(screen.image))) longest = std::max<qsizetype>(longest, r.width() / 14);

    std::optional<QString> summary;
    int captures = 0;
    for (; captures < 20; ++captures) {
        summary = ScreenOCR::assembleLines(reader.recognize(screen.image, plan), 60, 3000);
        const auto stats = reader.lastStats();
        EXPECT_LE(stats.newCharacters, plan.budget->newCharacters + longest) << "capture " << captures;
        if (stats.read == 0) break;
    }
    EXPECT_GE(captures, 2) << "a dense screen needs more than one capture";
    EXPECT_LE(captures, 6);

    // Complete: what an unbudgeted read of the page gives, and stable from then on.
    CountingEngine whole;
    LineReader unbudgeted(whole.read());
    LinePlan all = ScreenOCR::linePlan(60, 3000);
    all.budget.reset();
    const auto full = ScreenOCR::assembleLines(unbudgeted.recognize(screen.image, all), 60, 3000);
    ASSERT_TRUE(summary && full);
    EXPECT_EQ(summary->size(), full->size());
    EXPECT_EQ(ScreenOCR::assembleLines(reader.recognize(screen.image, plan), 60, 3000), summary);
}

// A line is read once while it keeps coming back: its own pixels are its key, whatever its
// place, its neighbours, the window's size or the page it is on. Lines all known need no engine.
TEST(LineReaderReuse, ALineKnownByItsPixels_ReadOnceWhereverItComesBack)
{
    const QStringList lines = numberedLines(30);
    const QSize window(700, 500);
    const Page first = page(lines, window);
    Page moved{QImage(1200, 900, QImage::Format_RGB32), first.drawn};
    moved.image.fill(QColor(0x50, 0x50, 0x50));
    QPainter(&moved.image).drawImage(217, 133, first.image);
    QStringList reordered = lines;
    std::reverse(reordered.begin(), reordered.end());

    struct Case {
        const char* name;
        Page after;
        QString pageAfter;
    };
    const Case cases[] = {
        {"unchanged", first, {}},
        {"scrolled by 120 px", page(lines + numberedLines(10, 31), window, {20, 8 - 120}), {}},
        {"scrolled by a line", page(lines.mid(1) + numberedLines(1, 31), window), {}},
        {"window moved, read on the display", moved, QStringLiteral("display 0")},
        {"neighbours changed", page(reordered, window, {20, 8 - 21 * 7}), {}},
        {"window narrowed", page(lines, QSize(480, 500)), {}},
        {"another window with the same lines", first, QStringLiteral("window 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype newLines = (c.after.drawn - first.drawn).size();
        CountingEngine engine;
        int prepared = 0;
        LineReader reader(engine.read(), [&] { ++prepared; });
        const auto before = reader.recognize(first.image);
        ASSERT_EQ(before.size(), first.drawn.size());
        engine.calls = 0;
        prepared = 0;
        LinePlan plan;
        plan.page = c.pageAfter;
        const auto after = reader.recognize(c.after.image, plan);
        EXPECT_EQ(after.size(), c.after.drawn.size());
        EXPECT_EQ(engine.calls, newLines);
        EXPECT_EQ(prepared, newLines ? 1 : 0) << "the engine is wanted only for new lines";
        EXPECT_EQ(reader.lastStats().read, newLines);
        QSet<QString> known;
        for (const auto& line : before) known << line.text;
        qsizetype again = 0;
        for (const auto& line : after) again += known.contains(line.text) ? 1 : 0;
        EXPECT_EQ(again, after.size() - newLines) << "reused lines keep their reading";
    }
}

// Reading two windows in turn, each read before: coming back to one sends nothing to the engine,
// even after more windows than the reader keeps captures of.
TEST(LineReaderReuse, SwitchingBackToWindowsReadBefore_NoEngine)
{
    CountingEngine engine;
    int prepared = 0;
    LineReader reader(engine.read(), [&] { ++prepared; });
    const auto windowOf = [](int n) { return page(numberedLines(20, 100 * n), QSize(600, 440)).image; };
    const auto name = [](int n) { return QStringLiteral("window %1").arg(n); };
    for (int n = 0; n < 12; ++n) {
        LinePlan plan;
        plan.page = name(n);
        reader.recognize(windowOf(n), plan);
    }
    const int calls = engine.calls;
    prepared = 0;
    for (int round = 0; round < 2; ++round) {
        for (int n : {0, 11, 3}) {
            LinePlan plan;
            plan.page = name(n);
            EXPECT_EQ(reader.recognize(windowOf(n), plan).size(), 20);
            EXPECT_EQ(reader.lastStats().reused, 20);
        }
    }
    EXPECT_EQ(engine.calls, calls);
    EXPECT_EQ(prepared, 0);
}

// The readings kept stay within the bound; those seen least recently go first, and what the
// current capture shows always stays.
TEST(LineReaderReuse, KnownLinesStayWithinTheBound_LeastRecentlySeenGoFirst)
{
    CountingEngine engine;
    LineReader reader(engine.read(), {}, 10);
    const QImage a = page(numberedLines(4, 10), QSize(500, 120)).image;
    const QImage b = page(numberedLines(4, 20), QSize(500, 120)).image;
    const QImage c = page(numberedLines(4, 30), QSize(500, 120)).image;
    const QImage big = page(numberedLines(14, 40), QSize(500, 320)).image;
    reader.recognize(a);
    reader.recognize(b);
    reader.recognize(a);
    EXPECT_EQ(engine.calls, 8);
    reader.recognize(c);
    EXPECT_EQ(engine.calls, 12);
    EXPECT_LE(reader.knownLines(), 10);

    const int before = engine.calls;
    reader.recognize(a);
    reader.recognize(c);
    EXPECT_EQ(engine.calls, before) << "a and c were seen last";
    reader.recognize(b);
    EXPECT_GE(engine.calls, before + 3) << "b was seen first";
    EXPECT_LE(reader.knownLines(), 10);

    // A capture with more lines than the bound still answers all of them.
    EXPECT_EQ(reader.recognize(big).size(), 14);
    EXPECT_LE(reader.knownLines(), 10);
}
