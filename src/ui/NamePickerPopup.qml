import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import CorvelFocus

// One of many names, found by typing: a search field over the names that hold what is typed.
// For lists a menu would make a wall of (hundreds of categories or columns). Enter takes the
// first match once the typed syllable is committed; Escape or a press outside closes.
T.Popup {
    id: picker

    // The names offered, in order; `chosen` hands back the index in this list.
    property var names: []
    property string placeholder: "찾기"
    // The name shown as the current one, if any.
    property string current: ""
    signal chosen(int index, string name)

    readonly property var matches: {
        const wanted = search.text.trim().toLowerCase()
        const out = []
        for (let i = 0; i < names.length; ++i) {
            if (wanted === "" || String(names[i]).toLowerCase().indexOf(wanted) >= 0)
                out.push(i)
        }
        return out
    }

    function choose(index) {
        picker.close()
        picker.chosen(index, picker.names[index])
    }

    width: 260
    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    padding: 6
    // Kept inside the window like a menu, wherever its button is (the plan's filter sits at
    // the right edge).
    margins: 8
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onAboutToShow: search.clear()
    onOpened: search.forceActiveFocus()

    contentItem: Column {
        id: column
        spacing: 4

        CorvelTextField {
            id: search
            objectName: "pickerSearch"
            width: parent.width
            placeholderText: picker.placeholder
            Accessible.name: picker.placeholder
            function takeCurrent(event) {
                if (search.inputMethodComposing) {
                    event.accepted = false
                    return
                }
                if (picker.matches.length > 0)
                    picker.choose(picker.matches[Math.max(0, list.currentIndex)])
            }
            Keys.onReturnPressed: event => takeCurrent(event)
            Keys.onEnterPressed: event => takeCurrent(event)
            Keys.onDownPressed: list.currentIndex = Math.min(list.count - 1, list.currentIndex + 1)
            Keys.onUpPressed: list.currentIndex = Math.max(0, list.currentIndex - 1)
        }

        ListView {
            id: list
            objectName: "pickerList"
            width: parent.width
            height: Math.min(contentHeight, 28 * 10)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: picker.matches
            currentIndex: 0
            ScrollBar.vertical: CorvelScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
            delegate: CorvelMenuItem {
                required property int modelData
                required property int index
                objectName: "pick-" + picker.names[modelData]
                width: ListView.view.width
                text: picker.names[modelData]
                checkable: picker.current !== ""
                checked: picker.names[modelData] === picker.current
                highlighted: ListView.isCurrentItem && list.count > 1
                onClicked: picker.choose(modelData)
            }
        }

        Text {
            visible: picker.matches.length === 0
            leftPadding: 10
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "맞는 이름이 없어요"
            textFormat: Text.PlainText
            font: Kit.font(12)
            color: ThemeColor.secondaryText
        }
    }

    background: Rectangle {
        radius: 8
        color: picker.palette.window
        border.width: 1
        border.color: ThemeColor.controlBorder
    }
}
