import QtQuick
import QtQuick.Controls.Basic
import CorvelFocus

// Last and next review, and the cadence picker; they wrap onto a second line in a narrow board.
Flow {
    id: row

    required property ProjectReviewPresenter review

    spacing: 6

    component MetaLabel: Label {
        height: 24
        rightPadding: 10
        verticalAlignment: Text.AlignVCenter
        font: Kit.font(11)
        color: ThemeColor.secondaryText
    }

    MetaLabel {
        textFormat: Text.PlainText
        objectName: "lastReview"
        text: row.review.lastReviewText
    }
    MetaLabel {
        textFormat: Text.PlainText
        objectName: "nextReview"
        text: row.review.nextReviewText
    }
    Row {
        spacing: 6
        MetaLabel {
            rightPadding: 0
            text: "점검 주기"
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
}
