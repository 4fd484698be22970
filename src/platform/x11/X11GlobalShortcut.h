#pragma once

#include "platform/GlobalShortcut.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <memory>

struct xcb_connection_t;

namespace corvel {

// The grab on the root window of an X11 display, once per state of NumLock and CapsLock (an
// X grab matches the lock modifiers exactly).
class X11GlobalShortcut final : public GlobalShortcut, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Key symbols and modifier masks of the X protocol.
    static constexpr quint32 keysymN = 0x006e;
    static constexpr quint16 controlMask = 1 << 2;
    static constexpr quint16 alt1Mask = 1 << 3;

    // Over the application's own connection, so the key events arrive with Qt's; none without
    // an X11 display.
    static std::unique_ptr<GlobalShortcut> forApplication(quint32 keysym, quint16 modifiers);

    // Over any connection (tests pass a second client of the same display). Not owned.
    X11GlobalShortcut(xcb_connection_t* connection, quint32 keysym, quint16 modifiers, QObject* parent = nullptr);
    ~X11GlobalShortcut() override;

    Outcome grab() override;
    void release() override;
    bool isGrabbed() const { return !m_grabbed.isEmpty(); }
    quint8 keycode() const { return m_keycode; }

    // True when the event is this combination's key press (then `activated` was emitted).
    bool handleEvent(const void* xcbEvent);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    quint8 keycodeFor(quint32 keysym) const;
    quint16 numLockMask() const;

    xcb_connection_t* m_connection;
    quint32 m_root = 0;
    quint32 m_keysym;
    quint16 m_modifiers;
    quint8 m_keycode = 0;
    // The modifier sets grabbed, with the lock modifiers each took.
    QList<quint16> m_grabbed;
    bool m_filterInstalled = false;
};

} // namespace corvel
