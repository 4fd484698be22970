// KWin's screenshot service as the capture meets it: what it says about the pixels it writes
// into the pipe, its refusal of a program its desktop entry does not name, and no service at all.

#include "platform/kde/KWinScreenShot.h"
#include "platform/kde/PlasmaScreenCapture.h"

#include "PrivateSessionBus.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace corvel {
namespace {

QVariantMap described(QImage::Format format, int width, int height, int stride, const QString& type = QStringLiteral("raw"))
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("format"), quint32(format)},
            {QStringLiteral("width"), quint32(width)},
            {QStringLiteral("height"), quint32(height)},
            {QStringLiteral("stride"), quint32(stride)}};
}

// Rows of `stride` bytes, each pixel's first byte its column and second its row, the padding 0xEE.
QByteArray rows(int width, int height, int stride, int bytesPerPixel)
{
    QByteArray bytes(qsizetype(stride) * height, char(0xEE));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* pixel = bytes.data() + qsizetype(y) * stride + x * bytesPerPixel;
            for (int b = 0; b < bytesPerPixel; ++b) pixel[b] = char(0xFF);
            pixel[0] = char(x);
            pixel[1] = char(y);
        }
    return bytes;
}

TEST(KWinScreenShotPixels, TakesTheRowsKWinDescribesAndRejectsWhatDoesNotHoldThem)
{
    const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    const struct {
        const char* name;
        QVariantMap results;
        QByteArray bytes;
        std::optional<QSize> expected;
    } cases[] = {
        {"packed rows", described(premultiplied, 3, 2, 12), rows(3, 2, 12, 4), QSize(3, 2)},
        {"rows padded past the width", described(QImage::Format_RGB32, 3, 2, 16), rows(3, 2, 16, 4), QSize(3, 2)},
        {"three bytes a pixel", described(QImage::Format_RGB888, 5, 2, 16), rows(5, 2, 16, 3), QSize(5, 2)},
        {"the last row cut short", described(premultiplied, 3, 2, 12), rows(3, 2, 12, 4).chopped(1), std::nullopt},
        {"nothing written", described(premultiplied, 3, 2, 12), QByteArray(), std::nullopt},
        {"rows narrower than the width", described(premultiplied, 3, 2, 8), rows(3, 2, 12, 4), std::nullopt},
        {"an encoded picture", described(premultiplied, 3, 2, 12, QStringLiteral("png")), rows(3, 2, 12, 4), std::nullopt},
        {"no size", described(premultiplied, 0, 2, 12), rows(3, 2, 12, 4), std::nullopt},
        {"an invalid format", described(QImage::Format_Invalid, 3, 2, 12), rows(3, 2, 12, 4), std::nullopt},
        {"a format past the known ones", described(QImage::Format(QImage::NImageFormats), 3, 2, 12), rows(3, 2, 12, 4),
         std::nullopt},
        {"a negative stride", described(premultiplied, 3, 2, -12), rows(3, 2, 12, 4), std::nullopt},
        {"nothing described", QVariantMap(), rows(3, 2, 12, 4), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto image = KWinScreenShot::imageFromPipe(c.results, c.bytes);
        ASSERT_EQ(image.has_value(), c.expected.has_value()) << c.name;
        if (!image) continue;
        EXPECT_EQ(image->size(), *c.expected) << c.name;
        // The pixel at the far corner is the one written there, whatever the padding before it.
        const int x = c.expected->width() - 1;
        const int y = c.expected->height() - 1;
        const uchar* pixel = image->constScanLine(y) + x * image->depth() / 8;
        EXPECT_EQ(pixel[0], x) << c.name;
        EXPECT_EQ(pixel[1], y) << c.name;
    }
}

// Stands in for KWin's screenshot service on a private bus, answering as KWin does: the
// description first, the pixels written into the pipe after it.
class ScreenShotService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    QString refusal; // an error name to answer with instead
    QImage image;
    QVariantMap lastOptions;

public Q_SLOTS:
    QVariantMap CaptureActiveWindow(const QVariantMap& options, const QDBusUnixFileDescriptor& pipe)
    {
        lastOptions = options;
        if (!refusal.isEmpty()) {
            sendErrorReply(refusal, QStringLiteral("refused"));
            return {};
        }
        setDelayedReply(true);
        connection().send(message().createReply(
            QVariant(described(image.format(), image.width(), image.height(), int(image.bytesPerLine())))));
        const int fd = ::dup(pipe.fileDescriptor());
        std::thread([fd, bytes = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())] {
            qsizetype written = 0;
            while (written < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
                if (n <= 0) break;
                written += n;
            }
            ::close(fd);
        }).detach();
        return {};
    }
};

class KWinScreenShotService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        m_service = m_bus.connect(QStringLiteral("kwin"));
        m_app = m_bus.connect(QStringLiteral("app"));
    }
    void offer()
    {
        if (m_service.objectRegisteredAt(QStringLiteral("/org/kde/KWin/ScreenShot2")) != &m_kwin) {
            ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), &m_kwin,
                                                 QDBusConnection::ExportAllSlots));
        }
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.kde.KWin.ScreenShot2")));
    }
    // The capture off the main thread, which answers for the stand-in meanwhile.
    std::optional<QImage> capture(KWinScreenShot& screenShot)
    {
        auto future = QtConcurrent::run([&] { return screenShot.captureActiveWindow(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30'000));
        return future.result();
    }

    test::PrivateSessionBus m_bus;
    QDBusConnection m_service {QString()};
    QDBusConnection m_app {QString()};
    ScreenShotService m_kwin;
};

TEST_F(KWinScreenShotService, AWindowLargerThanThePipeHolds_ArrivesWhole)
{
    offer();
    // Larger than a pipe's buffer, so the reading must go on while KWin writes.
    QImage window(400, 300, QImage::Format_ARGB32_Premultiplied);
    window.fill(QColor(10, 20, 30));
    window.setPixelColor(399, 299, QColor(200, 100, 50));
    m_kwin.image = window;
    KWinScreenShot screenShot(m_app, [] { return std::nullopt; });
    EXPECT_EQ(screenShot.access(), KWinScreenShot::Access::Unknown);

    const auto image = capture(screenShot);
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, window);
    EXPECT_EQ(screenShot.access(), KWinScreenShot::Access::Granted);
    // The window's own pixels: no title bar, no pointer.
    EXPECT_EQ(m_kwin.lastOptions.value(QStringLiteral("include-decoration")), QVariant(false));
    EXPECT_EQ(m_kwin.lastOptions.value(QStringLiteral("include-cursor")), QVariant(false));
}

TEST_F(KWinScreenShotService, WhatKWinAnswers_SetsTheAccessTheProbeReports)
{
    const struct {
        const char* name;
        bool offered;
        QString refusal;
        KWinScreenShot::Access access;
    } cases[] = {
        {"not authorised", true, QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"), KWinScreenShot::Access::Refused},
        // Its checks of the request come after the one of the caller.
        {"no active window", true, QStringLiteral("org.kde.KWin.ScreenShot2.Error.InvalidWindow"), KWinScreenShot::Access::Granted},
        {"cancelled", true, QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled"), KWinScreenShot::Access::Granted},
        {"no screenshot service", false, QString(), KWinScreenShot::Access::Missing},
    };
    for (const auto& c : cases) {
        if (c.offered) offer();
        else {
            m_service.unregisterService(QStringLiteral("org.kde.KWin.ScreenShot2"));
            m_service.unregisterObject(QStringLiteral("/org/kde/KWin/ScreenShot2"));
        }
        m_kwin.refusal = c.refusal;
        KWinScreenShot screenShot(m_app, [] { return std::nullopt; });
        EXPECT_FALSE(capture(screenShot)) << c.name;
        EXPECT_EQ(screenShot.access(), c.access) << c.name;
    }
}

TEST_F(KWinScreenShotService, ARefusal_IsAskedAgain_AGrantIsKept)
{
    offer();
    m_kwin.refusal = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    m_kwin.image = QImage(4, 4, QImage::Format_RGB32);
    KWinScreenShot screenShot(m_app, [] { return std::nullopt; });
    const auto check = [&] {
        auto future = QtConcurrent::run([&] { return screenShot.checkAccess(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30'000));
        return future.result();
    };
    EXPECT_EQ(check(), KWinScreenShot::Access::Refused);
    // The package installed since: the next probe asks again and is let through.
    m_kwin.refusal.clear();
    EXPECT_EQ(check(), KWinScreenShot::Access::Granted);
    // Granted stays without another capture, until a capture is refused.
    m_kwin.refusal = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    EXPECT_EQ(check(), KWinScreenShot::Access::Granted);
    EXPECT_FALSE(capture(screenShot));
    EXPECT_EQ(check(), KWinScreenShot::Access::Refused);
}

TEST_F(KWinScreenShotService, FocusMovedDuringTheCapture_GivesNoPixels)
{
    offer();
    m_kwin.image = QImage(8, 8, QImage::Format_RGB32);
    m_kwin.image.fill(Qt::white);
    const CompositorWindow editor {QStringLiteral("org.kde.kate"), QStringLiteral("kate"), 41, QStringLiteral("메모"), QRectF(0, 0, 8, 8)};
    const CompositorWindow terminal {QStringLiteral("org.kde.konsole"), QStringLiteral("konsole"), 42, QStringLiteral("sh"),
                                     QRectF(0, 0, 8, 8)};
    std::atomic<int> asked = 0;
    // The active window as the watcher tells it: the editor before the capture, then `after`.
    CompositorWindow after = editor;
    KWinScreenShot screenShot(m_app, [&]() -> std::optional<CompositorWindow> { return asked++ == 0 ? editor : after; });

    const auto content = screenShot.shareableContent();
    ASSERT_TRUE(content);
    ASSERT_EQ(content->windows.size(), 1);
    EXPECT_EQ(content->windows.first().ownerPID, 41);

    const auto read = [&] {
        asked = 0;
        auto future = QtConcurrent::run([&] { return screenShot.captureWindow(KWinScreenShot::activeWindowID, {}, QSize(8, 8)); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30'000));
        return future.result();
    };
    EXPECT_TRUE(read());
    after = terminal;
    EXPECT_FALSE(read());
    // Another window id than the one it lists is none of its windows.
    EXPECT_FALSE(screenShot.captureWindow(7, {}, QSize(8, 8)));
    EXPECT_FALSE(screenShot.captureDisplay(0, {}, QSize(1280, 800)));
}

// The portal's capture as the Plasma capture falls back on it: one window, one colour.
class PortalStandIn final : public ScreenCapture {
public:
    std::optional<ShareableContent> shareableContent() override
    {
        ShareableContent content;
        content.windows << WindowGeometry {KWinScreenShot::activeWindowID, 41, std::nullopt, QRectF(0, 0, 8, 8)};
        return content;
    }
    std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>&, QSize) override
    {
        ++captures;
        if (windowID != KWinScreenShot::activeWindowID) return std::nullopt;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
    std::optional<QImage> captureDisplay(quint32, const QList<quint32>&, QSize) override { return std::nullopt; }

    std::atomic<int> captures = 0;
};

TEST_F(KWinScreenShotService, PlasmaCapture_ReadsThroughKWinWhileItGrants_ElseThroughAGrantedPortal)
{
    using Path = PlasmaScreenCapture::Path;
    const QString refused = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    const struct {
        const char* name;
        bool offered;
        QString refusal;
        bool portalGranted;
        Path path;
        std::optional<QColor> read;
    } cases[] = {
        {"KWin grants", true, QString(), true, Path::KWin, QColor(Qt::white)},
        {"KWin refuses, the portal is granted", true, refused, true, Path::Portal, QColor(Qt::blue)},
        {"KWin refuses, the portal is not granted", true, refused, false, Path::None, std::nullopt},
        {"no screenshot service, the portal is granted", false, QString(), true, Path::Portal, QColor(Qt::blue)},
        {"no screenshot service, no portal", false, QString(), false, Path::None, std::nullopt},
    };
    const CompositorWindow editor {QStringLiteral("org.kde.kate"), QStringLiteral("kate"), 41, QStringLiteral("메모"), QRectF(0, 0, 8, 8)};
    m_kwin.image = QImage(8, 8, QImage::Format_RGB32);
    m_kwin.image.fill(Qt::white);
    for (const auto& c : cases) {
        if (c.offered) {
            offer();
        } else {
            m_service.unregisterService(QStringLiteral("org.kde.KWin.ScreenShot2"));
        }
        m_kwin.refusal = c.refusal;
        auto portal = std::make_unique<PortalStandIn>();
        PortalStandIn& portalRef = *portal;
        const bool granted = c.portalGranted;
        PlasmaScreenCapture capture(std::make_unique<KWinScreenShot>(m_app, [&] { return editor; }), std::move(portal),
                                    [granted] { return granted; });
        // The first read, before anything was asked, takes whichever path answers.
        auto first = QtConcurrent::run([&] { return capture.captureWindow(KWinScreenShot::activeWindowID, {}, QSize(8, 8)); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 30'000)) << c.name;
        auto path = QtConcurrent::run([&] { return capture.path(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return path.isFinished(); }, 30'000)) << c.name;
        EXPECT_EQ(path.result(), c.path) << c.name;
        const auto image = first.result();
        ASSERT_EQ(image.has_value(), c.read.has_value()) << c.name;
        if (image) {
            EXPECT_EQ(image->pixelColor(4, 4), *c.read) << c.name;
        }
        // KWin's answer is kept: a granted KWin never hands the read to the portal.
        if (c.path == Path::KWin) {
            EXPECT_EQ(portalRef.captures, 0) << c.name;
        }
        EXPECT_EQ(capture.shareableContent().has_value(), c.path != Path::None) << c.name;
    }
}

TEST_F(KWinScreenShotService, PlasmaCapture_GoesBackToKWinOnceItGrants)
{
    offer();
    m_kwin.refusal = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");
    m_kwin.image = QImage(8, 8, QImage::Format_RGB32);
    m_kwin.image.fill(Qt::white);
    const CompositorWindow editor {QStringLiteral("org.kde.kate"), QStringLiteral("kate"), 41, QStringLiteral("메모"), QRectF(0, 0, 8, 8)};
    PlasmaScreenCapture capture(std::make_unique<KWinScreenShot>(m_app, [&] { return editor; }), std::make_unique<PortalStandIn>(),
                                [] { return true; });
    const auto pathNow = [&] {
        auto path = QtConcurrent::run([&] { return capture.path(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return path.isFinished(); }, 30'000));
        return path.result();
    };
    EXPECT_EQ(pathNow(), PlasmaScreenCapture::Path::Portal);
    // The package installed since: the next probe asks KWin again, and the reads go back to it.
    m_kwin.refusal.clear();
    EXPECT_EQ(pathNow(), PlasmaScreenCapture::Path::KWin);
    auto read = QtConcurrent::run([&] { return capture.captureWindow(KWinScreenShot::activeWindowID, {}, QSize(8, 8)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.isFinished(); }, 30'000));
    ASSERT_TRUE(read.result());
    EXPECT_EQ(read.result()->pixelColor(4, 4), QColor(Qt::white));
}

} // namespace
} // namespace corvel

#include "KWinScreenShotTest.moc"
