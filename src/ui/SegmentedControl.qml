import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// One choice among a few: the segments sit in a sunken rounded track and the chosen one is a
// raised pill on it, as the desktop's own segmented controls. It shows `currentIndex` and reports
// a press through `activated`; the owner decides what is chosen, so a press the owner refuses
// leaves the strip as it was.
Rectangle {
    id: control

    property var labels: []
    property int currentIndex: -1

    signal activated(int index)

    readonly property color pill: ThemeColor.isDark ? ThemeColor.controlFill : "white"

    implicitWidth: row.implicitWidth + 4
    implicitHeight: 28
    radius: 7
    color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b,
                   ThemeColor.isDark ? 0.08 : 0.06)
    Accessible.role: Accessible.Grouping

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 0

        Repeater {
            model: control.labels
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool isCurrent: index === control.currentIndex
                objectName: "segment-" + modelData
                text: modelData
                font: Kit.font(12, isCurrent ? Font.DemiBold : Font.Medium)
                leftPadding: 14
                rightPadding: 14
                hoverEnabled: true
                implicitHeight: control.implicitHeight - 4
                implicitWidth: Math.max(56, label.implicitWidth + leftPadding + rightPadding)
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: isCurrent
                onClicked: control.activated(index)
                contentItem: Label {
                    id: label
                    textFormat: Text.PlainText
                    text: segment.text
                    font: segment.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: !segment.enabled ? ThemeColor.disabledText
                         : segment.isCurrent || segment.hovered ? ThemeColor.primaryText : ThemeColor.secondaryText
                }
                background: Rectangle {
                    radius: 5
                    color: segment.isCurrent ? control.pill
                         : segment.down ? Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g,
                                                  ThemeColor.primaryText.b, 0.06) : "transparent"
                    border.width: segment.isCurrent ? 1 : 0
                    border.color: Qt.rgba(0, 0, 0, ThemeColor.isDark ? 0.3 : 0.1)
                    // A hairline between two segments that are both unchosen.
                    Rectangle {
                        visible: segment.index > 0 && !segment.isCurrent
                                 && segment.index - 1 !== control.currentIndex
                        width: 1
                        height: parent.height - 12
                        anchors.verticalCenter: parent.verticalCenter
                        x: 0
                        color: Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.12)
                    }
                }
            }
        }
    }
}
