#pragma once

#include "platform/InputIdleSource.h"
#include "platform/X11Connection.h"

#include <functional>
#include <memory>

namespace corvel {

// Seconds since input from the X server's MIT-SCREEN-SAVER extension.
class X11InputIdleSource final : public InputIdleSource {
public:
    using ConnectionSource = std::function<std::shared_ptr<X11Connection>()>;

    explicit X11InputIdleSource(ConnectionSource connection = &X11Connection::session)
        : m_connection(std::move(connection))
    {
    }

    std::optional<double> secondsSinceLastInput() override;

private:
    ConnectionSource m_connection;
};

} // namespace corvel
