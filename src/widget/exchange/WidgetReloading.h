#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace corvel {

// How the app reaches the desktop widgets: make them reload, and ask whether any is placed.
class WidgetReloading {
public:
    virtual ~WidgetReloading() = default;

    virtual void reloadAllTimelines() = 0;
    virtual QCoro::Task<bool> hasPlacedWidgets() = 0;
    // From now on, calls `changed` on the main thread when widgets may have been placed or
    // removed; a desktop that does not say never calls it.
    virtual void watchPlacements(std::function<void()> changed) { Q_UNUSED(changed); }
};

} // namespace corvel
