#pragma once

#include "platform/SessionDesktop.h"

#include <memory>

class QWindow;

namespace corvel {

// Requests to the desktop about our own windows that Qt has no words for.
class WindowHints {
public:
    virtual ~WindowHints() = default;
    // Before the window is first shown: keep it below other windows on every workspace, out of
    // the task switcher. False when the desktop offers no way (it stays a plain frameless window).
    virtual bool keepAsDesktopWidget(QWindow& window) = 0;
    // After it is shown: keep it on every workspace.
    virtual void showOnAllDesktops(QWindow& window) = 0;

    static WindowHints& system();
    // The hints of `desktop` alone, for a program that needs none of the session's sensors;
    // where the desktop offers no way, hints that do nothing.
    static std::unique_ptr<WindowHints> forDesktop(Desktop desktop);
};

} // namespace corvel
