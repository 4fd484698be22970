#pragma once

#include "platform/SessionDesktop.h"

#include <functional>
#include <memory>

namespace corvel {

class ActiveWindowReader;
class GlobalShortcut;
class InputIdleSource;
class PermissionProbing;
class PermissionRequesting;
class ScreenCapture;
class SessionEventSource;
class TrayHostSwitch;
class WindowHints;

// The sensors of one session, built once at start for its desktop. Each desktop's folder fills
// what it can; whatever stays empty answers none (nothing in front, no idle time, no capture,
// permissions off), so an unknown desktop records nothing rather than something wrong.
struct SessionSensors {
    Desktop desktop = Desktop::None;
    std::unique_ptr<ActiveWindowReader> windowReader;
    std::unique_ptr<InputIdleSource> inputIdle;
    std::unique_ptr<SessionEventSource> sessionEvents;
    std::unique_ptr<ScreenCapture> screenCapture;
    // One probe per permission: window reading ("accessibility") and screen recording.
    std::unique_ptr<PermissionProbing> windowReadingProbe;
    std::unique_ptr<PermissionProbing> screenRecordingProbe;
    std::unique_ptr<PermissionRequesting> requester;
    std::unique_ptr<WindowHints> windowHints;
    std::unique_ptr<TrayHostSwitch> trayHost;
    // The quick-add combination (Ctrl+Alt+N), made when the app's GUI exists; none where keys
    // cannot be grabbed.
    std::function<std::unique_ptr<GlobalShortcut>()> quickAddShortcut;

    SessionSensors();
    SessionSensors(SessionSensors&&) noexcept;
    SessionSensors& operator=(SessionSensors&&) noexcept;
    ~SessionSensors();

    // The sensors for `desktop`, every member set.
    static SessionSensors make(Desktop desktop);
    // This process's sensors, for sessionDesktop().
    static SessionSensors& current();
};

// One per desktop folder; each sets the members its desktop gives. A new desktop adds its
// function here and its case in SessionSensors::make.
void addX11Sensors(SessionSensors& sensors);
void addGnomeSensors(SessionSensors& sensors);
void addPlasmaSensors(SessionSensors& sensors);
void addWlrootsSensors(SessionSensors& sensors);

} // namespace corvel
