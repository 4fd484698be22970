#pragma once

#include "platform/PermissionProbing.h"
#include "platform/X11Connection.h"

#include <functional>
#include <memory>

namespace corvel {

// Answers from what the X server lets this process read: screen recording when a pixel of the
// root window can be read, accessibility when the window manager publishes the active window.
// Wayland and no display: neither.
class SystemPermissionProbe final : public PermissionProbing {
public:
    using ConnectionSource = std::function<std::shared_ptr<X11Connection>()>;

    explicit SystemPermissionProbe(ConnectionSource connection = &X11Connection::session)
        : m_connection(std::move(connection))
    {
    }

    QCoro::Task<bool> currentStatus(PermissionKind kind) override;
    bool readStatus(PermissionKind kind);

private:
    ConnectionSource m_connection;
};

} // namespace corvel
