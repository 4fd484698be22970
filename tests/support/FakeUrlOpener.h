#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace corvel::test {

class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return opens;
    }

    QList<QUrl> opened;
    // False: as when no browser could be started.
    bool opens = true;
};

} // namespace corvel::test
