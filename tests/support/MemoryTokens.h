#pragma once

#include "platform/portal/PortalScreenCast.h"

#include <QString>

#include <mutex>

namespace corvel::test {

// The screen-share restore token where the app keeps it, here in memory.
struct MemoryTokens {
    QString token;
    std::mutex mutex;

    PortalScreenCast::TokenStore store()
    {
        return {[this] {
                    std::lock_guard lock(mutex);
                    return token;
                },
                [this](const QString& t) {
                    std::lock_guard lock(mutex);
                    token = t;
                }};
    }
    QString current()
    {
        std::lock_guard lock(mutex);
        return token;
    }
};

} // namespace corvel::test
