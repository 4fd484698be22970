import QtQuick
import CorvelFocus

// The badges after a to-do's title: the green "now" text (Kit.makeNowText) and the urgency
// badge for "urgent" or "important". With neither the row is empty and takes no space.
Row {
    id: root

    // A text, or null for no now badge.
    property var nowText: null
    // The to-do's raw urgency, or null.
    property var urgency: null

    readonly property string rawUrgency: typeof urgency === "string" ? urgency : ""
    readonly property string urgencyLabel: Kit.urgencyLabel(rawUrgency)
    readonly property color urgencyColor: Kit.urgencyColor(rawUrgency, ThemeColor.isDark)

    spacing: 5

    // The width the badges take, known at once from the texts: a row sizes its title from it
    // before the row is laid out, so its height is right from the first frame.
    readonly property real reservedWidth: {
        const now = typeof nowText === "string" ? nowMetrics.advanceWidth(nowText) + 2 : 0
        const badge = urgencyLabel !== "" ? badgeMetrics.advanceWidth(urgencyLabel) + 10 : 0
        return Math.ceil(now + badge + (now > 0 && badge > 0 ? spacing : 0))
    }
    FontMetrics { id: nowMetrics; font: Kit.font(11, Font.Medium) }
    FontMetrics { id: badgeMetrics; font: Kit.font(10.5, Font.DemiBold) }

    // Each badge is made only while it shows: most rows of a long list have neither.
    Loader {
        active: typeof root.nowText === "string"
        visible: active
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: TabularText {
            text: typeof root.nowText === "string" ? root.nowText : ""
            font: Kit.font(11, Font.Medium)
            color: ThemeColor.systemGreen
        }
    }

    Loader {
        active: root.urgencyLabel !== ""
        visible: active
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Rectangle {
            implicitWidth: label.implicitWidth + 10
            implicitHeight: label.implicitHeight + 4
            radius: 4
            color: Qt.rgba(root.urgencyColor.r, root.urgencyColor.g, root.urgencyColor.b, 0.14)

            Text {
                id: label
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.urgencyLabel
                font: Kit.font(10.5, Font.DemiBold)
                color: root.urgencyColor
            }
        }
    }
}
