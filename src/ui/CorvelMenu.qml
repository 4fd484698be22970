import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// The one menu of the program, for the menu bar and every context menu: a raised rounded panel
// with a hairline, as wide as its widest row, rows of CorvelMenuItem and CorvelMenuSeparator.
T.Menu {
    id: control

    // The widest row decides the width; rows are laid out again when one joins or leaves.
    property real widestRow: 0
    // Whether a row can be checked: every row's text then starts past the check mark's room.
    property bool hasCheckableRow: false
    function measure() {
        let checks = false
        for (let i = 0; i < count && !checks; ++i) {
            const row = itemAt(i)
            checks = !!row && !!row.checkable
        }
        hasCheckableRow = checks
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const row = itemAt(i)
            if (row) widest = Math.max(widest, row.implicitWidth)
        }
        widestRow = widest
    }
    onCountChanged: measure()
    onAboutToShow: measure()

    implicitWidth: Math.max(180, Math.ceil(widestRow) + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 8
    overlap: 4
    padding: 4
    font: Kit.font(13)

    delegate: CorvelMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window
                     ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                     : false
        clip: true
        currentIndex: control.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 36
        radius: 8
        color: control.palette.window
        border.width: 1
        border.color: ThemeColor.controlBorder

        // A soft drop shadow: two offset outlines fading out under the panel.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.margins: -2
            anchors.topMargin: 0
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0, 0, 0, ThemeColor.isDark ? 0.35 : 0.08)
        }
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
