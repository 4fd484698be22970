import QtQuick
import CorvelFocus

// One placed widget as its window shows it: the kind's view, a drag past the threshold moves
// the window, a right click opens the widget's menu. Taps stay the view's.
Item {
    id: frame

    required property WidgetViewModel model
    required property WidgetHost host
    required property string widgetId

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

    // Above the view: the handlers only watch a press, so it still reaches the view's buttons;
    // the drag takes over once it passes the threshold.
    Item {
        anchors.fill: parent
        z: 10

        DragHandler {
            target: null
            onActiveChanged: if (active) frame.host.startMove(frame.widgetId)
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: frame.host.showMenu(frame.widgetId)
        }
    }
}
