import QtQuick
import CorvelFocus

// The place of a page that is not built yet: its title and nothing else.
Item {
    id: root

    property string title

    CorvelPageHeader {
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.title
    }
}
