// Screen text on GNOME (Wayland) through the ScreenCast portal, against a real headless GNOME
// Shell with the portal, its GNOME backend and PipeWire: the portal's dialog answered with input
// sent through Mutter's remote-desktop service, frames read back, a restart without a dialog.

#include "platform/FrontmostApp.h"
#include "platform/gnome/GnomeShell.h"
#include "platform/ocr/ScreenOCR.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "platform/portal/PortalScreenCapture.h"

#include "HeadlessDesktop.h"
#include "MemoryTokens.h"
#include "RunSync.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString textAppId = QStringLiteral("corvel-report-test");
const QString textTitle = QStringLiteral("분기 보고서");

class GnomeScreenCast : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessDesktop::Options options;
        options.enableCorvelExtension = true;
        options.withPortal = true;
        QString why;
        desktop = HeadlessDesktop::startGnome(options, &why);
        ASSERT_TRUE(desktop) << why.toStdString();
        shell.emplace(desktop->sessionBus());
        input.emplace(desktop->sessionBus());
        ASSERT_TRUE(input->ok());
        window = desktop->openTextWindow(textAppId, textTitle, QStringLiteral("Quarterly report 4729"));
        ASSERT_TRUE(window);
        ASSERT_TRUE(input->repeatUntil([&] { input->click(640, 400); }, [&] { return focusedTitle() == textTitle; }))
            << focusedTitle().toStdString();
    }

    QString focusedTitle() const
    {
        const auto focused = shell->focusedWindow();
        return focused ? focused->title : QString();
    }

    std::optional<CompositorWindow> focusedWindow() const
    {
        const auto w = shell->focusedWindow();
        if (!w) return std::nullopt;
        return CompositorWindow {w->appId, w->wmClass, w->pid, w->title, w->frame};
    }

    // Starts the cast on a thread of its own, as the onboarding's request does, and answers the
    // portal's dialog.
    PortalScreenCast::Start startAnswering(PortalScreenCast& cast, bool grant)
    {
        auto started = QtConcurrent::run([&cast] { return cast.start(std::chrono::seconds(60)); });
        QString why;
        EXPECT_TRUE(desktop->answerScreenShare(*input, grant, [&] { return started.isFinished(); }, &why)) << why.toStdString();
        waitUntil([&] { return started.isFinished(); }, 30'000);
        const bool inTime = started.isFinished();
        EXPECT_TRUE(inTime);
        // An unanswered dialog ends the start once its wait runs out; the cast must outlive that.
        started.waitForFinished();
        return inTime ? started.result() : PortalScreenCast::Start::Failed;
    }

    std::unique_ptr<HeadlessDesktop> desktop;
    std::optional<GnomeShell> shell;
    std::optional<MutterRemoteInput> input;
    QProcess* window = nullptr;
};

} // namespace

TEST_F(GnomeScreenCast, GrantedOnceInTheDialog_TextIsRead_AndARestartAsksNothing)
{
    MemoryTokens tokens;
    auto cast = std::make_shared<PortalScreenCast>(desktop->sessionBus(), tokens.store());
    // Before the grant nothing is read, and no read opens the dialog behind the user's back.
    EXPECT_FALSE(cast->isGranted());
    EXPECT_FALSE(cast->grab(QRect(0, 0, 100, 100)));
    EXPECT_EQ(focusedTitle(), textTitle);

    ASSERT_EQ(startAnswering(*cast, true), PortalScreenCast::Start::Started) << desktop->portalLog().toStdString();
    EXPECT_TRUE(cast->isGranted());
    const QString firstToken = tokens.current();
    EXPECT_FALSE(firstToken.isEmpty());

    // The window's own pixels: its size, white paper with dark letters.
    const auto front = focusedWindow();
    ASSERT_TRUE(front && front->frame);
    const auto image = cast->grab(front->frame->toRect());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), front->frame->size().toSize());
    int white = 0;
    int dark = 0;
    for (int y = 0; y < image->height(); y += 4)
        for (int x = 0; x < image->width(); x += 4) {
            const int grey = qGray(image->pixel(x, y));
            white += grey > 240;
            dark += grey < 60;
        }
    EXPECT_GT(white, image->width() * image->height() / 16 / 2);
    EXPECT_GT(dark, 0);

    // Read as the collector reads: through the capture, cut to the focused window.
    PortalScreenCapture capture(cast, [this] { return focusedWindow(); });
    TesseractRecognizer recognizer;
    const ScreenOCR ocr(capture, recognizer);
    FrontmostApp app;
    app.pid = front->pid;
    app.bundleId = textAppId;
    const auto text = runSync(ocr.recognizeText(app, front->frame, {}), 120'000);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("4729"))) << text->toStdString();

    // The paused stream gives the frame of now, not the one it paused on: a second window with
    // other text over the first.
    QProcess* second = desktop->openTextWindow(textAppId, QStringLiteral("두 번째 보고서"), QStringLiteral("Second page 5813"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(input->repeatUntil([&] { input->click(640, 400); }, [&] { return focusedTitle() == QStringLiteral("두 번째 보고서"); }));
    const auto next = focusedWindow();
    app.pid = next->pid;
    const auto secondText = runSync(ocr.recognizeText(app, next->frame, {}), 120'000);
    ASSERT_TRUE(secondText);
    EXPECT_TRUE(secondText->contains(QStringLiteral("5813"))) << secondText->toStdString();

    // A restart: the kept token opens the session with no dialog (one would hold the start
    // until its time-out and take the focus).
    cast.reset();
    auto again = std::make_shared<PortalScreenCast>(desktop->sessionBus(), tokens.store());
    EXPECT_TRUE(again->isGranted());
    const auto restarted = again->grab(next->frame->toRect());
    ASSERT_TRUE(restarted) << desktop->portalLog().toStdString();
    EXPECT_EQ(restarted->size(), next->frame->size().toSize());
    EXPECT_EQ(focusedTitle(), QStringLiteral("두 번째 보고서"));
    // The start handed out the token for the next one.
    EXPECT_FALSE(tokens.current().isEmpty());
}

TEST_F(GnomeScreenCast, RefusedInTheDialog_NothingIsReadAndNothingAsksAgain)
{
    MemoryTokens tokens;
    auto cast = std::make_shared<PortalScreenCast>(desktop->sessionBus(), tokens.store());
    ASSERT_EQ(startAnswering(*cast, false), PortalScreenCast::Start::Refused) << desktop->portalLog().toStdString();
    EXPECT_FALSE(cast->isGranted());
    EXPECT_TRUE(tokens.current().isEmpty());

    PortalScreenCapture capture(cast, [this] { return focusedWindow(); });
    EXPECT_FALSE(capture.shareableContent());
    const auto front = focusedWindow();
    ASSERT_TRUE(front && front->frame);
    EXPECT_FALSE(capture.captureWindow(PortalScreenCapture::activeWindowID, {}, front->frame->size().toSize()));
    EXPECT_EQ(focusedTitle(), textTitle);
}
