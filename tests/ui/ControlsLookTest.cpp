#include "LookChecks.h"
#include "QmlScene.h"
#include "QtPrinters.h"

#include "ui/ApplicationLook.h"
#include "ui/PretendardFont.h"
#include "ui/ThemeColor.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;
using corvel::test::joined;

namespace {

const Appearance appearances[] = {Appearance::Light, Appearance::Dark};

// Every stock control the views use, enabled and disabled. Items named "surface-…" are
// checked against the appearance; the popups open at fixed places so none covers another.
const char* const galleryQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import CorvelFocus

Item {
    id: page
    function openPopups() {
        combo.popup.open()
        menu.popup(Qt.point(660, 20))
        popup.open()
        tip.visible = true
    }
    function openDialog() { dialog.open() }

    GridLayout {
        x: 20; y: 20
        columns: 2
        columnSpacing: 16
        rowSpacing: 10
        Repeater {
            model: [true, false]
            ColumnLayout {
                required property bool modelData
                enabled: modelData
                spacing: 8
                Label { text: modelData ? "켜짐 이 AI 연결 Codex 66%" : "꺼짐 이 AI 연결 Codex 66%" }
                RowLayout {
                    Button { objectName: "surface-button"; text: "버튼" }
                    Button { text: "강조"; highlighted: true }
                    ToolButton { objectName: "surface-toolbutton"; text: "도구" }
                }
                ComboBox { objectName: "surface-combobox"; model: ["기본 모델", "gpt-5"] }
                TextField { objectName: "surface-textfield"; text: "텍스트 필드"; implicitWidth: 200 }
                TextField { objectName: "surface-placeholder"; placeholderText: "자리 표시"; implicitWidth: 200 }
                TextArea { objectName: "surface-textarea"; text: "여러 줄\n텍스트"; implicitWidth: 200
                           background: Rectangle { color: parent.palette.base; border.color: parent.palette.mid } }
                RowLayout {
                    CheckBox { objectName: "surface-checkbox"; text: "확인" }
                    CheckBox { text: "체크됨"; checked: true }
                }
                RowLayout {
                    Switch { objectName: "surface-switch"; text: "꺼짐" }
                    Switch { text: "켜짐"; checked: true }
                }
                RowLayout {
                    RadioButton { objectName: "surface-radio"; text: "하나" }
                    RadioButton { text: "둘"; checked: true }
                }
                ProgressBar { objectName: "surface-progressbar"; value: 0.25; implicitWidth: 200 }
                Slider { objectName: "surface-slider"; value: 0.1; implicitWidth: 200 }
                SpinBox { objectName: "surface-spinbox"; value: 7 }
                RowLayout {
                    Tumbler { objectName: "surface-tumbler"; model: 12; implicitHeight: 90; visibleItemCount: 3 }
                    BusyIndicator { objectName: "surface-busy"; running: true }
                    Rectangle {
                        implicitWidth: 60; implicitHeight: 90; color: "transparent"
                        border.color: ThemeColor.controlBorder
                        ScrollBar { objectName: "surface-scrollbar"; orientation: Qt.Vertical; size: 0.3; active: true
                                    policy: ScrollBar.AlwaysOn; height: parent.height; anchors.right: parent.right }
                    }
                }
                TabBar {
                    objectName: "surface-tabbar"
                    TabButton { text: "일반"; width: implicitWidth }
                    TabButton { text: "AI"; width: implicitWidth }
                }
            }
        }
    }

    ComboBox { id: combo; objectName: "surface-combopopup-owner"; x: 460; y: 560; model: ["기본 모델", "gpt-5", "o3"] }
    Menu {
        id: menu
        objectName: "surface-menu"
        MenuItem { text: "이름순" }
        MenuItem { text: "마감순"; checkable: true; checked: true }
        MenuItem { text: "꺼진 항목"; enabled: false }
    }
    Popup { id: popup; objectName: "surface-popup"; x: 660; y: 200; width: 180; height: 80
            Label { text: "팝업 내용" } }
    ToolTip { id: tip; objectName: "surface-tooltip"; x: 660; y: 320; text: "도움말 문구" }
    CorvelConfirmDialog {
        id: dialog
        objectName: "dialog"
        title: "이 AI 연결을 해제할까요?"
        message: "같은 Corvel 계정의 다른 기기에도 영향을 줘요. 기본 AI로 자동 전환하지 않아요."
        destructive: true
    }
}
)";

// The surfaces a control paints: its background, its indicator, and for a popup its frame.
QList<QQuickItem*> surfacesOf(QQuickItem* control)
{
    QList<QQuickItem*> surfaces;
    for (const char* name : {"background", "indicator"}) {
        auto* part = control->property(name).value<QQuickItem*>();
        if (part && part->isVisible() && part->width() > 2 && part->height() > 2) surfaces.append(part);
    }
    return surfaces;
}

// In dark no surface is lighter than the window by more than a small margin; in light none is
// darker than the text written on it. Answers what breaks the rule.
QStringList surfaceProblems(const QImage& image, const QList<std::pair<QString, QQuickItem*>>& controls,
                            Appearance appearance)
{
    const double window = test::luma(ThemeColor::windowBackgroundColor(appearance));
    const double text = test::luma(ThemeColor::primaryTextColor(appearance));
    QStringList problems;
    for (const auto& [name, control] : controls) {
        for (QQuickItem* surface : surfacesOf(control)) {
            const QColor c = test::dominantColor(image, test::imageRect(*surface, image.devicePixelRatio()));
            const double l = test::luma(c);
            const bool fine = appearance == Appearance::Dark ? l - window <= 0.2 : l - text >= 0.5;
            if (!fine) problems.append(name + QStringLiteral(" ") + c.name());
        }
    }
    return problems;
}

QList<std::pair<QString, QQuickItem*>> namedSurfaces(QObject* root)
{
    QList<std::pair<QString, QQuickItem*>> found;
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
        if (item->objectName().startsWith(QLatin1String("surface-")) && item->isVisible())
            found.append({item->objectName() + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)")), item});
    }
    return found;
}

QQuickItem* popupItem(QObject* root, const char* name)
{
    QObject* popup = root->findChild<QObject*>(QLatin1String(name));
    return popup ? popup->property("contentItem").value<QQuickItem*>()->parentItem() : nullptr;
}

} // namespace

TEST(ControlsLook, Style_FontAndPaletteAreSetUpOnce)
{
    QmlScene scene;
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Pretendard"));
    EXPECT_EQ(QGuiApplication::font(), applicationFont());
    QQuickItem* button = scene.loadText("import QtQuick.Controls\nButton { text: \"확인\" }");
    ASSERT_NE(button, nullptr) << joined(scene.warnings()).toStdString();
    EXPECT_EQ(QQuickStyle::name(), controlsStyleName);
    EXPECT_EQ(QFontInfo(button->property("font").value<QFont>()).family(), QStringLiteral("Pretendard"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The palette is rebuilt on every appearance change, so a control already on screen follows.
TEST(ControlsLook, Palette_FollowsEveryAppearanceChange)
{
    QmlScene scene(Appearance::Light);
    QQuickItem* button = scene.loadText("import QtQuick.Controls\nButton { text: \"확인\" }");
    ASSERT_NE(button, nullptr);
    auto face = [&] {
        return button->property("palette").value<QObject*>()->property("button").value<QColor>();
    };
    EXPECT_EQ(face(), controlsPalette(Appearance::Light).color(QPalette::Button));
    scene.setAppearance(Appearance::Dark);
    EXPECT_EQ(face(), controlsPalette(Appearance::Dark).color(QPalette::Button));
    scene.setAppearance(Appearance::Light);
    EXPECT_EQ(face(), controlsPalette(Appearance::Light).color(QPalette::Button));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST(ControlsLook, Gallery_EverySurfaceFollowsTheAppearance)
{
    for (Appearance appearance : appearances) {
        QmlScene scene(appearance, {900, 760});
        QQuickItem* page = scene.loadText(galleryQml, {}, true);
        ASSERT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle(200);
        scene.screenshot(QStringLiteral("controls-gallery"));
        QImage image = scene.grab();
        EXPECT_EQ(surfaceProblems(image, namedSurfaces(page), appearance), QStringList());

        QMetaObject::invokeMethod(page, "openPopups");
        scene.settle(300);
        scene.screenshot(QStringLiteral("controls-gallery-popups"));
        image = scene.grab();
        QList<std::pair<QString, QQuickItem*>> popups;
        for (const char* name : {"surface-menu", "surface-popup", "surface-tooltip"})
            popups.append({QLatin1String(name), popupItem(page, name)});
        auto* combo = page->findChild<QQuickItem*>(QStringLiteral("surface-combopopup-owner"));
        auto* comboPopup = combo->property("popup").value<QObject*>();
        popups.append({QStringLiteral("combobox popup"),
                       comboPopup->property("contentItem").value<QQuickItem*>()->parentItem()});
        for (const auto& [name, item] : popups) ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_EQ(surfaceProblems(image, popups, appearance), QStringList());
        EXPECT_EQ(test::textsNotIn(scene.window().contentItem()), QStringList());
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// A surface that keeps a stock light colour in the dark appearance is caught by the check.
TEST(ControlsLook, SurfaceCheck_CatchesAControlThatIgnoresThePalette)
{
    QmlScene scene(Appearance::Dark);
    QQuickItem* stubborn = scene.loadText(
        "import QtQuick\nimport QtQuick.Controls\nButton { text: \"밝은 버튼\"; background: Rectangle { color: \"#e0e0e0\" } }");
    ASSERT_NE(stubborn, nullptr);
    EXPECT_EQ(surfaceProblems(scene.grab(), {{QStringLiteral("stubborn"), stubborn}}, Appearance::Dark).size(), 1);
    scene.setAppearance(Appearance::Light);
    QQuickItem* inverted = scene.loadText(
        "import QtQuick\nimport QtQuick.Controls\nButton { text: \"어두운 버튼\"; background: Rectangle { color: \"#202020\" } }");
    EXPECT_EQ(surfaceProblems(scene.grab(), {{QStringLiteral("inverted"), inverted}}, Appearance::Light).size(), 1);
}

// The confirmation: buttons in the desktop's order by their roles, the destructive one in the
// destructive colour, and a dim that darkens the window in either appearance.
TEST(ControlsLook, Dialog_OrderDestructiveColourAndVisibleDim)
{
    for (Appearance appearance : appearances) {
        QmlScene scene(appearance, {900, 760});
        QQuickItem* page = scene.loadText(galleryQml, {}, true);
        ASSERT_NE(page, nullptr);
        const QColor before = scene.grab().pixelColor(880, 740);
        QMetaObject::invokeMethod(page, "openDialog");
        scene.settle(300);
        scene.screenshot(QStringLiteral("controls-dialog"));
        const QImage image = scene.grab();
        EXPECT_LT(test::luma(image.pixelColor(880, 740)), test::luma(before) - 0.04) << "dim not visible";

        QObject* dialog = page->findChild<QObject*>(QStringLiteral("dialog"));
        auto* cancel = dialog->findChild<QQuickItem*>(QStringLiteral("cancelButton"));
        auto* confirm = dialog->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
        ASSERT_TRUE(cancel && confirm);
        auto* box = dialog->property("footer").value<QQuickItem*>();
        ASSERT_NE(box, nullptr);
        // DialogButtonBox.buttonLayout: 0 Win, 1 Mac, 2 KDE, 3 GNOME, 4 Android.
        const int layout = box->property("buttonLayout").toInt();
        const bool cancelFirst = layout == 1 || layout == 3;
        EXPECT_EQ(cancel->mapToScene({0, 0}).x() < confirm->mapToScene({0, 0}).x(), cancelFirst) << layout;
        EXPECT_EQ(confirm->property("fill").value<QColor>(), ThemeColor::systemRedColor(appearance));
        const QColor drawn = test::dominantColor(image, test::imageRect(*confirm));
        EXPECT_EQ(drawn, ThemeColor::systemRedColor(appearance)) << drawn.name().toStdString();
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// Digits, Latin and Hangul of one line are drawn by Pretendard and sit on one baseline; the
// runs of TabularText do so whatever face the caller hands it.
TEST(ControlsLook, MixedLine_OneFaceAndOneBaseline)
{
    const QString line = QStringLiteral("이 AI 연결 Codex 66%");
    QmlScene scene;
    EXPECT_EQ(test::drawingFamilies(line, pretendardFont(11)), QStringList{QStringLiteral("Pretendard")});
    QFont fallbackProne(QStringLiteral("DejaVu Sans"));
    fallbackProne.setPixelSize(11);
    for (const QFont& font : {pretendardFont(11, QFont::Medium), fallbackProne}) {
        QQuickItem* item = scene.load(QStringLiteral("ui/TabularText.qml"), {{"text", line}, {"font", font}});
        ASSERT_NE(item, nullptr);
        QList<double> baselines;
        QList<QQuickItem*> runs = item->childItems();
        for (int i = 0; i < runs.size(); ++i) runs += runs[i]->childItems();
        for (QQuickItem* run : std::as_const(runs)) {
            if (run->property("text").toString().isEmpty()) continue;
            baselines.append(run->mapToScene({0, run->baselineOffset()}).y());
        }
        ASSERT_GT(baselines.size(), 3);
        const auto [low, high] = std::minmax_element(baselines.cbegin(), baselines.cend());
        EXPECT_LE(*high - *low, 1.0) << font.family().toStdString();
        EXPECT_NEAR(item->mapToScene({0, item->baselineOffset()}).y(), *low, 1.0);
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Pretendard has no emoji: they come from the colour emoji face, the text around them stays.
TEST(ControlsLook, Emoji_DrawnByTheColourEmojiFace)
{
    QmlScene scene;
    QStringList families = test::drawingFamilies(QStringLiteral("집중 🎯 30분"), pretendardFont(13));
    families.sort();
    EXPECT_EQ(families, (QStringList{QStringLiteral("Noto Color Emoji"), QStringLiteral("Pretendard")}));
    EXPECT_EQ(test::textsNotIn(scene.loadText("import QtQuick\nText { text: \"집중 🎯 30분\" }")), QStringList());
}
