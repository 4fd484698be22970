#pragma once

// The desktop as the end-to-end tests meet it: keys and clicks as the X server's input devices
// would send them (the XTEST extension), the top-level windows where they are, and the screen
// read back through the OCR.

#include "ScreenReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QtCore/qtestsupport_core.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Bool
#undef None
#undef Status
#undef True
#undef False
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef Expose
#undef Unsorted
#undef Always

namespace corvel::test {

struct WindowRect {
    QRect rect;
    bool viewable = false;
    xcb_window_t id = 0;
};

namespace x11detail {

// A connection of its own to the display for one query, closed at the end of its scope.
class Connection {
public:
    Connection() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok() const { return !xcb_connection_has_error(m_connection); }
    operator xcb_connection_t*() const { return m_connection; }

private:
    xcb_connection_t* m_connection;
};

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return out;
}

inline QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    auto* reply = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 256), nullptr);
    if (!reply) return {};
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

} // namespace x11detail

// How long a program may take to start, answer or end: a sanitizer build on a loaded machine can
// take most of a minute.
inline constexpr int patienceMs = 60'000;

// Waits with the event loop running, so fakes and watchers in this process answer.
inline bool waitFor(const std::function<bool()>& condition, int ms = patienceMs)
{
    return QTest::qWaitFor(condition, ms);
}

// Whether the program owning `window` answers a _NET_WM_PING within `ms`: it has then read
// everything the X server sent it before.
inline bool answersPing(xcb_window_t window, int ms = patienceMs)
{
    const x11detail::Connection connection;
    if (!connection.ok()) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Qt sends the answer to the clients that take the root window's structure events.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    static uint32_t sent = 0;
    const uint32_t stamp = ++sent;
    const xcb_atom_t ping = x11detail::atom(connection, "_NET_WM_PING");
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11detail::atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    bool pong = false;
    waitFor([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            pong = pong || ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->data.data32[0] == ping
                            && answer->data.data32[1] == stamp);
            free(event);
        }
        return pong || xcb_connection_has_error(connection);
    }, ms);
    return pong;
}

// Keys and clicks as the X server's input devices would send them.
class XInput {
public:
    XInput() : m_display(XOpenDisplay(nullptr)) {}
    ~XInput()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool ok() const
    {
        int event, error, major, minor;
        return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }

    void click(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(m_display, 1, 1, 0);
        XTestFakeButtonEvent(m_display, 1, 0, 20);
        XFlush(m_display);
    }

    // A press at `from`, the pointer carried to `to` in steps of a few pixels as a hand moves it,
    // and the button let go there. Like a hand, it waits for the program (`program` is one of its
    // windows) to catch up: after the first step, which lifts the item before a list around it
    // takes the pointer for a scroll, and over the target. A program running behind would
    // otherwise read the whole gesture at once, its moves merged into one long move that the
    // list takes. False when the program never caught up.
    bool drag(QPoint from, QPoint to, xcb_window_t program)
    {
        XTestFakeMotionEvent(m_display, -1, from.x(), from.y(), 0);
        XTestFakeButtonEvent(m_display, 1, 1, 20);
        const QPoint path = to - from;
        const int steps = std::max(8, std::max(std::abs(path.x()), std::abs(path.y())) / 6);
        bool caught = true;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + path * i / steps;
            XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), 8);
            if (i == 1) caught = caughtUp(program);
        }
        XTestFakeMotionEvent(m_display, -1, to.x(), to.y(), 120);
        caught = caughtUp(program) && caught;
        // Let go whatever happened: a button left held would press on into the next test.
        XTestFakeButtonEvent(m_display, 1, 0, 120);
        XFlush(m_display);
        return caught;
    }

    // `keys` pressed in order and let go in reverse, e.g. { XK_Control_L, XK_Shift_L, XK_1 }.
    void chord(const QList<KeySym>& keys)
    {
        for (KeySym k : keys) XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, k), 1, 10);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *it), 0, 10);
        XFlush(m_display);
    }

    // Printable ASCII, with Shift where the key's plain level is another symbol.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            const KeySym symbol = KeySym(c.unicode());
            const KeyCode code = XKeysymToKeycode(m_display, symbol);
            if (XkbKeycodeToKeysym(m_display, code, 0, 0) == symbol) chord({ symbol });
            else chord({ XK_Shift_L, symbol });
        }
    }

    // Whether the program owning `window` has read every event sent so far: a _NET_WM_PING
    // reaches it behind them, and Qt answers it on the root window.
    bool caughtUp(xcb_window_t window)
    {
        // The fake events are in the program's queue once the server has run them, delays and all.
        XSync(m_display, 0);
        return answersPing(window);
    }

private:
    Display* m_display;
};

// The top-level windows for which `match` holds; where they are on the screen.
inline QList<WindowRect> topLevelWindowsWhere(const std::function<bool(xcb_connection_t*, xcb_window_t)>& match)
{
    QList<WindowRect> out;
    const x11detail::Connection connection;
    if (!connection.ok()) return out;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (!match(connection, children[i])) continue;
            auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            if (geometry)
                out.append({ QRect(geometry->x, geometry->y, geometry->width, geometry->height),
                             attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE, children[i] });
            free(attributes);
            free(geometry);
        }
        free(tree);
    }
    return out;
}

// The top-level windows titled `title` (the plain or the UTF-8 name, so Korean titles match too)
// or, with `pid`, the windows of that process.
inline QList<WindowRect> topLevelWindows(const QString& title, qint64 pid = 0)
{
    return topLevelWindowsWhere([&](xcb_connection_t* connection, xcb_window_t window) {
        if (pid) {
            const QByteArray value = x11detail::property(connection, window, x11detail::atom(connection, "_NET_WM_PID"),
                                                         XCB_ATOM_CARDINAL);
            return value.size() == 4 && *reinterpret_cast<const quint32*>(value.constData()) == quint32(pid);
        }
        const QByteArray wanted = title.toUtf8();
        return x11detail::property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY) == wanted
            || x11detail::property(connection, window, x11detail::atom(connection, "_NET_WM_NAME"),
                                   x11detail::atom(connection, "UTF8_STRING"))
            == wanted;
    });
}

// The shown top-level window whose WM_CLASS class is `windowClass`, a program's not named by
// title (the keyring's prompt has none).
inline std::optional<WindowRect> viewableWindowOfClass(const QByteArray& windowClass)
{
    const QList<WindowRect> windows = topLevelWindowsWhere([&](xcb_connection_t* connection, xcb_window_t window) {
        // Instance and class, each ending in a zero byte.
        const QList<QByteArray> names = x11detail::property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        return names.size() >= 2 && names.at(1) == windowClass;
    });
    for (const WindowRect& w : windows)
        if (w.viewable) return w;
    return std::nullopt;
}

inline QList<WindowRect> windowsTitled(const QByteArray& title)
{
    return topLevelWindows(QString::fromUtf8(title));
}

inline std::optional<QRect> viewableWindow(const QString& title)
{
    for (const WindowRect& w : topLevelWindows(title))
        if (w.viewable) return w.rect;
    return std::nullopt;
}

// Asks the X server to put the shown window titled `title` at `to`, as a user sizing it would.
inline void placeWindow(const QString& title, const QRect& to)
{
    for (const WindowRect& w : topLevelWindows(title)) {
        if (!w.viewable) continue;
        const x11detail::Connection connection;
        if (connection.ok()) {
            const uint32_t values[] = { uint32_t(to.x()), uint32_t(to.y()), uint32_t(to.width()), uint32_t(to.height()) };
            xcb_configure_window(connection, w.id,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            xcb_flush(connection);
        }
        return;
    }
}

// Whether the keys typed now reach one of the top-level windows `wanted`: the X keyboard focus is
// in it, or follows the pointer and the pointer is over it.
inline bool hasKeyboard(const QList<xcb_window_t>& wanted)
{
    const x11detail::Connection connection;
    if (!connection.ok()) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    xcb_window_t window = focus ? focus->focus : xcb_window_t(XCB_NONE);
    free(focus);
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT) {
        auto* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        window = pointer ? pointer->child : xcb_window_t(XCB_NONE);
        free(pointer);
    }
    bool inside = false;
    while (window != XCB_NONE && window != root && !inside) {
        inside = wanted.contains(window);
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        window = tree ? tree->parent : xcb_window_t(XCB_NONE);
        free(tree);
    }
    return inside;
}

// Whether another program holds the keyboard to itself (a grab, as a password prompt keeps the
// keys from every other window): a probe grab of this one's own fails then, and is let go at
// once when it succeeds.
inline bool keyboardGrabbedElsewhere()
{
    const x11detail::Connection connection;
    if (!connection.ok()) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* reply = xcb_grab_keyboard_reply(
        connection, xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool elsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    free(reply);
    return elsewhere;
}

// The same for the viewable windows titled `title`.
inline bool hasKeyboard(const QString& title)
{
    QList<xcb_window_t> wanted;
    for (const WindowRect& w : topLevelWindows(title))
        if (w.viewable) wanted << w.id;
    return hasKeyboard(wanted);
}

// A click at `at`, then a wait until one of the windows titled `titles` has the keyboard, as a
// user sees the caret before typing: keys sent while a loaded app has not yet taken the focus go
// to the window that had it.
inline bool clickForKeys(XInput& input, QPoint at, const QStringList& titles)
{
    input.click(at);
    return waitFor([&] {
        return std::any_of(titles.cbegin(), titles.cend(), [](const QString& title) { return hasKeyboard(title); });
    });
}

// The keys given to the window titled `title` with a click in its middle.
inline bool giveKeysTo(XInput& input, const QString& title)
{
    const auto window = viewableWindow(title);
    return window && clickForKeys(input, window->center(), {title});
}

// Where the sign-in screen's two fields (found by their placeholders) and its button (the lowest
// line reading "로그인") are.
struct SignInScreen {
    QPoint email;
    QPoint password;
    QPoint button;
};

// Signs in through `form` with the pointer and the keys, as a user does: the typing waits until
// the window has the keyboard, which a loaded app may take a moment after the click to give.
inline bool signInThroughTheScreen(XInput& input, const SignInScreen& form, const QString& email, const QString& password)
{
    if (!clickForKeys(input, form.email, {QStringLiteral("Corvel Focus")})) return false;
    input.type(email);
    input.click(form.password);
    input.type(password);
    input.click(form.button);
    return true;
}

// The sign-in screen in `window`; none when it does not show. The grey placeholders are small:
// read enlarged, and again until the screen has settled.
inline std::optional<SignInScreen> findSignInScreen(ScreenReader& screen, const QRect& window, const QString& name)
{
    std::optional<QPoint> button, email, password;
    const bool shown = waitFor([&] {
        button.reset();
        email.reset();
        password.reset();
        for (const RecognizedLine& line : screen.read(window, name, 2)) {
            const QString text = line.text.simplified();
            const QPoint centre = line.box.center().toPoint();
            if (text == QStringLiteral("로그인") && (!button || centre.y() > button->y()))
                button = centre;
            else if (text == QStringLiteral("이메일"))
                email = centre;
            else if (text == QStringLiteral("비밀번호"))
                password = centre;
        }
        return button && email && password;
    });
    if (!shown) return std::nullopt;
    return SignInScreen{*email, *password, *button};
}

} // namespace corvel::test
