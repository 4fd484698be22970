import QtQuick

// Keeps a list that is at its top at its top while its header grows: what the header shows
// (a briefing, the day picker, a card) often arrives after the rows, and without this the list
// would open scrolled by the growth. Put it inside the ListView.
Item {
    id: keeper

    required property ListView list
    readonly property Item header: list.headerItem
    property real laidOutHeight: 0
    // Back to the top still owed: the list moves its origin for the taller header only at its
    // next layout, which a busy machine may run after the call below.
    property bool owesTop: false

    visible: false
    onHeaderChanged: laidOutHeight = header ? header.height : 0

    // Above the header, margin included (positionViewAtBeginning leaves the margin out).
    function toTop() {
        list.contentY = list.originY - list.topMargin
        owesTop = list.originY > -laidOutHeight + 0.5
    }

    Connections {
        target: keeper.header
        function onHeightChanged() {
            const wasAtTop = keeper.list.contentY <= -keeper.laidOutHeight - keeper.list.topMargin + 0.5
            keeper.laidOutHeight = keeper.header.height
            if (wasAtTop) Qt.callLater(keeper.toTop)
        }
    }
    Connections {
        target: keeper.list
        function onOriginYChanged() { if (keeper.owesTop) keeper.toTop() }
        function onMovementStarted() { keeper.owesTop = false }
    }
}
