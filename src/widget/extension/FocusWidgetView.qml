import QtQuick
import CorvelFocus

// The focus widget: one focus section set up by size; a click anywhere else opens the plan.
Rectangle {
    id: root

    required property WidgetViewModel model

    implicitWidth: model.widgetWidth
    implicitHeight: model.widgetHeight
    color: ThemeColor.windowBackground
    clip: true

    MouseArea {
        objectName: "widgetLink"
        anchors.fill: parent
        onClicked: root.model.openLink("corvelfocus://plan")
    }

    WidgetFocusSection {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.model.contentInset
        model: root.model
    }
}
