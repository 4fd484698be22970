#include "platform/X11InputIdleSource.h"

namespace corvel {

std::optional<double> X11InputIdleSource::secondsSinceLastInput()
{
    const auto x = m_connection();
    if (!x) return std::nullopt;
    const auto ms = x->millisecondsSinceInput();
    if (!ms) return std::nullopt;
    return *ms / 1000.0;
}

InputIdleSource& InputIdleSource::system()
{
    static X11InputIdleSource source;
    return source;
}

} // namespace corvel
