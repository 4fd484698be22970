#include "platform/SessionSensors.h"

#include "platform/x11/X11ActiveWindowReader.h"
#include "platform/x11/X11DesktopWidgetHints.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11InputIdleSource.h"
#include "platform/x11/X11PermissionProbe.h"
#include "platform/x11/X11ScreenCapture.h"
#include "platform/x11/X11WindowHints.h"
#include "platform/WindowHints.h"

namespace corvel {

namespace {

class X11WindowManagerHints final : public WindowHints {
public:
    bool keepAsDesktopWidget(QWindow& window) override { return applyDesktopWidgetHints(window); }
    void showOnAllDesktops(QWindow& window) override { X11WindowHints::showOnAllDesktops(window); }
};

} // namespace

void addX11Sensors(SessionSensors& s)
{
    s.windowReader = std::make_unique<X11ActiveWindowReader>();
    s.inputIdle = std::make_unique<X11InputIdleSource>();
    s.screenCapture = std::make_unique<X11ScreenCapture>();
    s.windowReadingProbe = std::make_unique<X11PermissionProbe>();
    s.screenRecordingProbe = std::make_unique<X11PermissionProbe>();
    s.windowHints = std::make_unique<X11WindowManagerHints>();
    s.quickAddShortcut = [] {
        return X11GlobalShortcut::forApplication(X11GlobalShortcut::keysymN,
                                                 X11GlobalShortcut::controlMask | X11GlobalShortcut::alt1Mask);
    };
}

} // namespace corvel
