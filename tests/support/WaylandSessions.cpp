#include "WaylandSessions.h"

namespace corvel::test {

std::unique_ptr<WaylandSession> WaylandSession::start(const Options& options)
{
    auto session = std::make_unique<WaylandSession>();
    QString address;
    if (options.withBus) {
        session->bus = std::make_unique<PrivateSessionBus>();
        address = session->bus->address();
        if (address.isEmpty()) {
            session->error = QStringLiteral("dbus-daemon did not start");
            return session;
        }
    }
    session->desktop = options.kind == WaylandDesktop::Kind::KWin ? WaylandDesktop::startKWin(address, &session->error, options.rendering)
                                                                  : WaylandDesktop::startSway(address, &session->error);
    if (session->desktop && options.withScreenCastPortal && !session->desktop->startScreenCastPortal(&session->error))
        session->desktop.reset();
    return session;
}

} // namespace corvel::test
