#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;
class QWindow;

namespace corvel {

// The qrc address of a QML file of the CorvelFocus module by its path under src/:
// qmlUrl("ui/EmptyStateView.qml"). (Qt 6.4 has no loadFromModule.)
QUrl qmlUrl(const QString& pathUnderSrc);

// When the kit's tooltip is made: now, or by the caller through installKitToolTip once what the
// user waits for is drawn (making it costs a start some ms, and no tooltip shows that soon).
enum class KitToolTip { Now, ByCaller };

// Lets an engine find the module for "import CorvelFocus" (Qt 6.4 does not search the
// resource prefix the module lives under by itself), gives the process its one look (font,
// controls style, palette) before the engine loads anything, puts the kit's tooltip in the
// style's place, and walls the engine off from the network (installQmlNetworkWall); a view's
// Qt.quit() or Qt.exit() ends the program. Every engine of the app is prepared here
// (ui/QmlControls.cpp).
void prepareQmlEngine(QQmlEngine& engine, KitToolTip toolTip = KitToolTip::Now);
// Puts the kit's tooltip in the style's place: every `ToolTip.text` shown from then on is the kit's.
void installKitToolTip(QQmlEngine& engine);
// The same for views that use no control of the controls module, only its templates, which
// need no style: no style is chosen and no tooltip made. The widget host's engine: the style
// and the tooltip alone loaded the controls, their style and their types (some 4 MB of code
// pages and registrations) into a host that shows only its widgets.
void prepareQmlEngineWithoutControls(QQmlEngine& engine);

// Deletes a closed window made from `engine`. Once it and its items are gone, the engine drops
// the compiled files only they used, the font cache its faces, malloc gives their heap back and
// the fonts their read pages: a program that rests with its windows closed then rests smaller.
void releaseClosedWindow(QWindow* window, QQmlEngine& engine);
// What releaseClosedWindow does once the engine has dropped what it could: the font cache
// emptied, malloc's free pages and the fonts' read pages given back. For a program that has
// just deleted a whole engine with its last window.
void releaseClosedWindowsMemory();

} // namespace corvel
