#include "platform/SessionSensors.h"

#include "platform/x11/X11ActiveWindowReader.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11InputIdleSource.h"
#include "platform/x11/X11PermissionProbe.h"
#include "platform/x11/X11ScreenCapture.h"

namespace corvel {

void addX11Sensors(SessionSensors& s)
{
    s.windowReader = std::make_unique<X11ActiveWindowReader>();
    s.inputIdle = std::make_unique<X11InputIdleSource>();
    s.screenCapture = std::make_unique<X11ScreenCapture>();
    s.windowReadingProbe = std::make_unique<X11PermissionProbe>();
    s.screenRecordingProbe = std::make_unique<X11PermissionProbe>();
    s.quickAddShortcut = [] {
        return X11GlobalShortcut::forApplication(X11GlobalShortcut::keysymN,
                                                 X11GlobalShortcut::controlMask | X11GlobalShortcut::alt1Mask);
    };
}

} // namespace corvel
