#pragma once

#include <optional>

namespace corvel {

// Seconds since the last input event of any kind (keys, pointer, wheel) in this session.
class InputIdleSource {
public:
    virtual ~InputIdleSource() = default;
    // None when the display server does not tell (Wayland, no display).
    virtual std::optional<double> secondsSinceLastInput() = 0;

    static InputIdleSource& system();
};

} // namespace corvel
