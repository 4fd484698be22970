#pragma once

#include "platform/BrowserLinkProbe.h"

namespace corvel::test {

class FakeBrowserLinkProbe final : public BrowserLinkProbe {
public:
    QCoro::Task<BrowserURLReader::AutomationLinkStatus> status() override
    {
        ++probes;
        co_return answer;
    }

    BrowserURLReader::AutomationLinkStatus answer = BrowserURLReader::AutomationLinkStatus::browserNotRunning;
    int probes = 0;
};

} // namespace corvel::test
