#pragma once

#include "platform/ScreenCapture.h"
#include "platform/kde/KWinScreenShot.h"

#include <functional>
#include <memory>

namespace corvel {

// The screen on Plasma (Wayland): KWin's screenshot service while KWin lets this program use it,
// else the ScreenCast portal once the user granted it in the portal's dialog (a program that is
// not the installed package, a KWin without the service). Synchronous: callers run it off the
// main thread.
class PlasmaScreenCapture final : public ScreenCapture {
public:
    enum class Path { KWin, Portal, None };

    PlasmaScreenCapture(std::unique_ptr<KWinScreenShot> kwin, std::unique_ptr<ScreenCapture> portal,
                        std::function<bool()> portalGranted);

    // Which way the screen is read now; asks KWin when it has not been asked yet, or refused.
    Path path();
    KWinScreenShot& kwin() { return *m_kwin; }

    std::optional<ShareableContent> shareableContent() override;
    std::optional<QImage> captureWindow(quint32 windowID, const QList<quint32>& coveringWindows, QSize size) override;
    std::optional<QImage> captureDisplay(quint32 displayID, const QList<quint32>& excludedWindows, QSize size) override;
    void release() override;

private:
    // The path the capture at hand takes, without asking KWin again when it refused.
    ScreenCapture* current();

    std::unique_ptr<KWinScreenShot> m_kwin;
    std::unique_ptr<ScreenCapture> m_portal;
    std::function<bool()> m_portalGranted;
};

} // namespace corvel
