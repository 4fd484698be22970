#pragma once

#include "platform/SessionDesktop.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace corvel {

// The raw facts of one top-level window, read in one round trip.
struct X11WindowFacts {
    quint32 window = 0;
    qint32 pid = 0; // 0 when the window does not say
    std::optional<QString> title; // _NET_WM_NAME, else WM_NAME; untrimmed
    QString wmInstance; // WM_CLASS: instance name, then class name
    QString wmClass;
    std::optional<QRectF> frame; // in root coordinates
    bool viewable = false;
    bool isDesktop = false;
};

// One connection to the X server, safe to use from any thread (xcb serialises requests).
class X11Connection {
public:
    // Where a probe gets its connection from; null means nothing can be read.
    using Source = std::function<std::shared_ptr<X11Connection>()>;

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Null when the display cannot be opened.
    static std::shared_ptr<X11Connection> open(const QByteArray& displayName);
    // The session's connection, reopened when it broke; null on Wayland or without a display.
    static std::shared_ptr<X11Connection> session();

    xcb_connection_t* connection() const { return m_connection; }
    quint32 root() const { return m_root; }
    QRectF rootFrame() const { return m_rootFrame; }
    int rootDepth() const { return m_rootDepth; }
    bool hasError() const;

    // _NET_ACTIVE_WINDOW of the root; none when absent or None.
    std::optional<quint32> activeWindow() const;
    // Whether the window manager publishes the active window at all (even when it is None).
    bool publishesActiveWindow() const;
    // _NET_CLIENT_LIST_STACKING (bottom to top), else _NET_CLIENT_LIST; none when neither is set.
    std::optional<QList<quint32>> clientWindows() const;
    std::optional<X11WindowFacts> windowFacts(quint32 window) const;
    QList<X11WindowFacts> windowFacts(const QList<quint32>& windows) const;
    // Milliseconds since the last input, from the MIT-SCREEN-SAVER extension.
    std::optional<quint32> millisecondsSinceInput() const;
    // Whether the server answers a one-pixel read of the root window.
    bool canReadRootPixels() const;

private:
    X11Connection() = default;

    xcb_connection_t* m_connection = nullptr;
    struct Ewmh; // the EWMH atoms
    std::unique_ptr<Ewmh> m_ewmh;
    quint32 m_root = 0;
    QRectF m_rootFrame;
    int m_rootDepth = 0;
    int m_screenNumber = 0;
};

} // namespace corvel
