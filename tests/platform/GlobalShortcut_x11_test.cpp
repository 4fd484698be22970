#include "platform/x11/X11GlobalShortcut.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

constexpr quint16 controlAlt = X11GlobalShortcut::controlMask | X11GlobalShortcut::alt1Mask;

struct Client {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~Client() { xcb_disconnect(connection); }
};

} // namespace

// Two programs of one display: the second is refused while the first holds the key, and gets
// it once the first lets go.
TEST(GlobalShortcutX11, GrabIsExclusiveAndReleaseHandsItOn)
{
    Client first, second;
    ASSERT_FALSE(xcb_connection_has_error(first.connection));
    X11GlobalShortcut mine(first.connection, X11GlobalShortcut::keysymN, controlAlt);
    X11GlobalShortcut theirs(second.connection, X11GlobalShortcut::keysymN, controlAlt);

    ASSERT_EQ(mine.grab(), GlobalShortcut::Outcome::Grabbed);
    EXPECT_TRUE(mine.isGrabbed());
    EXPECT_EQ(theirs.grab(), GlobalShortcut::Outcome::Taken);
    EXPECT_FALSE(theirs.isGrabbed()); // nothing half-grabbed is left behind

    mine.release();
    EXPECT_FALSE(mine.isGrabbed());
    EXPECT_EQ(theirs.grab(), GlobalShortcut::Outcome::Grabbed);
    theirs.release();
}

TEST(GlobalShortcutX11, OnlyItsKeyWithItsModifiersActivates)
{
    Client client;
    X11GlobalShortcut shortcut(client.connection, X11GlobalShortcut::keysymN, controlAlt);
    int activated = 0;
    QObject::connect(&shortcut, &GlobalShortcut::activated, [&] { ++activated; });

    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    EXPECT_FALSE(shortcut.handleEvent(&press)); // not grabbed: nothing is ours

    ASSERT_EQ(shortcut.grab(), GlobalShortcut::Outcome::Grabbed);
    press.detail = shortcut.keycode();
    const struct {
        quint16 state;
        bool ours;
    } cases[] = {
        {controlAlt, true},
        {quint16(controlAlt | XCB_MOD_MASK_LOCK), true}, // CapsLock on
        {X11GlobalShortcut::controlMask, false},
        {quint16(controlAlt | XCB_MOD_MASK_SHIFT), false},
    };
    for (const auto& c : cases) {
        press.state = c.state;
        EXPECT_EQ(shortcut.handleEvent(&press), c.ours) << c.state;
    }
    press.state = controlAlt;
    press.detail = quint8(shortcut.keycode() + 1);
    EXPECT_FALSE(shortcut.handleEvent(&press));
    EXPECT_EQ(activated, 2);
    shortcut.release();
}
