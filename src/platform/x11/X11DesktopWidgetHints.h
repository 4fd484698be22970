#pragma once

#include <QByteArrayList>

#include <optional>

class QWindow;

namespace corvel {

// Marks a window as a desktop widget for an EWMH window manager before it is first shown: on
// every desktop (sticky, desktop 0xFFFFFFFF), below other windows, left out of the taskbar and
// the pager. Not the desktop window type: a file manager's full-screen desktop would cover it.
// False when the session is not X11 (the window then stays a plain frameless one).
bool applyDesktopWidgetHints(QWindow& window);

// The names in the window's _NET_WM_STATE and its _NET_WM_DESKTOP, as the server holds them
// (for checks; empty/none off X11).
QByteArrayList netWmStateNames(QWindow& window);
std::optional<quint32> netWmDesktop(QWindow& window);

} // namespace corvel
