#pragma once

#include <QString>

#include <functional>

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

    // What a click on any alert of this program does, whichever notifier posted it; the one
    // handler of the process, replaced by each call. Runs on the main thread.
    using ActivationHandler = std::function<void(const QString& identifier)>;
    static void setActivationHandler(ActivationHandler handler);

protected:
    // A notifier reports a click on one of its own alerts.
    static void activated(const QString& identifier);
};

} // namespace corvel
