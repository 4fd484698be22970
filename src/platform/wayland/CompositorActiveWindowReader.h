#pragma once

#include "platform/ActiveWindowReader.h"
#include "platform/wayland/CompositorWindow.h"

namespace corvel {

class DesktopEntryIndex;

// ActiveWindowReader over what the compositor last told of its active window.
class CompositorActiveWindowReader final : public ActiveWindowReader {
public:
    CompositorActiveWindowReader(const CompositorWindowSource& source, DesktopEntryIndex& applications);

    QCoro::Task<std::optional<FrontmostApp>> current() override;
    QCoro::Task<FocusedWindow> focusedWindow(std::optional<FrontmostApp> app) override;
    QCoro::Task<std::optional<QString>> workContext(std::optional<FrontmostApp> app) override;

    // The application a window belongs to, by the one identifier scheme of FrontmostApp.
    static FrontmostApp applicationOf(const CompositorWindow& window, DesktopEntryIndex& applications);

private:
    const CompositorWindowSource& m_source;
    DesktopEntryIndex& m_applications;
};

} // namespace corvel
