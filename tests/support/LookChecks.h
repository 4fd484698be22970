#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QRect>
#include <QStringList>

namespace corvel::test {

// The families that really draw `text` in `font`, fallbacks included, as Qt lays it out.
QStringList drawingFamilies(const QString& text, const QFont& font);

// Every text item under `root` (its popups too when they are open) whose text is drawn by
// any face but `family` (emoji may come from the colour emoji face), as "text: families"
// lines; items asking for a monospaced face are left out. Empty when every text uses the family.
QStringList textsNotIn(QQuickItem* root, const QString& family = QStringLiteral("Pretendard"));

// Every visible, non-empty text item under `root` that comes closer than `margin` to an edge
// of its window, as "text (x, y, width × height)" lines.
QStringList textsNearWindowEdge(QQuickItem* root, qreal margin);

// The colour that covers most of `rect` of the image.
QColor dominantColor(const QImage& image, QRect rect);

// 0 (black) to 1 (white), weighted as the eye weighs the channels.
double luma(const QColor& color);

// The rectangle of an item in window pixels of an image grabbed at `dpr`.
QRect imageRect(const QQuickItem& item, qreal dpr = 1.0);

} // namespace corvel::test
