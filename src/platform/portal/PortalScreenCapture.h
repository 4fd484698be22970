#pragma once

#include "platform/ScreenCapture.h"
#include "platform/portal/PortalScreenCast.h"
#include "platform/wayland/CompositorWindow.h"

#include <functional>
#include <memory>

namespace corvel {

// Reads the focused window's area out of the ScreenCast portal's monitor frames, where the
// compositor shows no application another's window: the window's frame comes from the desktop's
// own report of it. Like every Wayland capture it lists only the focused window, the one on top.
class PortalScreenCapture final : public ScreenCapture {
public:
    using ActiveWindow = std::function<std::optional<CompositorWindow>()>;
    static constexpr quint32 activeWindowID = 1;

    PortalScreenCapture(std::shared_ptr<PortalScreenCast> cast, ActiveWindow activeWindow);

    // None until the user granted the cast.
    std::optional<ShareableContent> shareableContent() override;
    std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>& coveringWindows, QSize size) override;
    // None: a whole screen would show windows of excluded applications this program cannot place.
    std::optional<QImage> captureDisplay(quint32 displayID, const QList<quint32>& excludedWindows, QSize size) override;

private:
    std::shared_ptr<PortalScreenCast> m_cast;
    ActiveWindow m_activeWindow;
};

// The portal's restore token kept with the app's settings, which live on the main thread; the
// reading thread reaches them there.
PortalScreenCast::TokenStore settingsTokenStore();

} // namespace corvel
