import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import CorvelFocus

// The due invitation or the finished review's summary; nothing at all otherwise.
Item {
    id: banner

    required property ProjectReviewPresenter review
    readonly property int form: review.bannerForm

    implicitHeight: form === ProjectReviewPresenter.NoBanner ? 0 : card.implicitHeight
    visible: form !== ProjectReviewPresenter.NoBanner

    Rectangle {
        id: card
        width: parent.width
        implicitHeight: (banner.form === ProjectReviewPresenter.DueBanner ? due.implicitHeight : summary.implicitHeight) + 24
        radius: 6
        color: banner.form === ProjectReviewPresenter.DueBanner ? ThemeColor.accentSoft
            : Qt.rgba(ThemeColor.primaryText.r, ThemeColor.primaryText.g, ThemeColor.primaryText.b, 0.05)
        border.width: 1
        border.color: banner.form === ProjectReviewPresenter.DueBanner ? ThemeColor.accentBorder : "transparent"

        RowLayout {
            id: due
            visible: banner.form === ProjectReviewPresenter.DueBanner
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 16
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: banner.review.dueTitle
                font: Kit.font(13)
                color: ThemeColor.primaryText
                elide: Text.ElideRight
            }
            CorvelPrimaryButtonStyle {
                objectName: "bannerStart"
                controlSize: ControlSize.Small
                text: "점검 시작"
                onClicked: banner.review.start()
            }
            AbstractButton {
                id: later
                objectName: "bannerLater"
                onClicked: laterMenu.open()
                contentItem: ButtonLabel {
                    text: "나중에"
                    systemImage: "chevron.down"
                    font: Kit.font(12)
                    color: ThemeColor.secondaryText
                }
                CorvelMenu {
                    id: laterMenu
                    y: later.height
                    CorvelMenuItem {
                        objectName: "remindLaterItem"
                        text: "3일 뒤에 다시 알려주기"
                        onTriggered: banner.review.remindLater()
                    }
                    CorvelMenuItem {
                        objectName: "skipItem"
                        text: "이번 점검은 건너뛰기"
                        onTriggered: banner.review.skip()
                    }
                }
            }
        }

        ColumnLayout {
            id: summary
            visible: banner.form === ProjectReviewPresenter.SummaryBanner
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: banner.review.summaryHeadline
                    font: Kit.font(13, Font.DemiBold)
                    color: ThemeColor.primaryText
                    wrapMode: Text.Wrap
                }
                AbstractButton {
                    objectName: "summaryClose"
                    implicitWidth: 18
                    implicitHeight: 18
                    Accessible.name: "점검 요약 닫기"
                    onClicked: banner.review.closeSummary()
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            width: 11
                            height: 11
                            name: "xmark"
                            weight: Font.DemiBold
                            color: ThemeColor.tertiaryText
                        }
                    }
                }
            }
            Column {
                Layout.fillWidth: true
                visible: summaryRepeater.count > 0
                spacing: 4
                Repeater {
                    id: summaryRepeater
                    model: banner.review.summaryLines
                    delegate: Label {
                        required property string modelData
                        width: parent.width
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Kit.font(13)
                        color: ThemeColor.secondaryText
                    }
                }
            }
        }
    }
}
