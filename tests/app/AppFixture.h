#pragma once

#include "CollectorHarness.h"

#include "app/DashboardEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvel::test {

// The environment over a collector on the fake backend, with the harness's own defaults.
class AppFixture : public ::testing::Test {
protected:
    AppFixture()
        : environment(harness.sync(), harness.collector(), harness.defaults)
    {
    }

    CollectorHarness harness;
    DashboardEnvironment environment;
};

} // namespace corvel::test
