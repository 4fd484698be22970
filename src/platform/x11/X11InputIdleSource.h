#pragma once

#include "platform/InputIdleSource.h"
#include "platform/x11/X11Connection.h"


namespace corvel {

// Seconds since input from the X server's MIT-SCREEN-SAVER extension.
class X11InputIdleSource final : public InputIdleSource {
public:
    explicit X11InputIdleSource(X11Connection::Source connection = &X11Connection::session)
        : m_connection(std::move(connection))
    {
    }

    std::optional<double> secondsSinceLastInput() override;

private:
    X11Connection::Source m_connection;
};

} // namespace corvel
