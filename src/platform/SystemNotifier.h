#pragma once

#include <QString>

namespace corvel {

// One alert for the desktop's notification area, delivered at once.
struct SystemNotification {
    // Unique per alert, so a new one never replaces an earlier one.
    QString identifier;
    QString title;
    QString body;
    bool playsDefaultSound = true;

    bool operator==(const SystemNotification&) const = default;
};

// The desktop's notification service. Posting never blocks and its outcome is not reported:
// an alert the desktop drops is simply not shown.
class SystemNotifier {
public:
    virtual ~SystemNotifier() = default;
    virtual void post(const SystemNotification& notification) = 0;

    // The process-wide notifier of the session's desktop.
    static SystemNotifier& system();
};

} // namespace corvel
