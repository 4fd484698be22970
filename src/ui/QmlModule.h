#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;
class QWindow;

namespace corvel {

// The qrc address of a QML file of the CorvelFocus module by its path under src/:
// qmlUrl("ui/EmptyStateView.qml"). (Qt 6.4 has no loadFromModule.)
QUrl qmlUrl(const QString& pathUnderSrc);

// Lets an engine find the module for "import CorvelFocus" (Qt 6.4 does not search the
// resource prefix the module lives under by itself), gives the process its one look (font,
// controls style, palette) before the engine loads anything, and walls the engine off from the
// network (installQmlNetworkWall); a view's Qt.quit() or Qt.exit() ends the program. Every
// engine of both programs is prepared here. The kit's tooltip takes the style's place unless
// `toolTips` is none: the widget host shows no tooltip, and the tooltip alone would load the
// controls and their style (some 3 MB) into a host that shows only its widgets.
enum class KitToolTips { install, none };
void prepareQmlEngine(QQmlEngine& engine, KitToolTips toolTips = KitToolTips::install);

// Deletes a closed window made from `engine`. Once it and its items are gone, the engine drops
// the compiled files only they used, the font cache its faces, malloc gives their heap back and
// the fonts their read pages: a program that rests with its windows closed then rests smaller.
void releaseClosedWindow(QWindow* window, QQmlEngine& engine);

} // namespace corvel
