import QtQuick
import QtQuick.Templates as T
import CorvelFocus

// The toast of a screen, laid over the bottom centre of its parent: a dark box with the
// controller's message and, when actionTitle is set, an action button that runs the action
// (actionTriggered here, then the controller's) and hides the toast at once.
Item {
    id: root

    property ToastController controller
    property string actionTitle: ""
    signal actionTriggered()

    readonly property bool shown: controller !== null && controller.isShown
    // The box's width, for a screen that keeps it clear of its own floating controls.
    readonly property real boxWidth: box.width
    // The last text stays in the box while it fades out.
    property string shownText: ""

    anchors.fill: parent

    Connections {
        target: root.controller
        function onMessageChanged() {
            if (root.controller.isShown) root.shownText = root.controller.message
        }
    }
    Component.onCompleted: if (shown) shownText = controller.message

    Item {
        id: toast
        objectName: "toastBox"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.shown ? 20 : -height
        width: box.width
        height: box.height
        opacity: root.shown ? 1 : 0
        visible: opacity > 0

        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }

        // A soft shadow (black at 0.25, about 10 px, 3 px down) from stacked translucent
        // shapes: shader effects are not available with every scene-graph backend.
        Repeater {
            model: 5
            Rectangle {
                required property int index
                readonly property real spread: (index + 1) * 2
                x: -spread
                y: 3 - spread
                width: box.width + 2 * spread
                height: box.height + 2 * spread
                radius: 6 + spread
                color: Qt.rgba(0, 0, 0, 0.25 / 5 * (1 - index / 5))
            }
        }

        Rectangle {
            id: box
            width: row.implicitWidth + 32
            height: row.implicitHeight + 20
            radius: 6
            color: ThemeColor.toastBackground

            Row {
                id: row
                x: 16
                y: 10
                spacing: 16

                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.shownText
                    font: Kit.font(13, Font.Medium)
                    color: "white"
                }

                T.Button {
                    id: actionButton
                    objectName: "toastAction"
                    visible: root.actionTitle !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: actionLabel.implicitWidth
                    implicitHeight: actionLabel.implicitHeight
                    padding: 0
                    contentItem: Text {
                        id: actionLabel
                        textFormat: Text.PlainText
                        text: root.actionTitle
                        font: Kit.font(13, Font.DemiBold)
                        color: ThemeColor.accent
                    }
                    onClicked: {
                        root.actionTriggered()
                        root.controller.triggerAction()
                    }
                }
            }
        }
    }
}
