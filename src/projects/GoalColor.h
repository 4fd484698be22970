#pragma once

#include <QColor>

#include <optional>

namespace corvel {

// A goal's dot by its position in the goal list (five colours, then again from the first);
// no position is the grey of "no goal".
QColor goalColor(std::optional<qsizetype> index);

} // namespace corvel
