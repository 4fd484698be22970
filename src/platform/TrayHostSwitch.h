#pragma once

namespace corvel {

// A tray host the desktop has installed but switched off (GNOME's AppIndicator extension): the
// onboarding offers to switch it on. Blocking calls: run off the main thread.
class TrayHostSwitch {
public:
    virtual ~TrayHostSwitch() = default;
    virtual bool isInstalledButOff() = 0;
    virtual void switchOn() = 0;

    static TrayHostSwitch& system();
};

} // namespace corvel
