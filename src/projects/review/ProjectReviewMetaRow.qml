import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

// Last and next review, and the cadence picker.
RowLayout {
    id: row

    required property ProjectReviewPresenter review

    spacing: 16

    Label {
        textFormat: Text.PlainText
        objectName: "lastReview"
        text: row.review.lastReviewText
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
    Label {
        textFormat: Text.PlainText
        objectName: "nextReview"
        text: row.review.nextReviewText
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }
    RowLayout {
        spacing: 6
        Label {
            text: "점검 주기"
            font: Kit.font(11)
            color: ThemeColor.secondaryText
        }
        PlainComboBox {
            id: cadence
            objectName: "cadencePicker"
            implicitHeight: 24
            implicitContentWidthPolicy: ComboBox.WidestText
            font: Kit.font(11)
            model: row.review.cadenceLabels
            currentIndex: row.review.cadenceIndex
            onActivated: index => {
                row.review.chooseCadence(index)
                // The shown choice follows the model, not the click.
                currentIndex = Qt.binding(() => row.review.cadenceIndex)
            }
        }
    }
    Item { Layout.fillWidth: true }
}
