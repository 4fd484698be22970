#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace corvel::test {

class FakeUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};

} // namespace corvel::test
