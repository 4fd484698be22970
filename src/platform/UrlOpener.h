#pragma once

#include <QUrl>

namespace corvel {

// Opens an address in the desktop's browser (or whatever handles its scheme).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop would not open it; nobody is told.
    virtual bool open(const QUrl& url) = 0;

    // QDesktopServices over the desktop's handlers.
    static UrlOpener& system();
};

} // namespace corvel
