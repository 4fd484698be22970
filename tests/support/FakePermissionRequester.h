#pragma once

#include "platform/PermissionRequesting.h"

#include <QList>

namespace corvel::test {

class FakePermissionRequester final : public PermissionRequesting {
public:
    void request(PermissionKind kind) override { requests.append(kind); }

    QList<PermissionKind> requests;
};

} // namespace corvel::test
