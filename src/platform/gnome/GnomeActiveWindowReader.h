#pragma once

#include "platform/ActiveWindowReader.h"
#include "platform/gnome/GnomeShell.h"

namespace corvel {

class DesktopEntryIndex;

// What is in front on GNOME (Wayland), as our Shell extension reports it. Nothing while the
// extension is off.
class GnomeActiveWindowReader final : public ActiveWindowReader {
public:
    GnomeActiveWindowReader(GnomeShell shell, DesktopEntryIndex& applications);

    QCoro::Task<std::optional<FrontmostApp>> current() override;
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp> app) override;
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp> app) override;

    // The application of a reported window: its desktop entry, else its window class.
    static FrontmostApp applicationOf(const GnomeFocusedWindow& window, DesktopEntryIndex& applications);

private:
    GnomeShell m_shell;
    DesktopEntryIndex& m_applications;
};

} // namespace corvel
