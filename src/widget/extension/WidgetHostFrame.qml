import QtQuick
import CorvelFocus

// One placed widget as its window shows it: the kind's view. The host watches the window's
// mouse itself (drag to move, right click for the menu), so every tap stays the view's.
Item {
    id: frame

    required property WidgetViewModel model

    width: model.widgetWidth
    height: model.widgetHeight

    Loader {
        anchors.fill: parent
        sourceComponent: frame.model.kind === 0 ? focusView : frame.model.kind === 1 ? todayView : overviewView
    }

    Component {
        id: focusView
        FocusWidgetView { model: frame.model }
    }
    Component {
        id: todayView
        TodayWidgetView { model: frame.model }
    }
    Component {
        id: overviewView
        OverviewWidgetView { model: frame.model }
    }
}
