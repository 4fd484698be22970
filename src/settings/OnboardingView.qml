import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import CorvelFocus

// The first-run screen: one fixed 720 × 560 frame in the middle of the window, the step the
// model names, and the six-mark step indicator under it.
Item {
    id: root

    required property OnboardingViewModel model
    // The AI gate of the dashboard content; the AI step shows it.
    property AISetupGateModel aiSetup: null

    function faded(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    Component.onCompleted: root.model.appear()
    Component.onDestruction: root.model.disappear()

    Connections {
        target: root.aiSetup
        ignoreUnknownSignals: true
        function onContinued() { root.model.continueFromAI() }
    }

    Item {
        id: frame
        width: 720
        height: 560
        anchors.centerIn: parent

        Item {
            id: stepArea
            anchors.top: parent.top
            anchors.topMargin: 38
            anchors.bottom: indicator.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: root.model.stepName === "ai" ? 60 : 90
            anchors.rightMargin: anchors.leftMargin

            Loader {
                id: step
                anchors.fill: parent
                sourceComponent: {
                    switch (root.model.stepName) {
                    case "screenRecording":
                    case "accessibility": return permissionStep
                    case "projects": return projectsStep
                    case "ai": return aiStep
                    case "done": return doneStep
                    default: return signInStep
                    }
                }
            }
        }

        Row {
            id: indicator
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 26
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Repeater {
                model: root.model.markCount
                Rectangle {
                    required property int index
                    readonly property bool current: index === root.model.markIndex
                    objectName: "onboarding-mark-" + index
                    width: current ? 18 : 6
                    height: 6
                    radius: 3
                    color: current ? "#E8B75C" : root.faded(ThemeColor.secondaryText, 0.25)
                }
            }
        }
    }

    component Line: Label {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: stepArea.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: ThemeColor.primaryText
    }

    // Its line stays reserved while there is no message, so the centred column keeps still
    // when one comes.
    component ErrorLine: Line {
        text: root.model.errorMessage === "" ? " " : root.model.errorMessage
        opacity: root.model.errorMessage === "" ? 0 : 1
        font: Kit.font(11)
        color: ThemeColor.systemRed
    }

    Component {
        id: signInStep
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 0

                CorvelStarIcon { size: 56; Layout.alignment: Qt.AlignHCenter }
                Line {
                    Layout.topMargin: 8
                    text: "당신의 목표를 향한 나침반"
                    font: Kit.font(17)
                    color: ThemeColor.secondaryText
                }
                Line { Layout.topMargin: 16; text: "Corvel에 로그인해 주세요"; font: Kit.font(17, Font.Bold) }
                Line {
                    Layout.topMargin: 6
                    Layout.preferredWidth: 420
                    text: root.model.hasOwnLocalAccount
                          ? "이 컴퓨터의 서버에 CorvelFocus가 만든 계정으로 로그인해 주세요."
                          : root.model.backendOnThisComputer
                          ? "이 컴퓨터의 서버에 만든 계정으로 로그인해 주세요.\nscripts/run을 처음 실행할 때 알려 준 이메일과 비밀번호예요."
                          : "모바일 Corvel과 같은 계정을 쓰면 목표와 할일이 이어져요."
                    font: Kit.font(12.5)
                    color: ThemeColor.secondaryText
                }
                // Only where the backend in use has a sign-in page for the browser.
                ColumnLayout {
                    visible: root.model.offersBrowserSignIn
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    CorvelPrimaryButtonStyle {
                        objectName: "onboarding-browser-sign-in"
                        Layout.topMargin: 16
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 300
                        Layout.preferredHeight: 40
                        text: "브라우저에서 로그인"
                        onClicked: root.model.openBrowserSignIn()
                    }
                    Line {
                        objectName: "onboarding-browser-notice"
                        Layout.topMargin: 8
                        Layout.preferredWidth: 300
                        text: root.model.browserNotice !== "" ? root.model.browserNotice
                                                              : "카카오 · 구글 · Apple로 가입했다면 이쪽으로"
                        font: Kit.font(11.5)
                        color: root.model.browserNotice !== "" ? ThemeColor.secondaryText : ThemeColor.tertiaryText
                    }
                    RowLayout {
                        Layout.topMargin: 12
                        Layout.bottomMargin: 10
                        Layout.preferredWidth: 300
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 10
                        Rectangle { Layout.fillWidth: true; height: 1; color: root.faded(ThemeColor.primaryText, 0.1) }
                        Label { text: "메일로 가입했다면"; font: Kit.font(11); color: ThemeColor.tertiaryText }
                        Rectangle { Layout.fillWidth: true; height: 1; color: root.faded(ThemeColor.primaryText, 0.1) }
                    }
                }
                Item { visible: !root.model.offersBrowserSignIn; Layout.preferredHeight: 20 }
                CorvelTextField {
                    objectName: "onboarding-email"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 300
                    Layout.preferredHeight: 38
                    placeholderText: "이메일"
                    font: Kit.font(13.5)
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    // Latin whatever the window's input method was left in.
                    latinOnly: true
                    text: root.model.email
                    onTextEdited: root.model.email = text
                    onAccepted: passwordField.forceActiveFocus()
                }
                CorvelTextField {
                    id: passwordField
                    objectName: "onboarding-password"
                    Layout.topMargin: 8
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 300
                    Layout.preferredHeight: 38
                    placeholderText: "비밀번호"
                    font: Kit.font(13.5)
                    echoMode: TextInput.Password
                    // A password is the keys as typed, whatever an input method would make of them.
                    latinOnly: true
                    // The style's default disc stands taller than the e-mail's letters.
                    passwordCharacter: "\u2022"
                    text: root.model.password
                    onTextEdited: root.model.password = text
                    // Return signs in as the button does.
                    onAccepted: if (!root.model.isSubmitting) root.model.submitSignIn()
                }
                ErrorLine { Layout.topMargin: 6 }
                // The main action where there is no browser sign-in.
                CorvelSecondaryButtonStyle {
                    objectName: "onboarding-sign-in"
                    visible: root.model.offersBrowserSignIn
                    Layout.topMargin: 10
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 300
                    Layout.preferredHeight: 40
                    text: root.model.isSubmitting ? "로그인 중…" : "로그인"
                    enabled: !root.model.isSubmitting
                    onClicked: root.model.submitSignIn()
                }
                CorvelPrimaryButtonStyle {
                    objectName: "onboarding-sign-in-main"
                    visible: !root.model.offersBrowserSignIn
                    Layout.topMargin: 10
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 300
                    Layout.preferredHeight: 40
                    text: root.model.isSubmitting ? "로그인 중…" : "로그인"
                    enabled: !root.model.isSubmitting
                    onClicked: root.model.submitSignIn()
                }
                Text {
                    objectName: "onboarding-session-notice"
                    visible: root.model.sessionNotice !== ""
                    Layout.topMargin: 10
                    // The column's own width: the notice wraps rather than widening it.
                    Layout.preferredWidth: 300
                    Layout.maximumWidth: 300
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.model.sessionNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.2
                    font: Kit.font(11)
                    color: ThemeColor.secondaryText
                }
            }
        }
    }

    Component {
        id: permissionStep
        Item {
            id: permissionPage
            readonly property bool screen: root.model.stepName === "screenRecording"

            ColumnLayout {
                anchors.centerIn: parent
                spacing: 0

                Line {
                    text: "권한 " + (permissionPage.screen ? 1 : 2) + " / 2"
                    font: {
                        const f = Kit.font(11, Font.Bold)
                        f.letterSpacing = 0.4
                        return f
                    }
                    color: ThemeColor.accentText
                }
                Line {
                    Layout.topMargin: 10
                    text: permissionPage.screen ? "화면 기록을 허용해 주세요" : "손쉬운 사용을 허용해 주세요"
                    font: Kit.font(19, Font.Bold)
                }
                Line {
                    Layout.topMargin: 8
                    text: permissionPage.screen ? "화면에서 글자만 읽어 활동을 정리해요.\n이미지는 컴퓨터 밖으로 나가지 않아요."
                                               : "지금 보고 있는 창 제목과 브라우저 주소를 읽어\n활동을 구분해요."
                    font: Kit.font(13)
                    lineHeight: 1.2
                    color: ThemeColor.secondaryText
                }

                // What this desktop has to allow, drawn as the row of a settings list.
                Rectangle {
                    objectName: "onboarding-permission-picture"
                    Layout.topMargin: 22
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 340
                    Layout.preferredHeight: 120
                    radius: 10
                    color: "#16161A"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.08)

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 16
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: permissionPage.screen ? root.model.screenPictureLabel : root.model.windowPictureLabel
                            font: Kit.font(11)
                            color: "#8E8E93"
                            elide: Text.ElideRight
                        }
                        RowLayout {
                            spacing: 10
                            CorvelStarIcon { size: 26 }
                            Label { text: "Corvel Focus"; font: Kit.font(13); color: "#F5F5F7" }
                            Item { Layout.fillWidth: true }
                            // The switch: off on the screen step, on on the window step.
                            Rectangle {
                                readonly property bool on: !permissionPage.screen
                                width: 36
                                height: 22
                                radius: 11
                                color: on ? "#E8B75C" : Qt.rgba(0.6, 0.6, 0.63, 0.3)
                                Rectangle {
                                    width: 18
                                    height: 18
                                    radius: 9
                                    y: 2
                                    x: parent.on ? parent.width - width - 2 : 2
                                    color: parent.on ? "black" : "#8E8E93"
                                }
                            }
                        }
                    }
                }

                Line {
                    objectName: "onboarding-screen-note"
                    visible: permissionPage.screen && root.model.screenStepNote !== ""
                    Layout.topMargin: 14
                    Layout.preferredWidth: 420
                    text: root.model.screenStepNote
                    font: Kit.font(12)
                    color: ThemeColor.secondaryText
                }

                Line {
                    objectName: "onboarding-unsupported-desktop"
                    visible: root.model.readsNothingHere
                    Layout.topMargin: 24
                    Layout.preferredWidth: 420
                    text: root.model.unsupportedDesktopMessage
                    font: Kit.font(13, Font.DemiBold)
                    color: ThemeColor.systemRed
                }

                ColumnLayout {
                    visible: !root.model.readsNothingHere && (permissionPage.screen || root.model.grantsInApp)
                    Layout.topMargin: 24
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    CorvelPrimaryButtonStyle {
                        objectName: "onboarding-allow"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 300
                        Layout.preferredHeight: 40
                        text: "허용하기"
                        onClicked: root.model.requestCurrentPermission()
                    }
                    Line {
                        Layout.topMargin: 10
                        text: "허용하면 이 화면이 저절로 넘어가요."
                        font: Kit.font(11.5)
                        color: ThemeColor.tertiaryText
                    }
                    // Stock GNOME has no tray: its AppIndicator extension, when installed, gives one.
                    RowLayout {
                        objectName: "onboarding-tray-host"
                        visible: root.model.suggestsTrayHost
                        Layout.topMargin: 14
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8
                        Line {
                            text: "트레이 아이콘을 보려면 AppIndicator 확장을 켜 주세요."
                            font: Kit.font(11.5)
                            color: ThemeColor.secondaryText
                        }
                        CorvelSecondaryButtonStyle {
                            objectName: "onboarding-tray-host-on"
                            controlSize: ControlSize.Small
                            text: "켜기"
                            onClicked: root.model.switchOnTrayHost()
                        }
                    }
                }

                ColumnLayout {
                    visible: !root.model.readsNothingHere && !permissionPage.screen && !root.model.grantsInApp
                    Layout.topMargin: 24
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8
                        CorvelSecondaryButtonStyle {
                            objectName: "onboarding-open-settings"
                            visible: root.model.hasSettingToOpen
                            Layout.preferredWidth: 200
                            Layout.preferredHeight: 40
                            text: "시스템 설정 열기"
                            onClicked: root.model.openDesktopSettings()
                        }
                        CorvelSecondaryButtonStyle {
                            objectName: "onboarding-relaunch"
                            Layout.preferredWidth: 160
                            Layout.preferredHeight: 40
                            text: "다시 시작하기"
                            onClicked: root.model.relaunchApp()
                        }
                    }
                    Line {
                        Layout.topMargin: 10
                        text: "허용 여부를 확인하는 중이에요"
                        font: Kit.font(11.5)
                        color: ThemeColor.secondaryText
                    }
                    Line {
                        Layout.topMargin: 4
                        text: "허용했는데 화면이 안 넘어가면 앱을 다시 시작해야 해요."
                        font: Kit.font(11.5)
                        color: ThemeColor.tertiaryText
                    }
                }
            }
        }
    }

    Component {
        id: projectsStep
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 0

                Line { text: "요즘 하는 일을 알려주세요"; font: Kit.font(19, Font.Bold) }
                Line {
                    Layout.topMargin: 8
                    text: "1~3개면 충분해요. 적어 두면 첫날부터 시간이 프로젝트별로 나뉘어요."
                    font: Kit.font(13)
                    color: ThemeColor.secondaryText
                }
                ColumnLayout {
                    Layout.topMargin: 20
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    Column {
                        visible: drafts.count > 0
                        spacing: 8
                        Repeater {
                            id: drafts
                            model: root.model.projectDrafts
                            Rectangle {
                                id: draftRow
                                required property int index
                                required property string name
                                required property string markColor
                                function focusName() { nameField.forceActiveFocus() }
                                width: 420
                                height: 38
                                radius: 8
                                color: ThemeColor.isDark ? "#16161A" : "#F4F4F6"
                                border.width: 1
                                border.color: root.faded(ThemeColor.primaryText, 0.08)
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 12
                                    anchors.rightMargin: 12
                                    spacing: 10
                                    Rectangle { width: 8; height: 8; radius: 2; color: draftRow.markColor }
                                    CorvelTextField {
                                        id: nameField
                                        objectName: "onboarding-project-" + draftRow.index
                                        Layout.fillWidth: true
                                        placeholderText: "프로젝트 이름"
                                        font: Kit.font(13)
                                        background: null
                                        leftPadding: 0
                                        text: draftRow.name
                                        onTextEdited: root.model.projectDrafts.setName(draftRow.index, text)
                                    }
                                }
                            }
                        }
                    }
                    AbstractButton {
                        id: more
                        objectName: "onboarding-add-project"
                        visible: drafts.count <= 2
                        Layout.preferredWidth: 420
                        Layout.preferredHeight: 38
                        // The keys go to the new row's name, ready for typing.
                        onClicked: {
                            root.model.addProjectDraft()
                            const added = drafts.itemAt(drafts.count - 1)
                            if (added) added.focusName()
                        }
                        contentItem: Label {
                            text: "+ 하나 더"
                            font: Kit.font(13)
                            color: ThemeColor.tertiaryText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Shape {
                            ShapePath {
                                strokeColor: root.faded(ThemeColor.primaryText, more.hovered ? 0.2 : 0.12)
                                strokeWidth: 1
                                strokeStyle: ShapePath.DashLine
                                dashPattern: [5, 3]
                                fillColor: "transparent"
                                startX: 8.5; startY: 0.5
                                PathLine { x: 411.5; y: 0.5 }
                                PathArc { x: 419.5; y: 8.5; radiusX: 8; radiusY: 8 }
                                PathLine { x: 419.5; y: 29.5 }
                                PathArc { x: 411.5; y: 37.5; radiusX: 8; radiusY: 8 }
                                PathLine { x: 8.5; y: 37.5 }
                                PathArc { x: 0.5; y: 29.5; radiusX: 8; radiusY: 8 }
                                PathLine { x: 0.5; y: 8.5 }
                                PathArc { x: 8.5; y: 0.5; radiusX: 8; radiusY: 8 }
                            }
                        }
                    }
                }
                Line {
                    Layout.topMargin: 12
                    text: root.model.backendOnThisComputer ? "이름만 적으면 돼요. 나중에 프로젝트 탭에서 고칠 수 있어요."
                                                           : "폰에서 만든 프로젝트가 있으면 그대로 가져와요."
                    font: Kit.font(11.5)
                    color: ThemeColor.secondaryText
                }
                ErrorLine { Layout.topMargin: 6 }
                RowLayout {
                    Layout.topMargin: 20
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    CorvelSecondaryButtonStyle {
                        objectName: "onboarding-skip"
                        Layout.preferredWidth: 140
                        Layout.preferredHeight: 40
                        text: "건너뛰기"
                        onClicked: root.model.skipProjects()
                    }
                    CorvelPrimaryButtonStyle {
                        objectName: "onboarding-save"
                        Layout.preferredWidth: 272
                        Layout.preferredHeight: 40
                        text: root.model.isSubmitting ? "저장 중…" : "다음"
                        enabled: !root.model.isSubmitting
                        onClicked: root.model.submitProjects()
                    }
                }
                Line {
                    objectName: "onboarding-projects-later"
                    Layout.topMargin: 10
                    text: root.model.hasAIService ? "안 적어도 괜찮아요. 하루를 지켜보고 AI가 프로젝트를 만들어 드려요."
                                                  : "안 적어도 괜찮아요. 프로젝트 탭에서 언제든 만들 수 있어요."
                    font: Kit.font(11.5)
                    color: ThemeColor.tertiaryText
                }
            }
        }
    }

    Component {
        id: aiStep
        ColumnLayout {
            spacing: 0
            // The gate carries its own title, explanation and connection check.
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: root.aiSetup !== null
                sourceComponent: AIRequiredSetupView { model: root.aiSetup }
            }
            Line {
                Layout.topMargin: 12
                Layout.bottomMargin: 8
                text: "AI 비용은 내 구독에서 나가요. 연결이 끊겨도 다른 AI로 자동 전환하지 않아요.\n컴퓨터 실행에는 Node.js 22 이상과 공식 AI 도구가 필요해요."
                font: Kit.font(11.5)
                lineHeight: 1.2
                color: ThemeColor.tertiaryText
            }
        }
    }

    Component {
        id: doneStep
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 0

                Item {
                    Layout.topMargin: 40
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 124
                    Layout.preferredHeight: 124
                    Shape {
                        anchors.fill: parent
                        ShapePath {
                            strokeColor: "transparent"
                            fillGradient: RadialGradient {
                                centerX: 62; centerY: 62; centerRadius: 60
                                focalX: 62; focalY: 62
                                GradientStop { position: 0; color: Qt.rgba(0.96, 0.90, 0.78, 0.4) }
                                GradientStop { position: 1; color: "transparent" }
                            }
                            PathAngleArc { centerX: 62; centerY: 62; radiusX: 62; radiusY: 62; startAngle: 0; sweepAngle: 360 }
                        }
                    }
                    CorvelStarIcon { size: 64; anchors.centerIn: parent }
                }
                Line { Layout.topMargin: 26; text: "준비 끝났어요"; font: Kit.font(19, Font.Bold) }
                Line {
                    Layout.topMargin: 8
                    text: "이제 활동을 모으기 시작할게요.\n먼저 오늘 하루를 계획해 볼까요?"
                    font: Kit.font(13)
                    lineHeight: 1.2
                    color: ThemeColor.secondaryText
                }
                RowLayout {
                    Layout.topMargin: 24
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    CorvelSecondaryButtonStyle {
                        objectName: "onboarding-later"
                        Layout.preferredWidth: 140
                        Layout.preferredHeight: 40
                        text: "나중에"
                        onClicked: root.model.finish(false)
                    }
                    CorvelPrimaryButtonStyle {
                        objectName: "onboarding-open-day-plan"
                        Layout.preferredWidth: 272
                        Layout.preferredHeight: 40
                        text: "하루 계획 열기"
                        onClicked: root.model.finish(true)
                    }
                }
            }
        }
    }
}
