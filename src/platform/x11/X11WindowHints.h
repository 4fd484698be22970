#pragma once

class QWindow;

namespace corvel {

// Window-manager requests Qt has no words for.
namespace X11WindowHints {

// Asks the window manager to keep a shown window on every virtual desktop (EWMH sticky, and
// the all-desktops number). Does nothing off X11.
void showOnAllDesktops(QWindow& window);

} // namespace X11WindowHints

} // namespace corvel
