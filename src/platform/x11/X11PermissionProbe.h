#pragma once

#include "platform/PermissionProbing.h"
#include "platform/x11/X11Connection.h"


namespace corvel {

// Answers from what the X server lets this process read: screen recording when a pixel of the
// root window can be read, accessibility when the window manager publishes the active window.
// Wayland and no display: neither.
class X11PermissionProbe final : public PermissionProbing {
public:
    explicit X11PermissionProbe(X11Connection::Source connection = &X11Connection::session)
        : m_connection(std::move(connection))
    {
    }

    QCoro::Task<bool> currentStatus(PermissionKind kind) override;
    bool readStatus(PermissionKind kind);

private:
    X11Connection::Source m_connection;
};

} // namespace corvel
