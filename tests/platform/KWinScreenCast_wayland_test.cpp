// The screen on Plasma (Wayland) where KWin refuses its screenshot service to this program: the
// ScreenCast portal with KDE's backend, against a real KWin on its virtual backend with PipeWire
// and WirePlumber. The portal's dialog is answered through KWin's fake input, and a restart opens
// the cast with the kept token and no dialog. Frames are not read here: KWin 5.27 hands a monitor's
// cast a frame when the output reports a change, which only its DRM (and nested Wayland) outputs
// do, so on the virtual backend the cast starts and stays empty.

#include "MemoryTokens.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"
#include "WaylandDesktops.h"
#include "WaylandSessions.h"

#include "platform/kde/KWinScreenShot.h"
#include "platform/kde/KWinWindowWatcher.h"
#include "platform/kde/PlasmaScreenCapture.h"
#include "platform/portal/PortalScreenCapture.h"
#include "platform/portal/PortalScreenCast.h"

#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>


namespace corvel {
namespace {

using test::MemoryTokens;
using test::wayland::patienceMs;
using test::WaylandDesktop;

const QString portalClass = QStringLiteral("org.freedesktop.impl.portal.desktop.kde");

// KWin draws with OpenGL (its screencasts need it); no desktop entry names this program, so
// KWin refuses it the screenshot service as it refuses a program that is not the installed package.
class KWinScreenCast : public test::WaylandSuite<KWinScreenCast> {
public:
    static test::WaylandSession::Options sessionOptions()
    {
        test::WaylandSession::Options options;
        options.rendering = WaylandDesktop::Rendering::OpenGL;
        options.withScreenCastPortal = true;
        return options;
    }

protected:

    std::optional<WaylandDesktop::Window> portalDialog()
    {
        const auto windows = s_desktop->kwinWindows();
        if (!windows) return std::nullopt;
        for (const auto& w : *windows)
            if (w.resourceClass == portalClass) return w;
        return std::nullopt;
    }

    // Starts the cast on a thread of its own, as the onboarding's request does, and answers the
    // portal's dialog once it is in front and settled: Escape cancels it; to grant, a click on the
    // card of the one real monitor (the second, after "New Virtual Output") and Enter, which
    // shares once a card is picked. "Allow restoring on future sessions" is on.
    PortalScreenCast::Start startAnswering(PortalScreenCast& cast, bool grant)
    {
        auto started = QtConcurrent::run([&cast] { return cast.start(std::chrono::seconds(50)); });
        QRect dialog;
        const bool shown = QTest::qWaitFor([&] {
            const auto found = portalDialog();
            if (!found || !found->active || found->client.width() < 300) return false;
            const bool settled = found->client == dialog;
            dialog = found->client;
            return settled;
        }, patienceMs);
        EXPECT_TRUE(shown && !started.isFinished()) << "no dialog: " << s_desktop->portalLog().toStdString();
        // Cards of 238×244 points from (30, 87) and (287, 87) of the dialog's own area.
        const QPoint monitorCard = dialog.topLeft() + QPoint(406, 209);
        for (int attempt = 0; shown && attempt < 6 && !started.isFinished(); ++attempt) {
            if (grant) {
                // Once more after two tries that did not share: a click that arrived would take
                // the pick back if repeated at once.
                if (attempt % 3 == 0) {
                    EXPECT_TRUE(s_desktop->click(monitorCard));
                }
                EXPECT_TRUE(s_desktop->pressKey(QStringLiteral("enter")));
            } else {
                EXPECT_TRUE(s_desktop->pressKey(QStringLiteral("escape")));
            }
            (void)QTest::qWaitFor([&] { return started.isFinished(); }, 3000);
        }
        const bool inTime = QTest::qWaitFor([&] { return started.isFinished(); }, patienceMs);
        EXPECT_TRUE(inTime);
        // An unanswered dialog ends the start once its wait runs out; the cast must outlive that.
        started.waitForFinished();
        return inTime ? started.result() : PortalScreenCast::Start::Failed;
    }
};

TEST_F(KWinScreenCast, KWinRefuses_ThePortalIsUsedOnceGrantedInItsDialog_AndARestartAsksNothing)
{
    QDBusConnection bus = s_bus->connect(QStringLiteral("cast"));
    QTemporaryDir data;
    const auto script = KWinWindowWatcher::kwinScriptPath(data.path());
    ASSERT_TRUE(script);
    KWinWindowWatcher watcher(bus, *script);
    ASSERT_TRUE(test::runSync(watcher.start()));

    QProcess* window = s_desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("읽을 창"),
                                             QStringLiteral("org.corvel.TextProbe"));
    ASSERT_NE(window, nullptr);
    const auto inFront = [&] {
        const auto active = watcher.activeWindow();
        return active && active->pid == window->processId() && active->frame;
    };
    ASSERT_TRUE(QTest::qWaitFor(inFront, patienceMs));

    // Plasma's capture as the app builds it: KWin first, the portal once granted.
    MemoryTokens tokens;
    auto cast = std::make_shared<PortalScreenCast>(bus, tokens.store());
    const auto activeWindow = [&watcher] { return watcher.activeWindow(); };
    PlasmaScreenCapture capture(std::make_unique<KWinScreenShot>(bus, activeWindow),
                                std::make_unique<PortalScreenCapture>(cast, activeWindow), [cast] { return cast->isGranted(); });
    const auto path = [&] {
        auto answer = QtConcurrent::run([&] { return capture.path(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, patienceMs));
        return answer.result();
    };
    EXPECT_EQ(path(), PlasmaScreenCapture::Path::None);
    EXPECT_EQ(capture.kwin().access(), KWinScreenShot::Access::Refused);

    // Cancelled: nothing is granted, and no read opens the dialog behind the user's back.
    EXPECT_EQ(startAnswering(*cast, false), PortalScreenCast::Start::Refused) << s_desktop->portalLog().toStdString();
    EXPECT_FALSE(cast->isGranted());
    EXPECT_TRUE(tokens.current().isEmpty());
    EXPECT_FALSE(cast->grab(QRect(0, 0, 100, 100)));
    EXPECT_FALSE(portalDialog());

    ASSERT_EQ(startAnswering(*cast, true), PortalScreenCast::Start::Started) << s_desktop->portalLog().toStdString();
    EXPECT_TRUE(cast->isGranted());
    EXPECT_FALSE(tokens.current().isEmpty());
    EXPECT_EQ(path(), PlasmaScreenCapture::Path::Portal);

    // A restart: the kept token opens the cast at once, with no dialog, and stays kept.
    cast->stop();
    auto again = std::make_shared<PortalScreenCast>(bus, tokens.store());
    EXPECT_TRUE(again->isGranted());
    auto restarted = QtConcurrent::run([again] { return again->start(std::chrono::seconds(50)); });
    bool dialogSeen = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        dialogSeen = dialogSeen || portalDialog();
        return restarted.isFinished();
    }, patienceMs));
    restarted.waitForFinished();
    EXPECT_EQ(restarted.result(), PortalScreenCast::Start::Started) << s_desktop->portalLog().toStdString();
    EXPECT_FALSE(dialogSeen);
    EXPECT_FALSE(tokens.current().isEmpty());
    EXPECT_TRUE(inFront());
    again->stop();
}

} // namespace
} // namespace corvel
