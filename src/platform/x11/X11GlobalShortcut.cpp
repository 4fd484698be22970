#include "platform/x11/X11GlobalShortcut.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace corvel {

namespace {

constexpr quint32 keysymNumLock = 0xff7f;
constexpr quint8 badAccess = 10;

} // namespace

std::unique_ptr<GlobalShortcut> X11GlobalShortcut::forApplication(quint32 keysym, quint16 modifiers)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    auto shortcut = std::make_unique<X11GlobalShortcut>(x11->connection(), keysym, modifiers);
    QCoreApplication::instance()->installNativeEventFilter(shortcut.get());
    shortcut->m_filterInstalled = true;
    return shortcut;
}

X11GlobalShortcut::X11GlobalShortcut(xcb_connection_t* connection, quint32 keysym, quint16 modifiers, QObject* parent)
    : GlobalShortcut(parent)
    , m_connection(connection)
    , m_keysym(keysym)
    , m_modifiers(modifiers)
{
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data) m_root = screen->root;
}

X11GlobalShortcut::~X11GlobalShortcut()
{
    release();
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

quint8 X11GlobalShortcut::keycodeFor(quint32 keysym) const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    if (!reply) return 0;
    quint8 found = 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count && !found; ++code) {
        for (int i = 0; i < perCode; ++i) {
            if (symbols[code * perCode + i] == keysym) {
                found = quint8(first + code);
                break;
            }
        }
    }
    free(reply);
    return found;
}

quint16 X11GlobalShortcut::numLockMask() const
{
    const quint8 numLock = keycodeFor(keysymNumLock);
    if (!numLock) return 0;
    auto* reply = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!reply) return 0;
    quint16 mask = 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (codes[modifier * perModifier + i] == numLock) {
                mask = quint16(1 << modifier);
                break;
            }
        }
    }
    free(reply);
    return mask;
}

GlobalShortcut::Outcome X11GlobalShortcut::grab()
{
    if (isGrabbed()) return Outcome::Grabbed;
    if (!m_root) return Outcome::Unavailable;
    m_keycode = keycodeFor(m_keysym);
    if (!m_keycode) return Outcome::Unavailable;
    const quint16 numLock = numLockMask();
    QList<quint16> sets{m_modifiers, quint16(m_modifiers | XCB_MOD_MASK_LOCK)};
    if (numLock) sets << quint16(m_modifiers | numLock) << quint16(m_modifiers | numLock | XCB_MOD_MASK_LOCK);
    for (const quint16 set : sets) {
        const auto cookie = xcb_grab_key_checked(m_connection, 1, m_root, set, m_keycode, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        if (error) {
            const bool taken = error->error_code == badAccess;
            free(error);
            release();
            return taken ? Outcome::Taken : Outcome::Unavailable;
        }
        m_grabbed << set;
    }
    return Outcome::Grabbed;
}

void X11GlobalShortcut::release()
{
    if (m_grabbed.isEmpty()) return;
    for (const quint16 set : std::as_const(m_grabbed))
        xcb_ungrab_key(m_connection, m_keycode, m_root, set);
    m_grabbed.clear();
    xcb_flush(m_connection);
}

bool X11GlobalShortcut::handleEvent(const void* xcbEvent)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!isGrabbed() || (event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(xcbEvent);
    if (press->detail != m_keycode || !m_grabbed.contains(press->state)) return false;
    Q_EMIT activated();
    return true;
}

bool X11GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    return handleEvent(message);
}

} // namespace corvel
