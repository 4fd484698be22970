import QtQuick
import QtQuick.Controls
import CorvelFocus

// The window's content: onboarding, the AI setup gate or the dashboard, whichever the gate
// says (nothing while it waits for its first answer), with the required-update sheet over all
// three; when the run cannot work (the activity store did not open), only why and the way out.
Item {
    id: root

    required property DashboardContent content
    readonly property DashboardGateModel gate: content.gate

    Loader {
        id: screen
        anchors.fill: parent
        sourceComponent: root.content.environment.startupError !== "" ? failureScreen
                       : root.gate.screen === DashboardGateModel.Dashboard ? dashboardScreen
                       : root.gate.screen === DashboardGateModel.Waiting ? null
                       : root.gate.screen === DashboardGateModel.AISetup ? aiSetupScreen
                       : onboardingScreen
    }

    Component {
        id: failureScreen
        Item {
            StartupErrorView {
                objectName: "startupError"
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 80)
                errorText: root.content.environment.startupError
            }
        }
    }
    Component {
        id: dashboardScreen
        DashboardMainView { content: root.content }
    }
    Component {
        id: aiSetupScreen
        AIRequiredSetupView { model: root.content.aiSetup }
    }
    Component {
        // A fresh flow each time the gate shows it.
        id: onboardingScreen
        OnboardingView {
            model: root.content.makeOnboarding()
            aiSetup: root.content.aiSetup
        }
    }

    UpdateRequiredSheet {
        checker: root.content.updateChecker
    }
}
