#include "platform/SessionDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace corvel {

DisplayServer sessionDisplayServer()
{
    const QByteArray type = qgetenv("XDG_SESSION_TYPE").toLower();
    if (type == "wayland" || !qgetenv("WAYLAND_DISPLAY").isEmpty()) return DisplayServer::Wayland;
    if (qgetenv("DISPLAY").isEmpty()) return DisplayServer::None;
    return DisplayServer::X11;
}

SessionFacts SessionFacts::current()
{
    SessionFacts facts;
    facts.sessionType = qgetenv("XDG_SESSION_TYPE");
    facts.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    facts.hasWaylandDisplay = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    facts.hasX11Display = !qgetenv("DISPLAY").isEmpty();
    facts.hasSwaySocket = !qgetenv("SWAYSOCK").isEmpty();
    facts.answersOnBus = [](const QString& name) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()) return false;
        return bus.interface()->isServiceRegistered(name).value();
    };
    return facts;
}

Desktop pickDesktop(const SessionFacts& facts)
{
    const QByteArray type = facts.sessionType.toLower();
    const bool wayland = type == "wayland" || (type != "x11" && facts.hasWaylandDisplay);
    if (!wayland) return facts.hasX11Display ? Desktop::X11 : Desktop::None;

    const QList<QByteArray> names = facts.currentDesktop.toLower().split(':');
    const auto answers = [&](const char* name) { return facts.answersOnBus && facts.answersOnBus(QString::fromLatin1(name)); };
    // The desktop's own word first; the bus decides when the variable is missing or unknown
    // (a session started by hand, a derivative that names itself).
    if (names.contains("gnome")) return Desktop::Gnome;
    if (names.contains("kde")) return Desktop::Plasma;
    if (names.contains("sway") || facts.hasSwaySocket) return Desktop::Wlroots;
    if (answers("org.gnome.Shell")) return Desktop::Gnome;
    if (answers("org.kde.KWin")) return Desktop::Plasma;
    return Desktop::OtherWayland;
}

Desktop sessionDesktop()
{
    static const Desktop desktop = pickDesktop(SessionFacts::current());
    return desktop;
}

} // namespace corvel
