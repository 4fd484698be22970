#pragma once

#include "platform/PermissionProbing.h"

namespace corvel::test {

class FakePermissionProbe final : public PermissionProbing {
public:
    bool screenRecording = false;
    bool accessibility = false;
    int probes = 0;

    QCoro::Task<bool> currentStatus(PermissionKind kind) override
    {
        ++probes;
        co_return kind == PermissionKind::screenRecording ? screenRecording : accessibility;
    }
};

} // namespace corvel::test
