#include "FitsWindow.h"
#include "QmlScene.h"

#include "core/Clock.h"
#include "ui/PretendardFont.h"
#include "ui/ReorderController.h"
#include "ui/ThemeColor.h"
#include "ui/ToastController.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;
using corvel::test::joined;

namespace {

const Appearance kitAppearances[] = {Appearance::Light, Appearance::Dark};

QQuickItem* child(QQuickItem* root, const char* objectName)
{
    return root->findChild<QQuickItem*>(QLatin1String(objectName));
}

} // namespace

// Every component of the kit loads without a single QML warning, in both appearances.
TEST(KitViews, EveryComponent_LoadsWithoutWarnings)
{
    ManualClock clock;
    ToastController toast(clock);
    toast.show(QStringLiteral("할일을 완료했어요"));
    ReorderController reorder;
    const struct {
        const char* path;
        QVariantMap properties;
    } components[] = {
        {"ui/CorvelPrimaryButtonStyle.qml", {{"text", "저장"}}},
        {"ui/CorvelSecondaryButtonStyle.qml", {{"text", "취소"}}},
        {"ui/CorvelCheckbox.qml", {{"isOn", true}}},
        {"ui/CorvelPageHeader.qml", {{"title", "목표"}, {"meta", "12월 13일 일요일"}}},
        {"ui/CorvelSectionTitle.qml", {{"title", "오늘"}, {"count", 3}, {"systemImage", "flame"}}},
        {"ui/EmptyStateView.qml", {{"title", "할일이 없어요"}, {"message", "새 할일을 추가해 보세요"}}},
        {"ui/ErrorStateView.qml", {{"message", "불러오지 못했어요"}}},
        {"ui/SkeletonBar.qml", {{"widthRatio", 0.6}}},
        {"ui/FocusToast.qml", {{"controller", QVariant::fromValue(&toast)}, {"actionTitle", "되돌리기"}}},
        {"ui/ReorderHandle.qml",
         {{"rowId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
          {"controller", QVariant::fromValue(&reorder)},
          {"isVisible", true}}},
        {"ui/ReorderFrameReporter.qml", {{"controller", QVariant::fromValue(&reorder)}}},
        {"ui/FocusRowBadges.qml", {{"nowText", "하는 중 12분째"}, {"urgency", "urgent"}}},
        {"ui/TabularText.qml", {{"text", "1234"}}},
        {"ui/ButtonLabel.qml", {{"text", "추가"}, {"systemImage", "plus"}}},
    };
    for (Appearance appearance : kitAppearances) {
        for (const auto& c : components) {
            QmlScene scene(appearance);
            QQuickItem* item = scene.load(QLatin1String(c.path), c.properties);
            EXPECT_NE(item, nullptr) << c.path;
            scene.screenshot(QFileInfo(QLatin1String(c.path)).baseName());
            EXPECT_TRUE(scene.warnings().isEmpty()) << c.path << ":\n" << joined(scene.warnings()).toStdString();
        }
    }
}

TEST(KitViews, Buttons_FollowControlSizeAndDimWhenDisabled)
{
    QmlScene scene;
    const struct {
        int size;
        qreal minHeight, padding, fontPixels;
    } cases[] = {{0, 24, 10, 12}, {1, 24, 10, 12}, {2, 28, 12, 13}, {3, 34, 14, 13.5}, {4, 34, 14, 13.5}};
    for (const char* path : {"ui/CorvelPrimaryButtonStyle.qml", "ui/CorvelSecondaryButtonStyle.qml"}) {
        for (const auto& c : cases) {
            QQuickItem* button = scene.load(QLatin1String(path), {{"text", "저장"}, {"controlSize", c.size}});
            ASSERT_NE(button, nullptr);
            EXPECT_GE(button->height(), c.minHeight) << path << " size " << c.size;
            EXPECT_EQ(button->property("leftPadding").toReal(), c.padding);
            EXPECT_EQ(button->property("rightPadding").toReal(), c.padding);
            EXPECT_NEAR(button->property("font").value<QFont>().pointSizeF() * 96 / 72, c.fontPixels, 0.05);
        }
        QQuickItem* twoLines = scene.load(QLatin1String(path), {{"text", "첫 줄\n둘째 줄"}});
        EXPECT_GT(twoLines->height(), 28);
        QQuickItem* disabled = scene.load(QLatin1String(path), {{"text", "저장"}, {"enabled", false}});
        // Dimmed by its label's grey rather than by fading the whole button (which left the
        // label unreadable); ContrastTest holds that grey to its contrast.
        EXPECT_EQ(disabled->property("shownInk").value<QColor>(), ThemeColor::instance().disabledText());
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Qt 6.4 cannot turn on the font's tabular figures; the kit lays every digit in a cell as wide
// as the widest digit instead.
TEST(KitViews, TabularText_GivesEveryDigitTheSameWidth)
{
    QmlScene scene;
    const QFont font = pretendardFont(13, QFont::Medium);
    auto tabular = [&](const char* text) {
        QQuickItem* item = scene.load(QStringLiteral("ui/TabularText.qml"),
                                      {{"text", QString::fromUtf8(text)}, {"font", font}});
        return item ? item->implicitWidth() : -1.0;
    };
    auto plain = [&](const char* text) {
        QQuickItem* item = scene.loadText("import QtQuick\nText {}", {{"text", QString::fromUtf8(text)}, {"font", font}});
        return item ? item->implicitWidth() : -1.0;
    };
    // The face's own digits differ in width, so a plain text would jitter.
    EXPECT_NE(plain("1111"), plain("8888"));
    EXPECT_GT(tabular("1111"), 0);
    EXPECT_DOUBLE_EQ(tabular("1111"), tabular("8888"));
    EXPECT_DOUBLE_EQ(tabular("하는 중 1분째"), tabular("하는 중 8분째"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, SectionTitle_ShowsCountZeroAndNothingWithoutCount)
{
    QmlScene scene;
    QQuickItem* withZero = scene.load(QStringLiteral("ui/CorvelSectionTitle.qml"),
                                      {{"title", "남은 할일"}, {"count", 0}});
    QQuickItem* without = scene.load(QStringLiteral("ui/CorvelSectionTitle.qml"), {{"title", "남은 할일"}});
    QQuickItem* big = scene.load(QStringLiteral("ui/CorvelSectionTitle.qml"),
                                 {{"title", "남은 할일"}, {"count", 1234}, {"horizontalPadding", 20}});
    EXPECT_EQ(withZero->property("countText").toString(), QStringLiteral("0"));
    EXPECT_FALSE(without->property("hasCount").toBool());
    EXPECT_LT(without->implicitWidth(), withZero->implicitWidth());
    EXPECT_EQ(big->property("countText").toString(), QStringLiteral("1234"));
    EXPECT_EQ(without->implicitHeight(), withZero->implicitHeight());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, RowBadges_EmptyWithoutNowTextOrKnownUrgency)
{
    QmlScene scene;
    QQuickItem* none = scene.load(QStringLiteral("ui/FocusRowBadges.qml"), {{"urgency", "Urgent"}});
    EXPECT_EQ(none->implicitWidth(), 0);
    EXPECT_EQ(none->implicitHeight(), 0);
    QQuickItem* urgent = scene.load(QStringLiteral("ui/FocusRowBadges.qml"), {{"urgency", "urgent"}});
    EXPECT_EQ(urgent->property("urgencyLabel").toString(), QStringLiteral("긴급"));
    const QColor light = urgent->property("urgencyColor").value<QColor>();
    scene.setAppearance(Appearance::Dark);
    EXPECT_NE(urgent->property("urgencyColor").value<QColor>(), light); // no rebuild needed
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, SkeletonBar_CoversItsShareOfTheWidth)
{
    QmlScene scene;
    QQuickItem* bar = scene.load(QStringLiteral("ui/SkeletonBar.qml"), {{"widthRatio", 0.4}});
    bar->setSize({300, 14});
    scene.settle();
    const auto fills = bar->childItems();
    ASSERT_FALSE(fills.isEmpty());
    EXPECT_DOUBLE_EQ(fills.first()->width(), 120);
    EXPECT_DOUBLE_EQ(fills.first()->height(), 14);
}

TEST(KitViews, Toast_ActionRunsThenHides)
{
    QmlScene scene;
    ManualClock clock;
    ToastController toast(clock);
    int actions = 0;
    QObject::connect(&toast, &ToastController::actionTriggered, [&] { ++actions; });
    QQuickItem* overlay = scene.load(QStringLiteral("ui/FocusToast.qml"),
                                     {{"controller", QVariant::fromValue(&toast)}, {"actionTitle", "되돌리기"}});
    ASSERT_NE(overlay, nullptr);
    toast.show(QStringLiteral("할일을 지웠어요"));
    scene.settle(400);
    EXPECT_TRUE(overlay->property("shown").toBool());
    QQuickItem* button = nullptr;
    for (QQuickItem* item : overlay->findChildren<QQuickItem*>())
        if (item->inherits("QQuickAbstractButton")) button = item;
    ASSERT_NE(button, nullptr);
    const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
    scene.mouse(QEvent::MouseButtonPress, centre);
    scene.mouse(QEvent::MouseButtonRelease, centre);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(toast.isShown());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, ReorderHandle_DragsAfterTwoPixelsAndDropsOnce)
{
    QmlScene scene;
    ReorderController reorder;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QQuickItem* list = scene.loadText(R"(
        import QtQuick
        import CorvelFocus
        Item {
            id: list
            width: 200; height: 200
            property var drops: []
            property ReorderController controller
            property string rowId
            ReorderHandle {
                objectName: "handle"
                x: 20; y: 40
                rowId: list.rowId
                space: list
                controller: list.controller
                onDropped: (rowId, dropY) => list.drops = list.drops.concat([rowId, dropY])
            }
        })", {{"controller", QVariant::fromValue(&reorder)}, {"rowId", id}});
    ASSERT_NE(list, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem* handle = child(list, "handle");
    ASSERT_NE(handle, nullptr);

    EXPECT_DOUBLE_EQ(handle->opacity(), 0); // neither hovered nor dragged
    const QPointF start = handle->mapToScene({8, 11});
    scene.mouse(QEvent::MouseButtonPress, start);
    scene.mouse(QEvent::MouseMove, start + QPointF(0, 1.5));
    EXPECT_TRUE(reorder.draggedId().isEmpty()) << "a 1.5 px move is still a press";
    scene.mouse(QEvent::MouseMove, start + QPointF(0, 30));
    EXPECT_EQ(reorder.draggedId().toStdString(), id.toUpper().toStdString());
    EXPECT_DOUBLE_EQ(reorder.translation(), 30);
    EXPECT_DOUBLE_EQ(reorder.location(), 40 + 11 + 30); // in the list's space
    EXPECT_DOUBLE_EQ(handle->opacity(), 1);               // the dragged row's handle stays visible
    scene.mouse(QEvent::MouseButtonRelease, start + QPointF(0, 30));
    EXPECT_TRUE(reorder.draggedId().isEmpty());
    const QVariantList drops = list->property("drops").toList();
    ASSERT_EQ(drops.size(), 2);
    EXPECT_EQ(drops[0].toString(), id);
    EXPECT_DOUBLE_EQ(drops[1].toDouble(), 81);

    // A press that barely moves calls no drop.
    scene.mouse(QEvent::MouseButtonPress, start);
    scene.mouse(QEvent::MouseMove, start + QPointF(1, 1));
    scene.mouse(QEvent::MouseButtonRelease, start + QPointF(1, 1));
    EXPECT_EQ(list->property("drops").toList().size(), 2);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, FrameReporter_ReportsRowFramesInTheListSpace)
{
    QmlScene scene;
    ReorderController reorder;
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QQuickItem* list = scene.loadText(R"(
        import QtQuick
        import CorvelFocus
        Column {
            id: list
            property ReorderController controller
            property var ids: []
            y: 10
            Repeater {
                model: list.ids
                Item {
                    required property string modelData
                    width: 200; height: 40
                    ReorderFrameReporter { rowId: parent.modelData; space: list; controller: list.controller }
                }
            }
        })", {{"controller", QVariant::fromValue(&reorder)}, {"ids", QStringList{a, b}}});
    ASSERT_NE(list, nullptr) << joined(scene.warnings()).toStdString();
    EXPECT_EQ(reorder.frames().value(QUuid(a)), QRectF(0, 0, 200, 40));
    EXPECT_EQ(reorder.frames().value(QUuid(b)), QRectF(0, 40, 200, 40));
    EXPECT_EQ(reorder.insertionIndex(a, {a, b}, 70), 1);
    EXPECT_EQ(reorder.insertionIndex(a, {a, b}, 60), 0);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(KitViews, FrameReporter_ReportsAgainAsADragBegins)
{
    QmlScene scene;
    ReorderController reorder;
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QQuickItem* list = scene.loadText(R"(
        import QtQuick
        import CorvelFocus
        Item {
            id: list
            property ReorderController controller
            property string rowId
            width: 200; height: 300
            // The row moves; the item holding the reporter does not move inside it.
            Item {
                objectName: "row"
                width: 200; height: 40
                Item {
                    width: 200; height: 40
                    ReorderFrameReporter { rowId: list.rowId; space: list; controller: list.controller }
                }
            }
        })", {{"controller", QVariant::fromValue(&reorder)}, {"rowId", a}});
    ASSERT_NE(list, nullptr) << joined(scene.warnings()).toStdString();
    EXPECT_EQ(reorder.frames().value(QUuid(a)), QRectF(0, 0, 200, 40));
    child(list, "row")->setY(120);
    reorder.updateDrag(QUuid::createUuid().toString(), 5, 5);
    EXPECT_EQ(reorder.frames().value(QUuid(a)), QRectF(0, 120, 200, 40));
    reorder.resetDrag();
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// A page of the kit in both appearances; with CORVEL_SCREENSHOT_DIR set it is saved as
// kit-gallery-light.png and kit-gallery-dark.png for a person to look at.
TEST(KitViews, Gallery_InBothAppearances)
{
    for (Appearance appearance : kitAppearances) {
        QmlScene scene(appearance, {560, 760});
        ManualClock clock;
        ToastController toast(clock);
        toast.show(QStringLiteral("할일 3개를 완료했어요"));
        ReorderController reorder;
        QQuickItem* page = scene.loadText(R"(
            import QtQuick
            import CorvelFocus
            Item {
                id: page
                property ToastController toast
                property ReorderController reorder
                Column {
                    width: page.width
                    CorvelPageHeader {
                        width: parent.width
                        title: "계획"
                        meta: Kit.headerDateText(new Date(Date.UTC(2026, 11, 12, 20, 0))) + " · 할일 12개"
                        CorvelSecondaryButtonStyle { text: "새로 고침"; systemImage: "arrow.clockwise" }
                        CorvelPrimaryButtonStyle { text: "할일 추가"; systemImage: "plus" }
                    }
                    CorvelSectionTitle { title: "오늘 집중"; count: 1234; systemImage: "flame.fill"; horizontalPadding: 20 }
                    Repeater {
                        model: [["보고서 초안 쓰기", "하는 중 12분째", "urgent", true],
                                ["디자인 리뷰 준비", null, "important", false],
                                ["운동 30분", "하는 중 · 방금 시작", null, false]]
                        Item {
                            required property var modelData
                            required property int index
                            width: page.width; height: 32
                            Row {
                                x: 20; spacing: 8
                                anchors.verticalCenter: parent.verticalCenter
                                ReorderHandle { rowId: "00000000-0000-0000-0000-00000000000" + index; space: page; controller: page.reorder; isVisible: index === 0 }
                                CorvelCheckbox { isOn: modelData[3]; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: modelData[0]; font: Kit.font(13); color: ThemeColor.primaryText; anchors.verticalCenter: parent.verticalCenter }
                                FocusRowBadges { nowText: modelData[1]; urgency: modelData[2]; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                    }
                    CorvelSectionTitle { title: "남은 할일"; count: 0; horizontalPadding: 20 }
                    Column {
                        x: 20; width: page.width - 40; spacing: 8
                        SkeletonBar { width: parent.width; height: 14 }
                        SkeletonBar { width: parent.width; height: 14; widthRatio: 0.7 }
                        SkeletonBar { width: parent.width; height: 14; widthRatio: 0.4 }
                    }
                    Row {
                        x: 20; spacing: 8; topPadding: 16
                        CorvelPrimaryButtonStyle { text: "작게"; controlSize: ControlSize.Small }
                        CorvelPrimaryButtonStyle { text: "보통" }
                        CorvelPrimaryButtonStyle { text: "크게"; controlSize: ControlSize.Large }
                        CorvelSecondaryButtonStyle { text: "취소" }
                        CorvelPrimaryButtonStyle { text: "꺼짐"; enabled: false }
                    }
                    Row {
                        width: page.width; height: 190
                        EmptyStateView { width: parent.width / 2; height: parent.height; title: "할일이 없어요"; message: "오늘 할 일을 추가하면 여기에 모여요." }
                        ErrorStateView { width: parent.width / 2; height: parent.height; message: "인터넷이 끊겨서 지금은 새로 고칠 수 없어요." }
                    }
                }
                FocusToast { controller: page.toast; actionTitle: "되돌리기" }
            })", {{"toast", QVariant::fromValue(&toast)}, {"reorder", QVariant::fromValue(&reorder)}}, true);
        ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle(500);
        scene.screenshot(QStringLiteral("kit-gallery"));
        EXPECT_FALSE(scene.grab().isNull());
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// The fit check finds what reaches past the window, and only that: an item past the right
// edge, a popup below the bottom; not a list's rows scrolled out of the list, nor a hidden item.
TEST(KitViews, FitCheck_FindsOnlyWhatShowsPastTheWindow)
{
    QmlScene scene(Appearance::Light, corvel::test::kDefaultWindowSize);
    QQuickItem* root = scene.loadText(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            anchors.fill: parent
            Rectangle { objectName: "fits"; x: 10; y: 10; width: 100; height: 40 }
            Rectangle { objectName: "hidden"; x: 900; width: 200; height: 20; visible: false }
            Rectangle { objectName: "pastRight"; x: 900; y: 100; width: 100; height: 20 }
            ListView {
                y: 200; width: 300; height: 400
                model: 100
                delegate: Rectangle { objectName: "row"; width: 300; height: 30 }
            }
            Popup {
                objectName: "popup"; visible: true; x: 400; y: 650; width: 200; height: 120
                Rectangle { objectName: "inPopup"; anchors.fill: parent }
            }
        }
    )", {}, true);
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle(200);
    const QStringList off = corvel::test::itemsOffWindow(scene.window());
    const QString all = off.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("pastRight"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("inPopup"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("row"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("hidden"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("fits"))) << all.toStdString();
}

TEST(KitViews, Particle_ReachesQml)
{
    QmlScene scene;
    QQuickItem* root = scene.loadText(R"(
        import QtQuick
        import CorvelFocus
        Text { text: "Corvel" + Kit.particle("Corvel", "과/와") + " 산" + Kit.particle("산", "으로/로") }
    )");
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    EXPECT_EQ(root->property("text").toString(), QStringLiteral("Corvel과 산으로"));
}
