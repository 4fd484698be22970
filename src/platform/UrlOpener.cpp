#include "platform/UrlOpener.h"

#include <QDesktopServices>

namespace corvel {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        if (!url.isValid() || url.isEmpty()) return false;
        return QDesktopServices::openUrl(url);
    }
};

} // namespace

UrlOpener& UrlOpener::system()
{
    static DesktopUrlOpener opener;
    return opener;
}

} // namespace corvel
