#include "projects/GoalColor.h"

#include "ui/ColorText.h"

#include <array>

namespace corvel {

QColor goalColor(std::optional<qsizetype> index)
{
    static const std::array<QString, 5> colors{QStringLiteral("#3F74E0"), QStringLiteral("#1E9E6A"),
                                               QStringLiteral("#D9772F"), QStringLiteral("#7B5FD6"),
                                               QStringLiteral("#B0483F")};
    if (!index)
        return projectColor(u"#9A9AA0");
    const qsizetype slot = ((*index % 5) + 5) % 5;
    return projectColor(colors[std::size_t(slot)]);
}

} // namespace corvel
