#pragma once

#include "platform/SystemNotifier.h"

#include <QList>

namespace corvel::test {

// Keeps every alert instead of showing it.
class FakeSystemNotifier final : public SystemNotifier {
public:
    void post(const SystemNotification& notification) override { posted.append(notification); }
    // The user clicks the alert, as the desktop would report it.
    void activate(const QString& identifier) { activated(identifier); }

    QList<SystemNotification> posted;
};

} // namespace corvel::test
