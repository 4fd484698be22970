#include "platform/DesktopEntryIndex.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/x11/X11PermissionProbe.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "platform/x11/X11ActiveWindowReader.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11InputIdleSource.h"
#include "platform/x11/X11ScreenCapture.h"

#include "QtPrinters.h"
#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

using namespace corvel;

namespace {

// Plays the application and the window manager: makes windows with known titles, classes and
// frames, draws into them, and publishes the active window and the client list on the root.
class X11Fixture : public ::testing::Test {
protected:
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    std::shared_ptr<X11Connection> x;
    QTemporaryDir applications;
    std::unique_ptr<DesktopEntryIndex> index;
    QList<xcb_window_t> windows;

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server (run under Xvfb)";
        c = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        x = X11Connection::open(qgetenv("DISPLAY"));
        ASSERT_TRUE(x);

        QFile entry(applications.filePath(QStringLiteral("org.corvel.TestWindow.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Test Window\nName[ko]=시험 창\nStartupWMClass=CorvelTest\n");
        entry.close();
        index = std::make_unique<DesktopEntryIndex>(QStringList{applications.path()});
    }

    void TearDown() override
    {
        if (!c) return;
        setRootWindows("_NET_ACTIVE_WINDOW", {});
        setRootWindows("_NET_CLIENT_LIST_STACKING", {});
        for (auto w : std::as_const(windows)) xcb_destroy_window(c, w);
        sync();
        xcb_disconnect(c);
    }

    X11Connection::Source source() const
    {
        return [conn = x] { return conn; };
    }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    void sync() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_window_t makeWindow(QRect frame, const QByteArray& wmClass, const std::optional<QByteArray>& netName,
                            const std::optional<QByteArray>& wmName = std::nullopt, bool withPid = true)
    {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(frame.x()), int16_t(frame.y()),
                          uint16_t(frame.width()), uint16_t(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(wmClass.size()), wmClass.constData());
        if (netName)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                                uint32_t(netName->size()), netName->constData());
        if (wmName)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                uint32_t(wmName->size()), wmName->constData());
        if (withPid) {
            const uint32_t pid = uint32_t(::getpid());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        xcb_map_window(c, w);
        windows << w;
        sync();
        return w;
    }

    void setRootWindows(const char* property, const QList<xcb_window_t>& list)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom(property), XCB_ATOM_WINDOW, 32,
                            uint32_t(list.size()), list.constData());
        sync();
    }

    void activate(xcb_window_t w)
    {
        setRootWindows("_NET_ACTIVE_WINDOW", {w});
        setRootWindows("_NET_CLIENT_LIST_STACKING", windows);
    }

    // Puts the image's pixels into the window, in strips that fit one request each.
    void draw(xcb_window_t w, const QImage& source)
    {
        const QImage image = source.convertToFormat(QImage::Format_RGB32);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, w, 0, nullptr);
        for (int y = 0; y < image.height(); y += 32) {
            const int rows = std::min(32, image.height() - y);
            QByteArray strip;
            for (int r = 0; r < rows; ++r)
                strip.append(reinterpret_cast<const char*>(image.constScanLine(y + r)), image.width() * 4);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, uint16_t(image.width()), uint16_t(rows), 0, int16_t(y), 0,
                          screen->root_depth, uint32_t(strip.size()), reinterpret_cast<const uint8_t*>(strip.constData()));
        }
        xcb_free_gc(c, gc);
        sync();
    }

    static QImage textImage(QSize size, const QStringList& lines)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("Noto Sans CJK KR"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        int y = 60;
        for (const auto& line : lines) {
            painter.drawText(30, y, line);
            y += 48;
        }
        return image;
    }
};

} // namespace

TEST_F(X11Fixture, ActiveWindow_ApplicationTitleAndFrameAsTheServerHasThem)
{
    const xcb_window_t w =
        makeWindow(QRect(120, 80, 640, 360), QByteArray("corvel-test\0CorvelTest\0", 23), QByteArray("  회의록 — Meeting notes \n"));
    activate(w);
    X11ActiveWindowReader reader(source(), *index);

    const auto app = test::runSync(reader.current());
    ASSERT_TRUE(app);
    EXPECT_EQ(*app, (FrontmostApp{QStringLiteral("시험 창"), QStringLiteral("org.corvel.TestWindow"), qint32(::getpid())}));

    const auto window = test::runSync(reader.focusedWindow(app));
    EXPECT_EQ(window.title, QStringLiteral("회의록 — Meeting notes"));
    EXPECT_EQ(window.frame, QRectF(120, 80, 640, 360));

    // Focus moved on between the two reads: another process's window is not this one's.
    FrontmostApp other = *app;
    other.pid += 100000;
    EXPECT_EQ(test::runSync(reader.focusedWindow(other)), FocusedWindow{});
    EXPECT_EQ(test::runSync(reader.focusedWindow(std::nullopt)), FocusedWindow{});
}

TEST_F(X11Fixture, TitleFallbacks_WMNameThenNone)
{
    const xcb_window_t latin =
        makeWindow(QRect(10, 20, 300, 200), QByteArray("xterm\0XTerm\0", 12), std::nullopt, QByteArray("caf\xe9 shell"));
    activate(latin);
    X11ActiveWindowReader reader(source(), *index);
    const auto app = test::runSync(reader.current());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleId, QStringLiteral("XTerm")) << "no desktop entry: the class";
    EXPECT_EQ(test::runSync(reader.focusedWindow(app)).title, QStringLiteral("café shell"));

    const xcb_window_t blank =
        makeWindow(QRect(30, 40, 200, 100), QByteArray("xterm\0XTerm\0", 12), QByteArray(" \n\t "));
    activate(blank);
    const auto window = test::runSync(reader.focusedWindow(app));
    EXPECT_EQ(window.title, std::nullopt);
    EXPECT_EQ(window.frame, QRectF(30, 40, 200, 100)) << "a blank title still gives the frame";
}

TEST_F(X11Fixture, NothingActive_NoApplication)
{
    setRootWindows("_NET_ACTIVE_WINDOW", {XCB_WINDOW_NONE});
    X11ActiveWindowReader reader(source(), *index);
    EXPECT_EQ(test::runSync(reader.current()), std::nullopt);
    // The window manager publishes the property, so window reads are allowed.
    X11PermissionProbe probe(source());
    EXPECT_TRUE(test::runSync(probe.currentStatus(PermissionKind::accessibility)));
    EXPECT_TRUE(test::runSync(probe.currentStatus(PermissionKind::screenRecording)));
}

TEST_F(X11Fixture, NoDisplay_EveryProbeAnswersNone)
{
    const X11Connection::Source none = [] { return std::shared_ptr<X11Connection>(); };
    X11ActiveWindowReader reader(none, *index);
    EXPECT_EQ(test::runSync(reader.current()), std::nullopt);
    EXPECT_EQ(test::runSync(reader.focusedWindow(FrontmostApp{QStringLiteral("a"), QStringLiteral("b"), 1})), FocusedWindow{});
    EXPECT_EQ(X11InputIdleSource(none).secondsSinceLastInput(), std::nullopt);
    EXPECT_FALSE(test::runSync(X11PermissionProbe(none).currentStatus(PermissionKind::screenRecording)));
    EXPECT_FALSE(X11ScreenCapture(none, *index).shareableContent());
}

TEST_F(X11Fixture, IdleSeconds_FromTheScreenSaverExtension)
{
    const auto seconds = X11InputIdleSource(source()).secondsSinceLastInput();
    ASSERT_TRUE(seconds);
    EXPECT_GE(*seconds, 0.0);
}

TEST_F(X11Fixture, WindowCapture_ThePixelsTheTestDrew_ExcludedCoverBlackedOut)
{
    const QRect frame(200, 150, 320, 160);
    const xcb_window_t w = makeWindow(frame, QByteArray("corvel-test\0CorvelTest\0", 23), QByteArray("그림"));
    QImage picture(frame.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xE0));
    draw(w, picture);
    const xcb_window_t cover =
        makeWindow(QRect(480, 270, 100, 100), QByteArray("bitwarden\0Bitwarden\0", 20), QByteArray("금고"));
    activate(w);

    X11ScreenCapture capture(source(), *index);
    const auto content = capture.shareableContent();
    ASSERT_TRUE(content);
    ASSERT_EQ(content->windows.size(), 2);
    EXPECT_EQ(content->windows[0].frame, QRectF(frame));
    EXPECT_EQ(content->windows[0].ownerBundleID, QStringLiteral("org.corvel.TestWindow"));

    const auto image = capture.captureWindow(w, {cover}, frame.size());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), frame.size());
    EXPECT_EQ(QColor(image->pixel(10, 10)), QColor(0x20, 0x80, 0xE0));
    // The cover reaches from (480, 270): (300, 140) in the window's own coordinates.
    EXPECT_EQ(QColor(image->pixel(310, 150)), QColor(Qt::black));

    const auto display = capture.captureDisplay(0, {cover}, QSize(int(x->rootFrame().width()), int(x->rootFrame().height())));
    ASSERT_TRUE(display);
    EXPECT_EQ(QColor(display->pixel(210, 160)), QColor(0x20, 0x80, 0xE0));
    EXPECT_EQ(QColor(display->pixel(560, 350)), QColor(Qt::black));
}

// Every pixel different from its neighbours, so a row or column out of place shows.
QImage patterned(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed) & 0xFF, (y * 3 + seed) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

TEST_F(X11Fixture, SharedMemoryCapture_SamePixelsAsGetImage_OnScreenPartlyOffAndDisplay)
{
    const QSize root(int(x->rootFrame().width()), int(x->rootFrame().height()));
    struct Case {
        const char* name;
        QRect frame;
    } cases[] = {
        {"on screen", QRect(40, 30, 333, 211)},
        // Past the right edge: the visible part comes from the root.
        {"partly off", QRect(root.width() - 120, 60, 300, 150)},
    };
    for (const auto& t : cases) {
        const xcb_window_t w = makeWindow(t.frame, QByteArray("corvel-test\0CorvelTest\0", 23), QByteArray("그림"));
        const QImage picture = patterned(t.frame.size(), 17);
        draw(w, picture);
        activate(w);

        X11ScreenCapture shared(source(), *index);
        X11ScreenCapture plain(source(), *index, X11ScreenCapture::Transfer::GetImageOnly);
        std::optional<QImage> viaShared = shared.captureWindow(w, {}, t.frame.size());
        ASSERT_TRUE(viaShared) << t.name;
        EXPECT_TRUE(shared.lastCaptureShared()) << t.name;
        const auto viaGetImage = plain.captureWindow(w, {}, t.frame.size());
        ASSERT_TRUE(viaGetImage) << t.name;
        EXPECT_FALSE(plain.lastCaptureShared()) << t.name;
        EXPECT_EQ(*viaShared, *viaGetImage) << t.name;
        const QRect visible = t.frame.intersected(QRect(QPoint(0, 0), root));
        EXPECT_EQ(viaShared->size(), visible.size()) << t.name;
        EXPECT_EQ(*viaShared, picture.copy(QRect(QPoint(0, 0), visible.size()))) << t.name;
        viaShared.reset(); // gives the shared memory back for the next capture

        const auto displayShared = shared.captureDisplay(0, {}, root);
        ASSERT_TRUE(displayShared) << t.name;
        EXPECT_TRUE(shared.lastCaptureShared()) << t.name;
        EXPECT_EQ(*displayShared, *plain.captureDisplay(0, {}, root)) << t.name;

        xcb_destroy_window(c, w);
        windows.removeOne(w);
        sync();
    }
}

TEST_F(X11Fixture, SharedMemoryCapture_AnImageStillHeldIsNeverWrittenOver)
{
    const QRect frame(100, 80, 240, 120);
    const xcb_window_t w = makeWindow(frame, QByteArray("corvel-test\0CorvelTest\0", 23), QByteArray("그림"));
    draw(w, patterned(frame.size(), 1));
    activate(w);
    X11ScreenCapture capture(source(), *index);

    std::optional<QImage> first = capture.captureWindow(w, {}, frame.size());
    ASSERT_TRUE(first);
    EXPECT_TRUE(capture.lastCaptureShared());
    draw(w, patterned(frame.size(), 2));
    // The first image still holds the shared memory: this capture goes around it.
    const auto second = capture.captureWindow(w, {}, frame.size());
    ASSERT_TRUE(second);
    EXPECT_FALSE(capture.lastCaptureShared());
    EXPECT_EQ(*first, patterned(frame.size(), 1));
    EXPECT_EQ(*second, patterned(frame.size(), 2));

    // A copy of the image holds it as well.
    QImage copy = *first;
    first.reset();
    ASSERT_TRUE(capture.captureWindow(w, {}, frame.size()));
    EXPECT_FALSE(capture.lastCaptureShared());
    EXPECT_EQ(copy, patterned(frame.size(), 1));
    copy = QImage();
    draw(w, patterned(frame.size(), 3));
    const auto fourth = capture.captureWindow(w, {}, frame.size());
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(capture.lastCaptureShared());
    EXPECT_EQ(*fourth, patterned(frame.size(), 3));
    EXPECT_EQ(*second, patterned(frame.size(), 2));

    // Given back while an image still uses it: the image keeps its pixels, the next capture
    // makes new memory.
    capture.release();
    EXPECT_EQ(*fourth, patterned(frame.size(), 3));
    draw(w, patterned(frame.size(), 4));
    const auto fifth = capture.captureWindow(w, {}, frame.size());
    ASSERT_TRUE(fifth);
    EXPECT_TRUE(capture.lastCaptureShared());
    EXPECT_EQ(*fifth, patterned(frame.size(), 4));
    EXPECT_EQ(*fourth, patterned(frame.size(), 3));
}

TEST_F(X11Fixture, ScreenText_OfTheFrontWindowEndToEnd_LightAndDark)
{
    for (const bool dark : {false, true}) {
        const QRect frame(100, 100, 760, 260);
        const xcb_window_t w = makeWindow(frame, QByteArray("corvel-test\0CorvelTest\0", 23), QByteArray("메모"));
        QImage image = textImage(frame.size(), {QStringLiteral("주간 보고서 초안 작성"), QStringLiteral("Review the budget spreadsheet")});
        if (dark) image.invertPixels();
        draw(w, image);
        activate(w);

        X11ScreenCapture capture(source(), *index);
        TesseractRecognizer recognizer;
        ScreenOCR ocr(capture, recognizer);
        const FrontmostApp app{QStringLiteral("시험 창"), QStringLiteral("org.corvel.TestWindow"), qint32(::getpid())};
        // A fresh engine's first read, which the sanitizer build on a busy machine took over half
        // a minute for; given up earlier, the test would end the engine under the read.
        const auto text = test::runSync(ocr.recognizeText(app, QRectF(frame), {}), 180'000);
        ASSERT_TRUE(text) << "dark: " << dark;
        QString squeezed = *text;
        squeezed.remove(QLatin1Char(' '));
        EXPECT_TRUE(squeezed.contains(QStringLiteral("보고서"))) << text->toStdString();
        EXPECT_TRUE(text->contains(QStringLiteral("budget"))) << text->toStdString();

        xcb_destroy_window(c, w);
        windows.removeOne(w);
        sync();
    }
}
