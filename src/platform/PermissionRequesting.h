#pragma once

#include "platform/PermissionStatus.h"

namespace corvel {

// Asks the system to grant a permission. Never waits for the user: a later probe tells.
class PermissionRequesting {
public:
    virtual ~PermissionRequesting() = default;
    virtual void request(PermissionKind kind) = 0;

    static PermissionRequesting& system();
};

// Linux has no prompt for reading the screen or the active window: what the X server allows
// is all there is, so a request does nothing and the caller probes again.
class SystemPermissionRequester final : public PermissionRequesting {
public:
    void request(PermissionKind) override {}
};

} // namespace corvel
