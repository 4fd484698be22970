#pragma once

#include "platform/InstalledAppsSource.h"

namespace corvel::test {

// Installed applications as a test lists them (already in the order a scan gives); counts scans.
class FakeInstalledAppsSource final : public InstalledAppsSource {
public:
    QList<InstalledApp> apps;
    int scans = 0;

    QCoro::Task<QList<InstalledApp>> scan() override
    {
        ++scans;
        // A copy: QCoro 0.8 moves from an lvalue given to co_return.
        co_return QList<InstalledApp>(apps);
    }
};

} // namespace corvel::test
