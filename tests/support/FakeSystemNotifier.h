#pragma once

#include "platform/SystemNotifier.h"

#include <QList>

namespace corvel::test {

// Keeps every alert instead of showing it.
class FakeSystemNotifier final : public SystemNotifier {
public:
    void post(const SystemNotification& notification) override { posted.append(notification); }

    QList<SystemNotification> posted;
};

} // namespace corvel::test
