#include "QmlScene.h"

#include "ui/ThemeColor.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;
using corvel::test::joined;
using corvel::test::findItem;
using corvel::test::visibleItemWithText;

namespace {

const Appearance controlAppearances[] = {Appearance::Light, Appearance::Dark};

// The kit's controls as the views use them: a menu bar with its menus, a context menu, a picker,
// text fields, a segmented control and a scroll bar.
const char* const controlsQml = R"(
import QtQuick
import QtQuick.Controls
import CorvelFocus

Item {
    id: page
    property string last: ""
    function openContextMenu() { context.popup(Qt.point(420, 60)) }
    function openMoveMenu() { moveMenu.popup(Qt.point(20, 30)) }
    function openPicker() { picker.popup.open() }

    CorvelMenuBar {
        id: bar
        objectName: "bar"
        width: parent.width
        CorvelMenu {
            id: moveMenu
            objectName: "moveMenu"
            title: "이동"
            Action { objectName: "planAction"; text: "할일"; shortcut: "Ctrl+Shift+2"; onTriggered: page.last = "plan" }
            CorvelMenuSeparator {}
            Action { text: "설정"; shortcut: "Ctrl+,"; onTriggered: page.last = "settings" }
        }
        CorvelMenu {
            objectName: "viewMenu"
            title: "보기"
            Action { text: "위젯 모드"; shortcut: "Ctrl+Alt+M"; enabled: false }
        }
    }

    Column {
        x: 20; y: 60
        spacing: 12
        PlainComboBox {
            id: picker
            objectName: "picker"
            width: 140
            model: ["업무", "<b>개인</b> 공부와 운동", "건강"]
            currentIndex: 1
        }
        CorvelTextField { objectName: "field"; width: 240; placeholderText: "이메일" }
        CorvelTextField { width: 240; text: "입력한 글" }
        CorvelTextField { width: 240; text: "꺼진 칸"; enabled: false }
        SegmentedControl { labels: ["없음", "긴급", "중요"]; currentIndex: 1 }
        Rectangle {
            width: 240; height: 80; color: "transparent"; border.color: ThemeColor.controlBorder
            CorvelScrollBar { objectName: "scrollbar"; orientation: Qt.Vertical; size: 0.4; active: true
                              policy: ScrollBar.AlwaysOn; height: parent.height; anchors.right: parent.right }
        }
    }

    CorvelMenu {
        id: context
        objectName: "context"
        CorvelMenuItem { text: "고치기" }
        CorvelMenuItem { text: "<i>목표</i> 없음"; checkable: true; checked: true }
        CorvelMenu { title: "마감"; CorvelMenuItem { text: "오늘" } }
        CorvelMenuSeparator {}
        CorvelMenuItem { objectName: "deleteItem"; text: "삭제"; destructive: true }
        CorvelMenuItem { text: "꺼진 항목"; enabled: false }
    }
}
)";

} // namespace

// A menu row shows its action's shortcut at the right and takes its label as plain text; the
// menu is as wide as its widest row.
TEST(KitControls, MenuRows_ShowShortcutHintsAndPlainText)
{
    for (Appearance appearance : controlAppearances) {
        QmlScene scene(appearance, {720, 420});
        QQuickItem* page = scene.loadText(controlsQml, {}, true);
        ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        QObject* move = page->findChild<QObject*>(QStringLiteral("moveMenu"));
        ASSERT_NE(move, nullptr);
        QMetaObject::invokeMethod(page, "openMoveMenu");
        scene.settle(100);
        QQuickItem* hint = visibleItemWithText(scene.window().contentItem(), QStringLiteral("Ctrl+Shift+2"));
        ASSERT_NE(hint, nullptr) << "no shortcut hint";
        EXPECT_EQ(hint->objectName(), QStringLiteral("shortcutHint"));
        scene.screenshot(QStringLiteral("kit-menubar-menu"));
        QMetaObject::invokeMethod(move, "close");

        QMetaObject::invokeMethod(page, "openContextMenu");
        scene.settle(100);
        EXPECT_NE(visibleItemWithText(scene.window().contentItem(), QStringLiteral("<i>목표</i> 없음")), nullptr)
            << "markup in a label must stay text";
        QObject* context = page->findChild<QObject*>(QStringLiteral("context"));
        auto* contextItem = context->property("contentItem").value<QQuickItem*>();
        auto* remove = findItem(contextItem, QStringLiteral("deleteItem"));
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->property("ink").value<QColor>(), ThemeColor::systemRedColor(appearance));
        EXPECT_GE(context->property("width").toReal(), remove->property("implicitWidth").toReal());
        // A menu with a checkable row keeps the check's room on every row: the texts line up.
        const auto labelOf = [&](const QString& text) -> QQuickItem* {
            QQuickItem* row = visibleItemWithText(contextItem, text);
            if (!row) return nullptr;
            for (QQuickItem* child : row->property("contentItem").value<QQuickItem*>()->childItems())
                if (child->property("text").toString() == text) return child;
            return nullptr;
        };
        QQuickItem* plainLabel = labelOf(QStringLiteral("고치기"));
        QQuickItem* checkLabel = labelOf(QStringLiteral("<i>목표</i> 없음"));
        ASSERT_TRUE(plainLabel && checkLabel);
        EXPECT_EQ(plainLabel->mapToScene(QPointF()).x(), checkLabel->mapToScene(QPointF()).x());
        scene.screenshot(QStringLiteral("kit-context-menu"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// A command chosen from a bar menu closes it, and the bar's title goes back to plain: the bar's
// own highlight outlives the menu, the kit's tint does not.
TEST(KitControls, MenuBarTitle_IsPlainAgainAfterItsMenuCloses)
{
    QmlScene scene(Appearance::Light, {720, 420});
    QQuickItem* page = scene.loadText(controlsQml, {}, true);
    ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
    auto* bar = findItem(page, QStringLiteral("bar"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* title = visibleItemWithText(bar, QStringLiteral("이동"));
    ASSERT_NE(title, nullptr);
    QQuickItem* barItem = title;
    while (barItem && !barItem->inherits("QQuickMenuBarItem")) barItem = barItem->parentItem();
    ASSERT_NE(barItem, nullptr);
    auto tint = [&] { return barItem->property("background").value<QQuickItem*>()->property("color").value<QColor>(); };

    scene.click(*barItem);
    scene.settle(100);
    QObject* move = page->findChild<QObject*>(QStringLiteral("moveMenu"));
    ASSERT_TRUE(move->property("visible").toBool());
    EXPECT_GT(tint().alphaF(), 0.0) << "open: tinted";

    QQuickItem* plan = visibleItemWithText(scene.window().contentItem(), QStringLiteral("할일"));
    ASSERT_NE(plan, nullptr);
    QQuickItem* row = plan;
    while (row && !row->inherits("QQuickMenuItem")) row = row->parentItem();
    ASSERT_NE(row, nullptr);
    scene.click(*row);
    scene.settle(100);
    EXPECT_EQ(page->property("last").toString(), QStringLiteral("plan"));
    EXPECT_FALSE(move->property("visible").toBool());
    EXPECT_EQ(tint().alphaF(), 0.0) << "closed: plain, whatever the bar still calls highlighted";
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// With one bar menu open, the pointer on its way to another title opens that one; the click that
// follows keeps it open (the bar alone would take that click on its current title for a close).
// A second click on the same title closes it, as a click on the title of a menu it opened does.
TEST(KitControls, MenuBar_ClickOnAnotherTitleSwitchesMenus)
{
    QmlScene scene(Appearance::Light, {720, 420});
    QQuickItem* page = scene.loadText(controlsQml, {}, true);
    ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
    auto* bar = findItem(page, QStringLiteral("bar"));
    ASSERT_NE(bar, nullptr);
    auto barItem = [&](const QString& text) {
        QQuickItem* item = visibleItemWithText(bar, text);
        while (item && !item->inherits("QQuickMenuBarItem")) item = item->parentItem();
        return item;
    };
    QQuickItem* moveTitle = barItem(QStringLiteral("이동"));
    QQuickItem* viewTitle = barItem(QStringLiteral("보기"));
    ASSERT_NE(moveTitle, nullptr);
    ASSERT_NE(viewTitle, nullptr);
    QObject* move = page->findChild<QObject*>(QStringLiteral("moveMenu"));
    QObject* view = page->findChild<QObject*>(QStringLiteral("viewMenu"));
    auto centre = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };

    scene.hover(centre(moveTitle));
    scene.click(*moveTitle);
    scene.settle(100);
    ASSERT_TRUE(move->property("visible").toBool());

    scene.hover(centre(viewTitle));
    scene.settle(100);
    EXPECT_TRUE(view->property("visible").toBool()) << "the pointer over the next title opens its menu";
    scene.click(*viewTitle);
    scene.settle(100);
    EXPECT_TRUE(view->property("visible").toBool()) << "the click on the title switched to stays open";
    EXPECT_FALSE(move->property("visible").toBool());

    scene.click(*viewTitle);
    scene.settle(100);
    EXPECT_FALSE(view->property("visible").toBool()) << "a second click closes it";

    scene.click(*viewTitle);
    scene.settle(100);
    EXPECT_TRUE(view->property("visible").toBool()) << "and a third opens it again";
    scene.click(*viewTitle);
    scene.settle(100);
    EXPECT_FALSE(view->property("visible").toBool()) << "a click on a title whose menu it opened closes it";
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The name finder opened from a button at the window's right edge (the plan's filter) stays whole
// inside the window, as a menu does.
TEST(KitControls, NamePicker_FromAButtonAtTheEdge_StaysInTheWindow)
{
    QmlScene scene(Appearance::Light, {720, 420});
    QQuickItem* page = scene.loadText(R"(
import QtQuick
import CorvelFocus
Item {
    function openPicker() { picker.open() }
    Item {
        x: parent.width - 36; y: 10; width: 28; height: 28
        NamePickerPopup {
            id: picker
            objectName: "picker"
            y: parent.height
            names: ["업무", "개인", "건강"]
        }
    }
}
)", {}, true);
    ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
    QMetaObject::invokeMethod(page, "openPicker");
    scene.settle(150);
    auto* picker = page->findChild<QObject*>(QStringLiteral("picker"));
    ASSERT_TRUE(picker && picker->property("visible").toBool());
    auto* panel = picker->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(panel, nullptr);
    const QRectF shown = panel->mapRectToScene(panel->boundingRect());
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), scene.window().width()) << "the finder runs off the window's edge";
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The picker's list is at least as wide as its longest choice and checks the chosen one.
TEST(KitControls, Picker_ListFitsItsChoicesAndChecksTheChosen)
{
    for (Appearance appearance : controlAppearances) {
        QmlScene scene(appearance, {720, 420});
        QQuickItem* page = scene.loadText(controlsQml, {}, true);
        ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        QMetaObject::invokeMethod(page, "openPicker");
        scene.settle(150);
        auto* picker = findItem(page, QStringLiteral("picker"));
        ASSERT_NE(picker, nullptr);
        auto* list = picker->property("popup").value<QObject*>()->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(list, nullptr);
        QQuickItem* longest = visibleItemWithText(list, QStringLiteral("<b>개인</b> 공부와 운동"));
        ASSERT_NE(longest, nullptr);
        QQuickItem* row = longest;
        while (row && !row->property("chosen").isValid()) row = row->parentItem();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->property("chosen").toBool());
        EXPECT_GE(row->width(), row->implicitWidth()) << "the longest choice is cut";
        scene.screenshot(QStringLiteral("kit-picker-open"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// A choice longer than the picker ends in "…" inside the box rather than being cut.
TEST(KitControls, Picker_LongChoiceEndsInAnEllipsis)
{
    QmlScene scene(Appearance::Light, {720, 420});
    QQuickItem* page = scene.loadText(controlsQml, {}, true);
    ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle(50);
    auto* picker = findItem(page, QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    QQuickItem* shown = findItem(picker, QStringLiteral("shownChoice"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->property("text").toString(), QStringLiteral("<b>개인</b> 공부와 운동"));
    EXPECT_TRUE(shown->property("truncated").toBool());
    auto* indicator = picker->property("indicator").value<QQuickItem*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_LE(shown->mapRectToScene(shown->boundingRect()).right(),
              indicator->mapRectToScene(indicator->boundingRect()).left());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Every `ToolTip.text` shows the kit's tooltip: rounded, and with markup kept as text.
TEST(KitControls, AttachedToolTip_IsTheKitsOwn)
{
    const char* const qml = R"(
import QtQuick
import QtQuick.Controls
import CorvelFocus
Item {
    property bool tipShown: false
    Button {
        x: 120; y: 90
        text: "b"
        ToolTip.text: "<b>굵게</b> 아님"
        ToolTip.visible: parent.tipShown
    }
})";
    for (Appearance appearance : controlAppearances) {
        QmlScene scene(appearance, {360, 200});
        QQuickItem* page = scene.loadText(qml, {}, true);
        ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle(50);
        page->setProperty("tipShown", true);
        scene.settle(150);
        QQuickItem* label = visibleItemWithText(scene.window().contentItem(), QStringLiteral("<b>굵게</b> 아님"));
        ASSERT_NE(label, nullptr) << "no tooltip shown";
        EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
        QQuickItem* popupItem = label->parentItem();
        while (popupItem && !popupItem->property("background").isValid()) popupItem = popupItem->parentItem();
        ASSERT_NE(popupItem, nullptr);
        auto* background = popupItem->property("background").value<QQuickItem*>();
        ASSERT_NE(background, nullptr);
        EXPECT_GT(background->property("radius").toReal(), 0) << "the style's square box";
        QObject* shared = scene.engine().property("_q_QQuickToolTip").value<QObject*>();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->objectName(), QStringLiteral("kitToolTip"));
        scene.screenshot(QStringLiteral("kit-tooltip"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}
