#pragma once

#include "platform/PermissionStatus.h"

#include <QCoroTask>

namespace corvel {

// Asks the system whether a permission is granted. Runs off the main thread.
class PermissionProbing {
public:
    virtual ~PermissionProbing() = default;
    virtual QCoro::Task<bool> currentStatus(PermissionKind kind) = 0;

    static PermissionProbing& system();
};

} // namespace corvel
