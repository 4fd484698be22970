#include "platform/x11/X11InputIdleSource.h"

namespace corvel {

std::optional<double> X11InputIdleSource::secondsSinceLastInput()
{
    const auto x = m_connection();
    if (!x) return std::nullopt;
    const auto ms = x->millisecondsSinceInput();
    if (!ms) return std::nullopt;
    return *ms / 1000.0;
}

} // namespace corvel
