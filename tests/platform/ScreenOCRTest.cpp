#include "platform/ocr/ScreenOCR.h"

#include "FakeScreenCapture.h"
#include "FakeTextRecognizer.h"
#include "RunSync.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

WindowGeometry window(quint32 id, qint32 pid, QRectF frame, std::optional<QString> owner = std::nullopt)
{
    return WindowGeometry{id, pid, std::move(owner), frame};
}

RecognizedLine line(const QString& text, double top, double left = 0.1, double width = 0.5)
{
    return RecognizedLine{text, QRectF(left, top, width, 0.02)};
}

} // namespace

TEST(ScreenOCRSelection, TargetWindow_WithinThreePointsElseLargest)
{
    const QRectF focused(100, 100, 800, 600);
    const QList<WindowGeometry> windows{
        window(1, 7, QRectF(0, 0, 300, 200)),
        window(2, 7, QRectF(103, 97, 803, 597)), // exactly 3 off in each
        window(3, 7, QRectF(0, 0, 1000, 1000)),
        window(4, 8, QRectF(100, 100, 800, 600)), // another process
    };
    EXPECT_EQ(ScreenOCR::targetWindow(7, windows, focused)->windowID, 2u);

    auto farther = windows;
    farther[1].frame = QRectF(103.5, 100, 800, 600);
    EXPECT_EQ(ScreenOCR::targetWindow(7, farther, focused)->windowID, 3u) << "3.5 off: the largest";
    EXPECT_EQ(ScreenOCR::targetWindow(7, windows, std::nullopt)->windowID, 3u);
    EXPECT_FALSE(ScreenOCR::targetWindow(9, windows, focused));
}

TEST(ScreenOCRSelection, EqualLargestAreas_FirstWins)
{
    const QList<WindowGeometry> windows{window(5, 1, QRectF(0, 0, 200, 100)), window(6, 1, QRectF(50, 50, 100, 200))};
    EXPECT_EQ(ScreenOCR::targetWindow(1, windows, std::nullopt)->windowID, 5u);
}

TEST(ScreenOCRSelection, DisplayOfLargestWindow_HoldsItsCentre)
{
    const QList<DisplayGeometry> displays{{10, QRectF(0, 0, 1920, 1080)}, {11, QRectF(1920, 0, 1920, 1080)}};
    struct Case {
        QRectF frame;
        std::optional<quint32> display;
    } cases[] = {
        {QRectF(1500, 100, 1000, 500), 11u}, // straddles; centre x 2000
        {QRectF(1000, 100, 1000, 500), 10u}, // centre x 1500
        {QRectF(1420, 0, 1000, 10), 11u}, // centre exactly on the shared edge belongs to the right
        {QRectF(5000, 5000, 10, 10), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenOCR::displayOfLargestWindow(3, {window(1, 3, c.frame)}, displays), c.display) << c.frame.x();
}

TEST(ScreenOCRSelection, ExcludedOwners_WindowsWithoutOwnerNeverExcluded)
{
    const QList<WindowGeometry> windows{
        window(1, 1, QRectF(), QStringLiteral("bitwarden")),
        window(2, 0, QRectF()),
        window(3, 2, QRectF(), QStringLiteral("org.gnome.TextEditor")),
        window(4, 3, QRectF(), QStringLiteral("Bitwarden")),
    };
    const auto owned = ScreenOCR::windows(windows, {QStringLiteral("bitwarden")});
    ASSERT_EQ(owned.size(), 1);
    EXPECT_EQ(owned.front().windowID, 1u);
}

TEST(ScreenOCRLines, LineRules)
{
    // Narrow boxes at the left edge are dropped from maxX 0.24, kept from 0.25.
    EXPECT_EQ(ScreenOCR::assembleLines({line("left", 0.1, 0.0, 0.24), line("kept", 0.2, 0.0, 0.25)}, 60, 3000),
              QStringLiteral("kept"));
    // Top to bottom; equal tops keep their order; one-character lines go, two stay; trimmed.
    EXPECT_EQ(ScreenOCR::assembleLines({line("  셋째 ", 0.5), line("x", 0.05), line("첫째", 0.1), line("둘째a", 0.3),
                                        line("둘째b", 0.3), line("ab", 0.9)},
                                       60, 3000),
              QStringLiteral("첫째\n둘째a\n둘째b\n셋째\nab"));
    EXPECT_EQ(ScreenOCR::assembleLines({line(" \n", 0.1), line("한", 0.2)}, 60, 3000), std::nullopt);
    EXPECT_EQ(ScreenOCR::assembleLines({}, 60, 3000), std::nullopt);
}

TEST(ScreenOCRLines, Caps_SixtyLinesAndThreeThousandCharacters)
{
    QList<RecognizedLine> many;
    for (int i = 0; i < 61; ++i) many << line(QStringLiteral("줄%1").arg(i, 2, 10, QLatin1Char('0')), 0.01 * i);
    const auto sixty = ScreenOCR::assembleLines(many, 60, 3000);
    ASSERT_TRUE(sixty);
    EXPECT_EQ(sixty->split(QLatin1Char('\n')).size(), 60);
    EXPECT_TRUE(sixty->endsWith(QStringLiteral("줄59")));

    // 1,500 + 1 + 1,500 = 3,001 characters: the cut keeps 3,000.
    const QString half(1500, QLatin1Char('a'));
    const auto cut = ScreenOCR::assembleLines({line(half, 0.1), line(half, 0.2)}, 60, 3000);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 3000);
}

TEST(ScreenOCRCapture, WindowCapture_BlacksOutExcludedWindowsAboveIt)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    recognizer.lines = {line("문서 제목", 0.1)};
    capture.content = ShareableContent{
        {window(1, 9, QRectF(0, 0, 50, 50), QStringLiteral("bitwarden")), // below: not in the way
         window(2, 7, QRectF(10.7, 20, 640.9, 480.2), QStringLiteral("org.gnome.TextEditor")),
         window(3, 9, QRectF(5, 5, 50, 50), QStringLiteral("bitwarden"))},
        {{0, QRectF(0, 0, 1920, 1080)}}};
    ScreenOCR ocr(capture, recognizer);
    const auto text = test::runSync(ocr.recognizeText(FrontmostApp{QStringLiteral("편집기"), QStringLiteral("org.gnome.TextEditor"), 7},
                                                      std::nullopt, {QStringLiteral("bitwarden")}));
    EXPECT_EQ(text, QStringLiteral("문서 제목"));
    ASSERT_EQ(capture.requests.size(), 1);
    EXPECT_EQ(capture.requests[0].kind, test::FakeScreenCapture::Request::Window);
    EXPECT_EQ(capture.requests[0].id, 2u);
    EXPECT_EQ(capture.requests[0].hidden, QList<quint32>{3});
    EXPECT_EQ(capture.requests[0].size, QSize(640, 480));
    // The next capture of this window is compared with this one.
    EXPECT_EQ(recognizer.lastPage, QStringLiteral("window 2"));
}

TEST(ScreenOCRCapture, OnItsReadingThread_SameAnswer)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    recognizer.lines = {line("문서 제목", 0.1)};
    capture.content = ShareableContent{{window(2, 7, QRectF(0, 0, 640, 480))}, {{0, QRectF(0, 0, 1920, 1080)}}};
    ScreenTextThread thread(recognizer);
    ScreenOCR ocr(capture, recognizer, 60, 3000, &thread);
    const FrontmostApp app{QStringLiteral("앱"), QStringLiteral("app"), 7};
    // Idle priority: on a busy machine the read waits a while for a free core.
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {}), 300'000), QStringLiteral("문서 제목"));
    thread.finish();
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
    EXPECT_EQ(recognizer.calls, 1);
}

QImage filled(QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ScreenOCRCapture, SameWindowWithTheSamePixels_NotReadAgain_AChangedOneIs)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    recognizer.lines = {line("문서 제목", 0.1)};
    const QRectF first(0, 0, 640, 480);
    const QRectF second(700, 0, 400, 300);
    capture.content = ShareableContent{{window(2, 7, first), window(3, 7, second)}, {{0, QRectF(0, 0, 1920, 1080)}}};
    ScreenOCR ocr(capture, recognizer);
    const FrontmostApp app{QStringLiteral("앱"), QStringLiteral("app"), 7};
    QImage oneDotOff = filled(0xFFFFFFFF);
    oneDotOff.setPixel(39, 29, 0xFFFFFFFE);

    const struct {
        const char* step;
        QRectF window;
        QImage pixels;
        bool read;
    } steps[] = {
        {"first look", first, filled(0xFFFFFFFF), true},
        {"nothing changed", first, filled(0xFFFFFFFF), false},
        {"again", first, filled(0xFFFFFFFF), false},
        {"one pixel of the last row", first, oneDotOff, true},
        {"another window, same pixels", second, oneDotOff, true},
        {"that window unchanged", second, oneDotOff, false},
        {"back to the first: only the last read is kept", first, oneDotOff, true},
        {"the same size, other pixels", first, filled(0xFF000000), true},
    };
    int calls = 0;
    for (const auto& s : steps) {
        capture.image = s.pixels;
        const auto text = test::runSync(ocr.recognizeText(app, s.window, {}));
        EXPECT_EQ(text, QStringLiteral("문서 제목")) << s.step;
        if (s.read) ++calls;
        EXPECT_EQ(recognizer.calls, calls) << s.step;
    }
    // The capture itself is always taken: it is what tells whether anything changed.
    EXPECT_EQ(capture.requests.size(), qsizetype(std::size(steps)));
}

TEST(ScreenOCRCapture, AReadCutShortOrFailed_IsReadAgainWithTheSamePixels)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    for (int i = 0; i < 5; ++i) recognizer.lines << line(QStringLiteral("줄 %1").arg(i), 0.1 * (i + 1));
    recognizer.newLinesPerBudget = 2;
    capture.content = ShareableContent{{window(2, 7, QRectF(0, 0, 640, 480))}, {{0, QRectF(0, 0, 1920, 1080)}}};
    capture.image = filled(0xFFFFFFFF);
    ScreenOCR ocr(capture, recognizer);
    const FrontmostApp app{QStringLiteral("앱"), QStringLiteral("app"), 7};

    recognizer.fails = true;
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
    recognizer.fails = false;
    const QString all = QStringLiteral("줄 0\n줄 1\n줄 2\n줄 3\n줄 4");
    const struct {
        QString text;
        int calls;
    } reads[] = {
        {QStringLiteral("줄 0\n줄 1"), 2},
        {QStringLiteral("줄 0\n줄 1\n줄 2\n줄 3"), 3},
        {all, 4},
        {all, 4}, // read whole: not again
    };
    for (const auto& r : reads) {
        EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), r.text);
        EXPECT_EQ(recognizer.calls, r.calls) << r.text.toStdString();
    }
}

TEST(ScreenOCRCapture, NoWindowOfTheProcess_NoDisplay_Nothing)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    recognizer.lines = {line("보이면 안 됨", 0.1)};
    capture.content = ShareableContent{{window(2, 8, QRectF(0, 0, 10, 10))}, {{0, QRectF(0, 0, 1920, 1080)}}};
    ScreenOCR ocr(capture, recognizer);
    const FrontmostApp app{QStringLiteral("앱"), QStringLiteral("app"), 7};
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
    EXPECT_EQ(test::runSync(ocr.recognizeText(std::nullopt, std::nullopt, {})), std::nullopt);
    EXPECT_EQ(recognizer.calls, 0);
}

TEST(ScreenOCRCapture, Failures_AnswerNoneWithoutThrowing)
{
    test::FakeScreenCapture capture;
    test::FakeTextRecognizer recognizer;
    capture.content = ShareableContent{{window(2, 7, QRectF(0, 0, 100, 100))}, {{0, QRectF(0, 0, 1920, 1080)}}};
    ScreenOCR ocr(capture, recognizer);
    const FrontmostApp app{QStringLiteral("앱"), QStringLiteral("app"), 7};

    recognizer.fails = true;
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
    recognizer.fails = false;
    capture.image = std::nullopt; // the server refused the capture
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
    capture.content = std::nullopt; // no display at all
    EXPECT_EQ(test::runSync(ocr.recognizeText(app, std::nullopt, {})), std::nullopt);
}

TEST(ScreenOCRCapture, AlwaysExcluded_TenApplications)
{
    const auto& ids = ScreenOCR::alwaysExcludedBundleIds();
    EXPECT_EQ(ids.size(), 10);
    for (const char* id : {"org.gnome.Settings", "org.gnome.seahorse.Application", "bitwarden", "org.keepassxc.KeePassXC"})
        EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << id;
}

TEST(ScreenOCRLines, ReadingStopsOnceTheCapsAreMet_SameTextAsReadingAll)
{
    test::FakeScreenCapture unused;
    test::FakeTextRecognizer recognizer;
    ScreenOCR ocr(unused, recognizer);
    const QImage image(8, 8, QImage::Format_RGB32);

    // Bottom-up on the page, a one-character line among them and a narrow one at the left.
    for (int i = 70; i >= 0; --i) recognizer.lines << line(QStringLiteral("줄 %1").arg(i), 0.01 * i);
    recognizer.lines << line(QStringLiteral("x"), 0.005) << line(QStringLiteral("왼쪽 메뉴"), 0.001, 0.0, 0.2);
    const auto all = ScreenOCR::assembleLines(recognizer.lines, 60, 3000);
    EXPECT_EQ(ocr.recognizeText(image, 60, 3000), all);
    EXPECT_EQ(recognizer.linesRead, 61) << "60 kept lines and the dropped one-character line";

    // The character cap stops the reading as well: one line over and over fills it, not a summary.
    recognizer.linesRead = 0;
    const QString third(1000, QLatin1Char('a'));
    recognizer.lines = {line(third, 0.1), line(third, 0.2), line(third, 0.3), line(QStringLiteral("never read"), 0.4)};
    EXPECT_EQ(ocr.recognizeText(image, 60, 3000)->size(), 3000);
    EXPECT_EQ(recognizer.linesRead, 3);

    // So do distinct lines that fill a block's summary of the screen: later lines change no block.
    recognizer.linesRead = 0;
    const QString first(700, QChar(u'가'));
    const QString second(700, QChar(u'나'));
    recognizer.lines = {line(first, 0.1), line(second, 0.2), line(QStringLiteral("never read"), 0.3)};
    EXPECT_EQ(ocr.recognizeText(image, 60, 3000), first + QLatin1Char('\n') + second);
    EXPECT_EQ(recognizer.linesRead, 2);
}
