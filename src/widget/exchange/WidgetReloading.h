#pragma once

#include <QCoro/QCoroTask>

namespace corvel {

// How the app reaches the desktop widgets: make them reload, and ask whether any is placed.
class WidgetReloading {
public:
    virtual ~WidgetReloading() = default;

    virtual void reloadAllTimelines() = 0;
    virtual QCoro::Task<bool> hasPlacedWidgets() = 0;
};

} // namespace corvel
