#include "projects/BoardDrop.h"

#include "core/UuidText.h"

#include <algorithm>

namespace corvel {

BoardDrop BoardDrop::decide(const QStringList& texts, const BoardColumn& column, qsizetype index, bool onColumn)
{
    std::optional<QUuid> id;
    for (const QString& text : texts) {
        id = parseUuidText(text);
        if (id)
            break;
    }
    if (!id)
        return {};
    const bool alreadyHere = std::any_of(column.projects.cbegin(), column.projects.cend(),
                                         [&](const BoardProject& project) { return project.id == *id; });
    if (alreadyHere && !onColumn)
        return BoardDrop{Action::Reorder, *id, column.kind, index};
    return BoardDrop{Action::Move, *id, column.kind, onColumn ? std::nullopt : std::optional<qsizetype>(index)};
}

} // namespace corvel
