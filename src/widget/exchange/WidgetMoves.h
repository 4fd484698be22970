#pragma once

#include "widget/exchange/WidgetRequest.h"

#include <QList>
#include <QUuid>

#include <algorithm>

namespace corvel {

// Moves each listed to-do one place up or down, in order, each on the list the moves before it
// left; a to-do not in the list, or a move past either end, changes nothing. The app applies
// waiting moves to the fetched focus order, the widgets to the snapshot's rows.
template <typename Item, typename IdOf>
QList<Item> applyWidgetMoves(const QList<WidgetRequest>& moves, QList<Item> items, IdOf idOf)
{
    for (const WidgetRequest& move : moves) {
        const auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return idOf(item) == move.todoId; });
        if (it == items.end())
            continue;
        const qsizetype index = it - items.begin();
        if (move.action == WidgetRequestAction::moveUp && index > 0)
            items.swapItemsAt(index, index - 1);
        else if (move.action == WidgetRequestAction::moveDown && index + 1 < items.size())
            items.swapItemsAt(index, index + 1);
    }
    return items;
}

} // namespace corvel
