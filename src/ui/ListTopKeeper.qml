import QtQuick

// Keeps a list that is at its top at its top while its header grows: what the header shows
// (a briefing, the day picker, a card) often arrives after the rows, and without this the list
// would open scrolled by the growth. Put it inside the ListView.
Item {
    id: keeper

    required property ListView list
    readonly property Item header: list.headerItem
    property real laidOutHeight: 0

    visible: false
    onHeaderChanged: laidOutHeight = header ? header.height : 0

    // Above the header, margin included (positionViewAtBeginning leaves the margin out).
    function toTop() { list.contentY = list.originY - list.topMargin }

    Connections {
        target: keeper.header
        function onHeightChanged() {
            const wasAtTop = keeper.list.contentY <= -keeper.laidOutHeight - keeper.list.topMargin + 0.5
            keeper.laidOutHeight = keeper.header.height
            if (wasAtTop) Qt.callLater(keeper.toTop)
        }
    }
}
