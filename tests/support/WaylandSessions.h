#pragma once

// The headless Wayland desktops the KWin and sway suites start, with what they need beside them:
// one for a test of its own, or one a whole suite shares.

#include "PrivateSessionBus.h"
#include "WaylandDesktops.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvel::test {

namespace wayland {
// How long a Wayland suite waits for its desktop to show what it asked for.
inline constexpr int patienceMs = 60'000;
} // namespace wayland

struct WaylandSession {
    struct Options {
        WaylandDesktop::Kind kind = WaylandDesktop::Kind::KWin;
        WaylandDesktop::Rendering rendering = WaylandDesktop::Rendering::Software;
        // A session bus of the desktop's own; without one the desktop's programs get none.
        bool withBus = true;
        // KDE's ScreenCast portal with PipeWire and WirePlumber (KWin only).
        bool withScreenCastPortal = false;
    };
    // Never null; `desktop` is null, with `error` saying why, when something did not come up.
    static std::unique_ptr<WaylandSession> start(const Options& options);

    // The bus outlives the desktop that runs on it.
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<WaylandDesktop> desktop;
    QString error;
};

// A suite whose tests share one desktop, started before the first and ended after the last;
// each test starts with none of the test windows open. `Suite` says what it needs in a static
// `sessionOptions()`.
template <typename Suite>
class WaylandSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_session = WaylandSession::start(Suite::sessionOptions()).release();
        s_bus = s_session->bus.get();
        s_desktop = s_session->desktop.get();
        s_startError = s_session->error;
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
        s_bus = nullptr;
        s_desktop = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_desktop, nullptr) << s_startError.toStdString();
        s_desktop->closeWindows();
    }

    static inline WaylandSession* s_session = nullptr;
    static inline PrivateSessionBus* s_bus = nullptr;
    static inline WaylandDesktop* s_desktop = nullptr;
    static inline QString s_startError;
};

} // namespace corvel::test
