#pragma once

#include "projects/BoardColumn.h"

#include <QStringList>
#include <QUuid>

#include <optional>

namespace corvel {

// What a drop of dragged texts on a board column (or on one of its cards) asks of the model.
struct BoardDrop {
    enum class Action { Refuse, Reorder, Move };

    Action action = Action::Refuse;
    QUuid projectId;
    BoardColumn::Kind kind;
    // Reorder: the card's index. Move: the card's index, none for the column itself (its sort
    // order stays).
    std::optional<qsizetype> position;

    bool operator==(const BoardDrop&) const = default;

    // Only strict UUID texts count and only the first of them; none refuses the drop. A card of
    // the column dropped on a card of the same column reorders; everything else moves.
    static BoardDrop decide(const QStringList& texts, const BoardColumn& column, qsizetype index, bool onColumn);
};

} // namespace corvel
