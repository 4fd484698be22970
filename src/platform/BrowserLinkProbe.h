#pragma once

#include "platform/BrowserURLReader.h"

#include <QCoroTask>

namespace corvel {

// Whether the collector can read the front browser's address: no supported browser running,
// an address read from its active tab, or a browser that gives none.
class BrowserLinkProbe {
public:
    virtual ~BrowserLinkProbe() = default;
    virtual QCoro::Task<BrowserURLReader::AutomationLinkStatus> status() = 0;

    static BrowserLinkProbe& system();
};

// Over a browser reader: its running browser and one read of that browser's active tab.
class ReaderBrowserLinkProbe final : public BrowserLinkProbe {
public:
    static constexpr double readTimeoutSeconds = 2.0;

    explicit ReaderBrowserLinkProbe(BrowserURLReader& reader) : m_reader(reader) {}
    QCoro::Task<BrowserURLReader::AutomationLinkStatus> status() override;

private:
    BrowserURLReader& m_reader;
};

} // namespace corvel
