#pragma once

class QMenu;

namespace corvel {

// The kit's menu look (CorvelMenu) on a widget menu, for the menus Qt Quick cannot draw: the tray
// icon's and the desktop widgets'. The window's colour inside a hairline, 28-px rows in
// Pretendard with a soft tint under the pointer, hairline separators, and checks and radio marks
// in the text colour. It follows the appearance while the menu lives. Where the desktop draws the
// tray's menu itself (a StatusNotifierItem host), the host's look wins.
void applyMenuLook(QMenu& menu);

} // namespace corvel
