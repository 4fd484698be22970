#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvel {

enum class DisplayServer { X11, Wayland, None };

// The kind of display this session runs on. Under Wayland the X server (if any) only sees X
// clients, so nothing is read from it.
DisplayServer sessionDisplayServer();

// The desktop whose sanctioned ways in the sensors use. A Wayland desktop we have no way into
// is `OtherWayland`: its sensors answer none.
enum class Desktop { X11, Gnome, Plasma, Wlroots, OtherWayland, None };

// What a session says about itself at start.
struct SessionFacts {
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    bool hasWaylandDisplay = false;
    bool hasX11Display = false;
    bool hasSwaySocket = false;
    // Whether a well-known name has an owner on the session bus.
    std::function<bool(const QString&)> answersOnBus;

    // From this process's environment and session bus.
    static SessionFacts current();
};

Desktop pickDesktop(const SessionFacts& facts);

// This session's desktop, picked once.
Desktop sessionDesktop();

} // namespace corvel
