#include "platform/BrowserLinkProbe.h"

namespace corvel {

QCoro::Task<BrowserURLReader::AutomationLinkStatus> ReaderBrowserLinkProbe::status()
{
    using Status = BrowserURLReader::AutomationLinkStatus;
    const auto browser = co_await m_reader.runningSupportedBrowser();
    if (!browser) co_return Status::browserNotRunning;
    const QString bundleId = browser->bundleId;
    const auto address = co_await m_reader.activeTabURL(bundleId, readTimeoutSeconds);
    co_return address ? Status::connected : Status::disconnected;
}

BrowserLinkProbe& BrowserLinkProbe::system()
{
    static ReaderBrowserLinkProbe probe(BrowserURLReader::system());
    return probe;
}

} // namespace corvel
