import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// The window's content: onboarding, the AI setup gate or the dashboard, whichever the gate
// says (nothing while it waits for its first answer), with the required-update sheet over all
// three; when the run cannot work (the activity store did not open), only why and the way out.
Item {
    id: root

    required property DashboardContent content
    readonly property DashboardGateModel gate: content.gate

    // The screen's file is loaded by address when the gate first shows it: the window's start
    // loads the types of the screen that shows, not those of all four.
    readonly property string shownScreen: content.environment.startupError !== "" ? "failure"
                                        : gate.screen === DashboardGateModel.Dashboard ? "dashboard"
                                        : gate.screen === DashboardGateModel.Waiting ? ""
                                        : gate.screen === DashboardGateModel.AISetup ? "aiSetup"
                                        : "onboarding"
    onShownScreenChanged: screen.open()

    Loader {
        id: screen
        anchors.fill: parent

        property string openScreen
        Component.onCompleted: open()

        function open() {
            if (root.shownScreen === openScreen) return
            openScreen = root.shownScreen
            switch (openScreen) {
            case "failure":
                sourceComponent = failureScreen
                break
            case "dashboard":
                setSource(Qt.resolvedUrl("DashboardMainView.qml"), { content: root.content })
                break
            case "aiSetup":
                setSource(Qt.resolvedUrl("../ai/AIRequiredSetupView.qml"), { model: root.content.aiSetup })
                break
            case "onboarding":
                // A fresh flow each time the gate shows it.
                setSource(Qt.resolvedUrl("../settings/OnboardingView.qml"),
                          { model: root.content.makeOnboarding(), aiSetup: root.content.aiSetup })
                break
            default:
                source = ""
                sourceComponent = null
            }
        }
    }

    // The views below are loaded by address too: a type named in this file is loaded with the
    // window, shown or not.
    Component {
        id: failureScreen
        Item {
            Loader {
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 80)
                Component.onCompleted: setSource(Qt.resolvedUrl("StartupErrorView.qml"), { objectName: "startupError" })
                onLoaded: item.errorText = Qt.binding(() => root.content.environment.startupError)
            }
        }
    }

    // Made when the backend first asks for a newer version: a sheet few starts show is not
    // built with every window.
    Loader {
        anchors.fill: parent
        active: root.content.updateChecker.updateRequired
        sourceComponent: Loader {
            Component.onCompleted: setSource(Qt.resolvedUrl("UpdateRequiredSheet.qml"),
                                             { checker: root.content.updateChecker })
        }
    }
}
