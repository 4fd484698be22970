#pragma once

#include "platform/ActiveWindowReader.h"
#include "platform/x11/X11Connection.h"


namespace corvel {

class DesktopEntryIndex;

// ActiveWindowReader over EWMH: the root's _NET_ACTIVE_WINDOW and that window's properties.
class X11ActiveWindowReader final : public ActiveWindowReader {
public:
    X11ActiveWindowReader(X11Connection::Source connection, DesktopEntryIndex& applications);
    X11ActiveWindowReader();

    QCoro::Task<std::optional<FrontmostApp>> current() override;
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp> app) override;
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp> app) override;

    // The synchronous reads behind the tasks; they wait on the X server.
    std::optional<FrontmostApp> readCurrent();
    FocusedWindow readFocusedWindow(qint32 pid);

    // The application a window belongs to, by the one identifier scheme of FrontmostApp.
    static FrontmostApp applicationOf(const X11WindowFacts& window, DesktopEntryIndex& applications);
    // The process's short name from /proc, empty when unknown.
    static QString processName(qint32 pid);

private:
    X11Connection::Source m_connection;
    DesktopEntryIndex& m_applications;
};

} // namespace corvel
