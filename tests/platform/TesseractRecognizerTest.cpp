#include "core/Error.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/ocr/TesseractRecognizer.h"

#include "FakeScreenCapture.h"
#include "RenderedScreens.h"
#include "QtPrinters.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" {
void GOMP_parallel(void (*region)(void*), void* data, unsigned threads, unsigned flags);
void GOMP_parallel_sections(void (*region)(void*), void* data, unsigned threads, unsigned count, unsigned flags);
unsigned GOMP_sections_next();
void GOMP_sections_end_nowait();
}

using namespace corvel;

namespace {

// Dark text on white at screen sizes, one line per entry, the way an editor shows it.
QImage renderLines(const QStringList& lines, int pixelSize = 22)
{
    QImage image(700, 60 + int(lines.size()) * pixelSize * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 30 + pixelSize;
    for (const auto& line : lines) {
        painter.drawText(40, y, line);
        y += pixelSize * 2;
    }
    return image;
}

bool tesseractMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtesseract");
}

// Taken before any test runs, whichever of them this process runs.
const bool tesseractMappedAtStart = tesseractMapped();

} // namespace

TEST(TesseractRecognizer, KoreanAndEnglishLines_ReadTopToBottom)
{
    TesseractRecognizer recognizer;
    test::FakeScreenCapture unused;
    ScreenOCR ocr(unused, recognizer);
    const QImage image = renderLines({QStringLiteral("오늘의 회의 안건을 정리합니다"), QStringLiteral("Quarterly report draft"),
                                      QStringLiteral("프로젝트 일정 확인 및 공유")});
    const auto text = ocr.recognizeText(image, 60, 3000);
    ASSERT_TRUE(text);
    const QStringList lines = text->split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << text->toStdString();
    // (Lines ending left of a quarter of the width would be dropped: these reach past it.)
    // Tesseract may space Hangul syllables differently; the words themselves must be there.
    const auto squeezed = [](QString s) { return s.remove(QLatin1Char(' ')); };
    EXPECT_TRUE(squeezed(lines[0]).contains(QStringLiteral("회의안건"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Quarterly"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("report"))) << lines[1].toStdString();
    EXPECT_TRUE(squeezed(lines[2]).contains(QStringLiteral("일정확인"))) << text->toStdString();
}

// The project's screen set read whole: every line found, within a 7 % character error rate (the
// bound any cheaper way of reading or build of the library must hold to).
TEST(TesseractRecognizer, ScreenSet_ReadWithinSevenPercentErrors)
{
    TesseractRecognizer recognizer;
    const std::pair<const char*, test::ScreenKind> screens[] = {
        {"web page", test::ScreenKind::DenseWebPage}, {"dark editor", test::ScreenKind::DarkEditor}, {"dialog", test::ScreenKind::Sparse}};
    for (const auto& [name, kind] : screens) {
        const auto screen = test::renderScreen(kind);
        const auto score = test::scoreReading(screen, recognizer.recognize(screen.image));
        EXPECT_LE(score.cer(), 0.07) << name << ": " << score.errors << " errors in " << score.truthCharacters;
        EXPECT_EQ(score.linesFound, screen.lines.size()) << name;
    }
}

TEST(TesseractRecognizer, BlankImage_NoText)
{
    TesseractRecognizer recognizer;
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(recognizer.recognize(blank).isEmpty());
    EXPECT_TRUE(recognizer.recognize(QImage()).isEmpty());
}

TEST(TesseractRecognizer, Release_EndsTheEngine_OnlyANewLineLoadsItAgain)
{
    TesseractRecognizer recognizer;
    const QImage page = renderLines({QStringLiteral("Quarterly report draft"), QStringLiteral("프로젝트 일정 확인")});
    EXPECT_FALSE(recognizer.engineLoaded());
    const auto first = recognizer.recognize(page);
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(recognizer.engineLoaded());

    recognizer.release();
    EXPECT_FALSE(recognizer.engineLoaded());
    // Lines read before are known without the engine.
    EXPECT_EQ(recognizer.recognize(page), first);
    EXPECT_FALSE(recognizer.engineLoaded());

    const auto next = recognizer.recognize(renderLines({QStringLiteral("Quarterly report final")}));
    EXPECT_TRUE(recognizer.engineLoaded());
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(next[0].text.contains(QStringLiteral("final"))) << next[0].text.toStdString();
}

// A program linking the core (the app, the widget host, this test) maps the engine's library
// and its dependencies only once a line is read.
TEST(TesseractRecognizer, Library_MappedOnlyOnceALineIsRead)
{
    EXPECT_FALSE(tesseractMappedAtStart);
    TesseractRecognizer recognizer;
    ASSERT_EQ(recognizer.recognize(renderLines({QStringLiteral("Quarterly report draft")})).size(), 1);
    EXPECT_TRUE(tesseractMapped());
}

TEST(TesseractRecognizer, MissingModels_Throw)
{
    TesseractRecognizer recognizer(QStringLiteral("kor+eng"), QStringLiteral("/nonexistent/tessdata"));
    EXPECT_THROW(recognizer.recognize(renderLines({QStringLiteral("text")})), Error);
}

TEST(TesseractRecognizer, LightTextOnDark_ReadAsWell)
{
    TesseractRecognizer recognizer;
    test::FakeScreenCapture unused;
    ScreenOCR ocr(unused, recognizer);
    QImage image = renderLines({QStringLiteral("어두운 테마의 편집기 화면"), QStringLiteral("const auto total = sum(minutes);")});
    image.invertPixels();
    const auto text = ocr.recognizeText(image, 60, 3000);
    ASSERT_TRUE(text);
    QString squeezed = *text;
    squeezed.remove(QLatin1Char(' '));
    EXPECT_TRUE(squeezed.contains(QStringLiteral("편집기화면"))) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("minutes"))) << text->toStdString();
}

TEST(TesseractRecognizer, PlanWithCaps_ReadsOnlyTheLinesItKeeps)
{
    TesseractRecognizer recognizer;
    test::FakeScreenCapture unused;
    ScreenOCR ocr(unused, recognizer);
    QStringList page;
    for (int i = 1; i <= 10; ++i) page << QStringLiteral("Line number %1 of the weekly notes").arg(i);
    const QImage image = renderLines(page);

    const auto everything = recognizer.recognize(image);
    const auto band = recognizer.recognize(image, ScreenOCR::linePlan(3, 3000));
    EXPECT_GE(everything.size(), 10);
    EXPECT_LT(band.size(), everything.size()) << "lines below the kept ones were not read";
    EXPECT_EQ(ScreenOCR::assembleLines(band, 3, 3000), ScreenOCR::assembleLines(everything, 3, 3000));
    EXPECT_TRUE(ocr.recognizeText(image, 3, 3000)->contains(QStringLiteral("number 3")));
}

// The engine binds its OpenMP calls to the program's own, as it does in the app: found under
// libgomp's versions, they are the definitions linked into this program.
TEST(TesseractRecognizer, EngineRegionsRunInline_EverySectionOnceInOrder)
{
    const struct {
        const char* name;
        const char* version;
        void* ours;
    } entries[] = {
        {"GOMP_parallel", "GOMP_4.0", reinterpret_cast<void*>(&GOMP_parallel)},
        {"GOMP_parallel_sections", "GOMP_4.0", reinterpret_cast<void*>(&GOMP_parallel_sections)},
        {"GOMP_sections_next", "GOMP_1.0", reinterpret_cast<void*>(&GOMP_sections_next)},
        {"GOMP_sections_end_nowait", "GOMP_1.0", reinterpret_cast<void*>(&GOMP_sections_end_nowait)},
    };
    for (const auto& entry : entries) EXPECT_EQ(dlvsym(RTLD_DEFAULT, entry.name, entry.version), entry.ours) << entry.name;

    // Sections as the compiler lays them out: asked for until none is left; a region nested in a
    // section leaves the outer one's count where it was.
    struct Run {
        QList<int> order;
        int depth = 0;
    } run;
    const auto region = [](void* data) {
        auto& r = *static_cast<Run*>(data);
        for (unsigned section = GOMP_sections_next(); section; section = GOMP_sections_next()) {
            r.order << int(section) * (r.depth ? 10 : 1);
            if (section == 2 && r.depth == 0) {
                ++r.depth;
                GOMP_parallel_sections(+[](void* inner) {
                    auto& n = *static_cast<Run*>(inner);
                    for (unsigned s = GOMP_sections_next(); s; s = GOMP_sections_next()) n.order << int(s) * 10;
                    GOMP_sections_end_nowait();
                }, data, 0, 2, 0);
                --r.depth;
            }
        }
        GOMP_sections_end_nowait();
    };
    GOMP_parallel_sections(region, &run, 0, 3, 0);
    EXPECT_EQ(run.order, (QList<int>{1, 2, 10, 20, 3}));

    int calls = 0;
    GOMP_parallel(+[](void* data) { ++*static_cast<int*>(data); }, &calls, 4, 0);
    EXPECT_EQ(calls, 1);
}

// Latin words set among Korean ones: the script model alone is unsure of them and misreads
// some, so the second language reads them again, and only them; the Korean words stay as read.
TEST(TesseractRecognizer, LatinWordsAmongKorean_ReadAgainByTheSecondLanguage)
{
    const QStringList lines{
        QStringLiteral("피드백 결과 deploy 기능 화면 공유"),
        QStringLiteral("회의 roadmap 테스트 결과 속도 검토 고객 update 결과"),
        QStringLiteral("안건 발표 프로젝트 notes 자료 사항 기능"),
    };
    const auto screen = test::renderLines(lines, false, 14, QSize(900, 40 + int(lines.size()) * 28));
    TesseractRecognizer recognizer;
    const auto read = recognizer.recognize(screen.image);
    ASSERT_EQ(read.size(), lines.size());
    const auto squeezed = [](QString s) { return s.remove(QLatin1Char(' ')); };
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QString& word : lines[i].split(QLatin1Char(' ')))
            EXPECT_TRUE(squeezed(read[i].text).contains(word)) << "line " << i << " misses " << word.toStdString() << ": "
                                                              << read[i].text.toStdString();
}

// Lines with no Hangul go to English first. Code and prose read whole, and Korean words on a
// line taken for Latin are still read as Korean: small light type on a dark ground (a side bar,
// a status bar) can hide the shapes that show Hangul.
TEST(TesseractRecognizer, LatinLinesReadByEnglishFirst_KoreanAmongThemStillRead)
{
    struct Case {
        QString line;
        bool dark;
        int pixelSize;
        QStringList expected;
    };
    const QList<Case> cases{
        {QStringLiteral("Review the pull request before Friday and update the changelog."), false, 14,
         {QStringLiteral("Review"), QStringLiteral("request"), QStringLiteral("Friday"), QStringLiteral("changelog")}},
        {QStringLiteral("const auto total = std::accumulate(minutes.begin(), minutes.end(), 0);"), true, 14,
         {QStringLiteral("const"), QStringLiteral("total"), QStringLiteral("accumulate")}},
        {QStringLiteral("total += item.minutes; // 일정 계획"), true, 12, {QStringLiteral("minutes"), QStringLiteral("일정"), QStringLiteral("계획")}},
        {QStringLiteral("main 변경 사항 3개"), true, 12, {QStringLiteral("main"), QStringLiteral("변경"), QStringLiteral("사항")}},
        {QStringLiteral("탐색기"), true, 12, {QStringLiteral("탐색기")}},
    };
    TesseractRecognizer recognizer;
    for (const Case& c : cases) {
        const auto screen = test::renderLines({c.line}, c.dark, c.pixelSize, QSize(900, 60));
        const auto read = recognizer.recognize(screen.image);
        ASSERT_EQ(read.size(), 1) << c.line.toStdString();
        const QString text = QString(read[0].text).remove(QLatin1Char(' '));
        for (const QString& word : c.expected)
            EXPECT_TRUE(text.contains(word)) << c.line.toStdString() << " misses " << word.toStdString() << ": " << read[0].text.toStdString();
    }
}

// What sends a line to English first: Latin prose, code and signs show no Hangul; Korean lines
// and a Korean word among Latin ones do, at the sizes screens use.
TEST(TesseractRecognizer, MayHoldHangul_FromTheLineAlone)
{
    struct Case {
        QString line;
        bool hangul;
    };
    const QList<Case> cases{
        {QStringLiteral("Quarterly report draft: revenue, churn and the hiring plan."), false},
        {QStringLiteral("SELECT app_name, sum(seconds) FROM blocks GROUP BY app_name;"), false},
        {QStringLiteral("if (!result) return std::nullopt; // 42% done? i, j"), false},
        {QStringLiteral("오늘 회의에서 다음 분기 일정과 배포 계획을 정리했습니다."), true},
        {QStringLiteral("프로젝트 보드"), true},
        {QStringLiteral("Review the pull request 회의 일정"), true},
    };
    for (const int pixelSize : {13, 15, 18})
        for (const bool dark : {false, true})
            for (const Case& c : cases) {
                const QImage gray = test::renderLines({c.line}, dark, pixelSize, QSize(900, 60)).image.convertToFormat(QImage::Format_Grayscale8);
                const QList<QRect> lines = LineReader::findLines(gray);
                ASSERT_EQ(lines.size(), 1) << c.line.toStdString();
                EXPECT_EQ(TesseractRecognizer::mayHoldHangul(LineReader::lineImage(gray, lines[0])), c.hangul)
                    << c.line.toStdString() << " at " << pixelSize << " px" << (dark ? ", dark" : "");
            }
}

// Where the shapes show Hangul: over the Korean words of a line and not over the Latin ones
// beside them, so English still reads those and is not asked to read the Korean ones.
TEST(TesseractRecognizer, HangulColumns_OverTheKoreanWordsOnly)
{
    struct Case {
        QString first;
        QString second;
        bool koreanFirst;
    };
    const QList<Case> cases{
        {QStringLiteral("Review the pull request"), QStringLiteral("회의 일정 공유"), false},
        {QStringLiteral("피드백 결과"), QStringLiteral("deploy roadmap typography"), true},
    };
    const auto gray = [](const QString& text, bool dark, int pixelSize) {
        QImage image = test::renderLines({text}, dark, pixelSize, QSize(900, 60)).image.convertToFormat(QImage::Format_Grayscale8);
        if (dark) image.invertPixels();
        return image;
    };
    for (const int pixelSize : {13, 15, 18})
        for (const bool dark : {false, true})
            for (const Case& c : cases) {
                const QString line = c.first + QLatin1Char(' ') + c.second;
                const QList<QRect> first = LineReader::findLines(gray(c.first, dark, pixelSize));
                ASSERT_EQ(first.size(), 1);
                const auto columns = TesseractRecognizer::hangulColumns(gray(line, dark, pixelSize));
                const std::string where = line.toStdString() + " at " + std::to_string(pixelSize) + " px" + (dark ? ", dark" : "");
                ASSERT_TRUE(columns && !columns->isEmpty()) << where;
                if (c.koreanFirst)
                    EXPECT_LE(columns->back().second, first[0].right()) << where;
                else
                    EXPECT_GT(columns->front().first, first[0].right()) << where;
            }
}

// The library says nothing on the program's terminal: not a missing model, not a read, not its
// caches' counts when an engine ends. What goes wrong reaches the program as an error.
TEST(TesseractRecognizer, TheLibraryPrintsNothingToTheTerminal)
{
    std::fflush(stderr);
    char path[] = "/tmp/corvel-stderr-XXXXXX";
    const int captured = ::mkstemp(path);
    ASSERT_GE(captured, 0);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(captured, STDERR_FILENO);
    {
        TesseractRecognizer missing(QStringLiteral("kor+eng"), QStringLiteral("/nonexistent/tessdata"));
        EXPECT_THROW(missing.recognize(renderLines({QStringLiteral("text")})), Error);
        TesseractRecognizer recognizer;
        EXPECT_FALSE(recognizer.recognize(renderLines({QStringLiteral("Quarterly report draft")})).isEmpty());
        recognizer.release();
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile file(QString::fromLatin1(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    ::close(captured);
    ::unlink(path);
    EXPECT_EQ(printed, QByteArray()) << printed.toStdString();
}
