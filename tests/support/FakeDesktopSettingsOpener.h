#pragma once

#include "platform/DesktopSettingsOpener.h"

namespace corvel::test {

class FakeDesktopSettingsOpener final : public DesktopSettingsOpener {
public:
    bool open() override
    {
        ++opens;
        return true;
    }

    int opens = 0;
};

} // namespace corvel::test
