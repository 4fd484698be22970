#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "ScopedTimeZone.h"

#include "ui/ThemeColor.h"

#include <QQuickItem>
#include <QTimeZone>

#include <utility>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::findItem;
using corvel::test::QmlScene;
using corvel::test::joined;
using corvel::test::ScopedTimeZone;

namespace {

// The form controls side by side, fed and read back the way a sheet does: the day from C++
// in Korean time, picks and edits written into plain numbers.
const QByteArray formText = R"(
import QtQuick
import QtQuick.Controls
import CorvelFocus
Item {
    id: form
    property var now
    readonly property var today: Kit.kstParts(now)
    property var chosen: today
    property string picks: ""
    property string edits: ""
    property int segment: 0
    property bool toggleOn: false
    width: 460; height: 420
    Column {
        x: 20; y: 20
        spacing: 12
        DayPicker {
            objectName: "picker"
            year: form.chosen.year; month: form.chosen.month; day: form.chosen.day
            todayYear: form.today.year; todayMonth: form.today.month; todayDay: form.today.day
            onPicked: (y, m, d) => {
                form.picks += y + "-" + m + "-" + d + ";"
                form.chosen = { year: y, month: m, day: d }
            }
        }
        TimeStepper {
            objectName: "stepper"
            hour: 23; minute: 59
            onEdited: (h, m) => form.edits += h + ":" + m + ";"
        }
        SegmentedControl {
            objectName: "segments"
            labels: ["없음", "긴급", "중요"]
            currentIndex: form.segment
            onActivated: index => form.segment = index
        }
        CorvelLabeledCheckbox {
            objectName: "toggle"
            text: "마감 정하기"
            isOn: form.toggleOn
            onClicked: form.toggleOn = !form.toggleOn
        }
    }
}
)";

QDateTime kst(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(9 * 3600));
}

} // namespace

// Under a zone eight hours behind UTC, 00:30 on 1 March in Korea is still 28 February on the
// machine: the picker must show March with the 1st as today, and a picked cell must come out
// as that Korean day, not the day before or after.
TEST(FormControls, DayPicker_UnderForeignZone_ShowsAndPicksKoreanDays)
{
    ScopedTimeZone zone("America/Los_Angeles");
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, {460, 420});
        QQuickItem* form = scene.loadText(formText, {{"now", kst(2026, 3, 1, 0, 30)}});
        ASSERT_NE(form, nullptr) << joined(scene.warnings()).toStdString();
        QQuickItem* picker = findItem(form, QStringLiteral("picker"));
        ASSERT_NE(picker, nullptr);
        QQuickItem* field = findItem(picker, QStringLiteral("dayPickerField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("2026년 3월 1일 (일)"));

        scene.click(*field);
        scene.settle();
        ASSERT_TRUE(picker->property("isOpen").toBool());
        QQuickItem* overlay = scene.window().contentItem();
        EXPECT_EQ(findItem(overlay, QStringLiteral("monthTitle"))->property("text").toString(),
                  QStringLiteral("2026년 3월"));
        QQuickItem* first = findItem(overlay, QStringLiteral("day-2026-3-1"));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->property("isToday").toBool());
        EXPECT_TRUE(first->property("isChosen").toBool());
        EXPECT_FALSE(findItem(overlay, QStringLiteral("day-2026-2-28"))->property("isToday").toBool());
        scene.screenshot(QStringLiteral("DayPicker-open"));

        QQuickItem* fifth = findItem(overlay, QStringLiteral("day-2026-3-5"));
        ASSERT_NE(fifth, nullptr);
        scene.click(*fifth);
        scene.settle();
        EXPECT_EQ(form->property("picks").toString(), QStringLiteral("2026-3-5;"));
        EXPECT_FALSE(picker->property("isOpen").toBool());
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("2026년 3월 5일 (목)"));

        // Paging back across the year's edge and picking a day of the month before.
        scene.click(*field);
        scene.settle();
        for (int i = 0; i < 3; ++i) {
            scene.click(*findItem(overlay, QStringLiteral("previousMonth")));
            scene.settle(10);
        }
        EXPECT_EQ(findItem(overlay, QStringLiteral("monthTitle"))->property("text").toString(),
                  QStringLiteral("2025년 12월"));
        scene.click(*findItem(overlay, QStringLiteral("day-2025-12-31")));
        scene.settle();
        EXPECT_EQ(form->property("picks").toString(), QStringLiteral("2026-3-5;2025-12-31;"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// The steppers wrap at both ends and report both numbers; the segments and the toggle only
// report, and show what their owner decided.
TEST(FormControls, StepperSegmentsAndToggle_ReportEditsAndFollowTheirOwner)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, {460, 420});
        QQuickItem* form = scene.loadText(formText, {{"now", kst(2026, 12, 13, 9, 0)}});
        ASSERT_NE(form, nullptr) << joined(scene.warnings()).toStdString();
        QQuickItem* hourBox = findItem(form, QStringLiteral("hourBox"));
        QQuickItem* minuteBox = findItem(form, QStringLiteral("minuteBox"));
        ASSERT_TRUE(hourBox && minuteBox);
        QMetaObject::invokeMethod(hourBox, "increase");
        QMetaObject::invokeMethod(hourBox, "valueModified");
        QMetaObject::invokeMethod(minuteBox, "increase");
        QMetaObject::invokeMethod(minuteBox, "valueModified");
        EXPECT_EQ(hourBox->property("value").toInt(), 0);
        EXPECT_EQ(minuteBox->property("value").toInt(), 0);
        EXPECT_EQ(hourBox->property("displayText").toString(), QStringLiteral("00"));
        EXPECT_EQ(form->property("edits").toString(), QStringLiteral("0:59;0:0;"));

        scene.click(*findItem(form, QStringLiteral("segment-긴급")));
        EXPECT_EQ(form->property("segment").toInt(), 1);
        EXPECT_TRUE(findItem(form, QStringLiteral("segment-긴급"))->property("isCurrent").toBool());
        EXPECT_FALSE(findItem(form, QStringLiteral("segment-없음"))->property("isCurrent").toBool());

        QQuickItem* toggle = findItem(form, QStringLiteral("toggle"));
        scene.click(*toggle);
        EXPECT_TRUE(form->property("toggleOn").toBool());
        EXPECT_TRUE(toggle->property("isOn").toBool());
        scene.settle();
        scene.screenshot(QStringLiteral("FormControls"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

TEST(FormControls, FocusGold_FollowsAppearance)
{
    EXPECT_EQ(ThemeColor::focusGoldColor.resolve(Appearance::Light), QColor(QStringLiteral("#B88A00")));
    EXPECT_EQ(ThemeColor::focusGoldColor.resolve(Appearance::Dark), QColor(QStringLiteral("#FFD700")));
}

namespace {

// The kit's field and memo inside a form that, like the sheets, listens for Return and Escape
// above them; everything that reaches the form or the field is written down.
const QByteArray composingFormText = R"(
import QtQuick
import QtQuick.Controls
import CorvelFocus
Item {
    id: form
    property var accepted: []
    property int returns: 0
    property int escapes: 0
    width: 420; height: 240
    Keys.onReturnPressed: form.returns++
    Keys.onEscapePressed: form.escapes++
    CorvelTextField {
        objectName: "field"
        x: 20; y: 20; width: 300
        onAccepted: form.accepted = form.accepted.concat([text])
    }
    TodoMemoArea {
        objectName: "memo"
        x: 20; y: 70; width: 300
    }
    CorvelTitleArea {
        objectName: "title"
        x: 20; y: 180; width: 300
    }
}
)";

} // namespace

// Korean is typed through an input method whose last syllable composes until it is committed:
// Return waits for the syllable and then acts on the whole text, as it does on typed-out text;
// Escape drops the composition and nothing above the field sees it.
TEST(FormControls, ComposingSyllable_ReturnWaitsForItAndEscapeDropsIt)
{
    using corvel::test::pressKey;
    using corvel::test::sendInputMethod;
    QmlScene scene(Appearance::Light, {420, 240});
    QQuickItem* form = scene.loadText(composingFormText);
    ASSERT_NE(form, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* field = findItem(form, QStringLiteral("field"));
    QQuickItem* memo = findItem(form, QStringLiteral("memoField"));
    ASSERT_TRUE(field && memo);
    QQuickWindow& window = scene.window();
    const auto reset = [&] {
        field->setProperty("text", QString());
        form->setProperty("accepted", QVariantList());
        form->setProperty("returns", 0);
        form->setProperty("escapes", 0);
        field->forceActiveFocus();
    };
    const auto accepted = [&] { return form->property("accepted").toStringList(); };

    // Typed out, for comparison: what Return does with nothing composing.
    reset();
    sendInputMethod(window, QStringLiteral("회의"), QString());
    EXPECT_FALSE(pressKey(window, Qt::Key_Return));
    EXPECT_EQ(accepted(), QStringList{QStringLiteral("회의")});
    const int returnsTypedOut = form->property("returns").toInt();

    // The last syllable still composing: Return is claimed and held until the commit arrives.
    reset();
    sendInputMethod(window, QString(), QStringLiteral("회"));
    sendInputMethod(window, QStringLiteral("회"), QStringLiteral("의"));
    EXPECT_TRUE(pressKey(window, Qt::Key_Return)) << "a window shortcut could act on the key first";
    EXPECT_TRUE(accepted().isEmpty()) << "Return acted on the text without its last syllable";
    EXPECT_EQ(form->property("returns").toInt(), 0);
    sendInputMethod(window, QStringLiteral("의"), QString());
    scene.settle(20);
    EXPECT_EQ(accepted(), QStringList{QStringLiteral("회의")});
    EXPECT_EQ(form->property("returns").toInt(), returnsTypedOut);

    // Escape while composing drops the syllable; the form hears only the next one.
    reset();
    sendInputMethod(window, QStringLiteral("회"), QStringLiteral("의"));
    EXPECT_TRUE(pressKey(window, Qt::Key_Escape));
    EXPECT_EQ(form->property("escapes").toInt(), 0);
    EXPECT_EQ(field->property("preeditText").toString(), QString());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("회"));
    EXPECT_FALSE(pressKey(window, Qt::Key_Escape));
    EXPECT_EQ(form->property("escapes").toInt(), 1);

    // The memo the same: Return waits, its line break follows the syllable.
    reset();
    memo->forceActiveFocus();
    sendInputMethod(window, QString(), QStringLiteral("회"));
    sendInputMethod(window, QStringLiteral("회"), QStringLiteral("의"));
    pressKey(window, Qt::Key_Return);
    sendInputMethod(window, QStringLiteral("의"), QString());
    scene.settle(20);
    EXPECT_EQ(memo->property("text").toString(), QStringLiteral("회의\n"));
    sendInputMethod(window, QString(), QStringLiteral("다"));
    pressKey(window, Qt::Key_Escape);
    EXPECT_EQ(form->property("escapes").toInt(), 0);
    EXPECT_EQ(memo->property("text").toString(), QStringLiteral("회의\n"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

namespace {

// Sends `text` to `field` as an input method's commit when `next` takes the keyboard.
class CommitWhenFocused : public QObject {
public:
    CommitWhenFocused(QQuickItem* next, QQuickItem* field, QString text) : m_field(field), m_text(std::move(text))
    {
        next->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_field) {
            QInputMethodEvent commit;
            commit.setCommitString(m_text);
            QCoreApplication::sendEvent(std::exchange(m_field, nullptr), &commit);
        }
        return false;
    }

private:
    QQuickItem* m_field;
    QString m_text;
};

} // namespace

// A syllable still composing as the keyboard moves to another field goes into the text of the
// field it was typed in, and only the field with the keyboard shows a caret afterwards. The
// commit comes either way: the input method sends it to the field it left (fcitx5 does), or
// none comes and the field keeps what it showed.
TEST(FormControls, ComposingSyllable_CommittedOnLeave_LeavesOneCaret)
{
    using corvel::test::sendInputMethod;
    QmlScene scene(Appearance::Light, {420, 240});
    QQuickItem* form = scene.loadText(composingFormText);
    ASSERT_NE(form, nullptr) << joined(scene.warnings()).toStdString();
    QQuickWindow& window = scene.window();
    for (const char* name : {"field", "title", "memoField"}) {
        for (const bool inputMethodCommits : {true, false}) {
            SCOPED_TRACE(std::string(name) + (inputMethodCommits ? ", committed by the input method" : ", left composing"));
            QQuickItem* typed = findItem(form, QString::fromLatin1(name));
            QQuickItem* next = findItem(form, QString::fromLatin1(name == std::string("field") ? "title" : "field"));
            ASSERT_TRUE(typed && next);
            typed->setProperty("text", QString());
            typed->forceActiveFocus();
            sendInputMethod(window, QString(), QStringLiteral("가"));
            sendInputMethod(window, QStringLiteral("가"), QStringLiteral("나"));
            scene.settle(20);
            ASSERT_TRUE(typed->property("cursorVisible").toBool());

            // fcitx5 commits to the field it left once the next one has the keyboard, before the
            // application hears of the move.
            CommitWhenFocused commit(next, inputMethodCommits ? typed : nullptr, QStringLiteral("나"));
            next->forceActiveFocus();
            scene.settle(50);
            EXPECT_EQ(typed->property("text").toString(), QStringLiteral("가나"));
            EXPECT_EQ(typed->property("preeditText").toString(), QString());
            EXPECT_FALSE(typed->property("cursorVisible").toBool()) << "a caret left in the field without the keyboard";
            EXPECT_TRUE(next->property("cursorVisible").toBool());
        }
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}
