#pragma once

class QQmlEngine;

namespace corvel {

// What a view may load: QML of its own and of the installed Qt modules, images from the app's
// resources, its image providers and the icon folders; never anything from the network. Texts
// shown by the views come from the backend, so a name that slips through as rich text must
// still not make the program fetch an address or draw a local file.
void installQmlNetworkWall(QQmlEngine& engine);

} // namespace corvel
