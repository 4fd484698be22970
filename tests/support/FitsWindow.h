#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QStringList>

namespace corvel::test {

// The default dashboard window; every page and popup must fit it.
inline constexpr QSize kDefaultWindowSize {960, 700};
// Where the dashboard lays a page out in that window: right of the sidebar (210 and its divider),
// below the menu bar (30).
inline constexpr QRect kDefaultPageRect {211, 30, 749, 670};

// Puts a page loaded into a window of kDefaultWindowSize where the dashboard puts it.
void placeAsDefaultPage(QQuickItem& page);

// The shown, painted items of the window (open popups included) whose visible part reaches
// past the window's edges, one line each: the item, its type and where it is. An item counts
// only as far as the clipping items and scroll views around it let it show, so content
// scrolled out of a list is not off the window, and items hidden, see-through or without paint are left
// out. Empty when everything fits. `tolerance` forgives sub-pixel overhang.
QStringList itemsOffWindow(QQuickWindow& window, qreal tolerance = 0.5);

} // namespace corvel::test
