#pragma once

#include <QColor>

namespace corvel {

// The colour seen when `top` (with its alpha) is drawn over the opaque `bottom`.
QColor composited(const QColor& top, const QColor& bottom);

QColor withOpacity(QColor color, double opacity);

// Relative luminance of an opaque colour, 0 (black) to 1 (white), in the sRGB weighting
// the accessibility guidelines define.
double relativeLuminance(const QColor& color);

// The guidelines' contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace corvel
