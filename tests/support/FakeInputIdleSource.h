#pragma once

#include "platform/InputIdleSource.h"

namespace corvel::test {

class FakeInputIdleSource final : public InputIdleSource {
public:
    std::optional<double> seconds = 0.0;
    int reads = 0;

    std::optional<double> secondsSinceLastInput() override
    {
        ++reads;
        return seconds;
    }
};

} // namespace corvel::test
