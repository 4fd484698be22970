#pragma once

#include "widget/exchange/WidgetReloading.h"

namespace corvel::test {

// Counts reloads and answers the placed-widget question with what the test set.
class FakeWidgetCenter final : public WidgetReloading {
public:
    void reloadAllTimelines() override { ++reloads; }
    QCoro::Task<bool> hasPlacedWidgets() override
    {
        ++placedQueries;
        const bool answer = placed;
        co_return answer;
    }

    int reloads = 0;
    int placedQueries = 0;
    bool placed = false;
};

} // namespace corvel::test
