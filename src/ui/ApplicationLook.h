#pragma once

#include "ui/AdaptiveColor.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QQuickWindow;

namespace corvel {

// The one Qt Quick Controls style of the program, chosen in code before any QML loads
// (prepareQmlEngine).
inline const QString controlsStyleName = QStringLiteral("Basic");

// Pretendard at the body size: every text that names no font of its own gets it.
QFont applicationFont();

// The palette every stock control draws with in an appearance, built from ThemeColor:
// surfaces that stay dark in the dark appearance, text in the primary text colour, the accent
// for selection and focus, a neutral for filled tracks and outlines, black under the modal dim.
QPalette controlsPalette(Appearance appearance);

// Hands the palette to one window (a window's palette reaches every item and popup in it).
void applyControlsPalette(QQuickWindow& window, const QPalette& palette);

// Once per process, before the first QML loads (prepareQmlEngine calls it): registers the
// bundled fonts, makes Pretendard the application font, and keeps the palette of every Qt Quick
// window, present and future, in step with ThemeColor.
void installApplicationLook();

} // namespace corvel
