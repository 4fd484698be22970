#pragma once

namespace corvel {

enum class Appearance { Light, Dark };

} // namespace corvel
