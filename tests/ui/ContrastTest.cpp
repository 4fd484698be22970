#include "QmlScene.h"

#include "ui/ApplicationLook.h"
#include "ui/Contrast.h"
#include "ui/ThemeColor.h"

#include <QQuickItem>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::QmlScene;

namespace {

const Appearance contrastAppearances[] = {Appearance::Light, Appearance::Dark};

using ColourOf = std::function<QColor(Appearance)>;

QString appearanceName(Appearance a)
{
    return a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The surfaces texts are drawn on, each opaque as it reaches the screen.
QColor window(Appearance a)
{
    return ThemeColor::windowBackgroundColor(a);
}
QColor paletteRole(Appearance a, QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return composited(controlsPalette(a).color(group, role), window(a));
}
QColor raised(Appearance a) // menus, popups, sheets
{
    return paletteRole(a, QPalette::Window);
}
QColor field(Appearance a)
{
    return paletteRole(a, QPalette::Base);
}
QColor alternate(Appearance a)
{
    return paletteRole(a, QPalette::AlternateBase);
}
QColor controlFace(Appearance a)
{
    return paletteRole(a, QPalette::Button);
}
// A card or grouped row: the secondary colour at 0.06 over the window.
QColor card(Appearance a)
{
    return composited(withOpacity(ThemeColor::secondaryTextColor(a), 0.06), window(a));
}
// A chosen segment or selected row: the accent's soft tint over the window.
QColor chosen(Appearance a)
{
    return composited(ThemeColor::accentSoftColor.resolve(a), window(a));
}
QColor toolTip(Appearance a)
{
    return paletteRole(a, QPalette::ToolTipBase);
}

enum class Size { Body, Large };

struct Pair {
    const char* text;
    ColourOf colour;
    const char* surface;
    ColourOf background;
    Size size = Size::Body;
};

ColourOf adaptive(const AdaptiveColor& c)
{
    return [c](Appearance a) { return c.resolve(a); };
}
ColourOf paletteText(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return [=](Appearance a) { return controlsPalette(a).color(group, role); };
}
// A colour the data brings (a due badge's), as the views draw it.
ColourOf dataColour(const char* hex)
{
    return [hex](Appearance a) { return ThemeColor::legibleColor(QColor(QLatin1String(hex)), a); };
}

// Every text colour of the kit on every surface it is drawn on. Sizes: Body is anything under
// 18.66 px bold / 24 px regular (4.5:1), Large is above (3:1).
const std::vector<Pair>& pairs()
{
    static const std::vector<Pair> table = [] {
        const std::pair<const char*, ColourOf> textSurfaces[] = {
            {"window", window}, {"raised", raised}, {"field", field},
            {"alternate", alternate}, {"card", card}, {"chosen", chosen},
        };
        const std::pair<const char*, ColourOf> texts[] = {
            {"primaryText", ThemeColor::primaryTextColor},
            {"secondaryText", ThemeColor::secondaryTextColor},
            {"tertiaryText", ThemeColor::tertiaryTextColor},
            {"accentText", adaptive(ThemeColor::accentTextColor)},
            {"systemRed", ThemeColor::systemRedColor},
            {"warningRed", adaptive(ThemeColor::warningRedColor)},
            {"systemGreen", ThemeColor::systemGreenColor},
            {"reviewAmber", adaptive(ThemeColor::reviewAmberColor)},
            {"disabledText", ThemeColor::disabledTextColor},
            {"link", paletteText(QPalette::Link)},
            {"due past #EF4444", dataColour("#EF4444")},
            {"due today #F59E0B", dataColour("#F59E0B")},
            {"due later #9AA0A6", dataColour("#9AA0A6")},
        };
        std::vector<Pair> rows;
        for (const auto& [text, colour] : texts) {
            for (const auto& [surface, background] : textSurfaces) rows.push_back({text, colour, surface, background});
        }
        const std::pair<const char*, ColourOf> fieldTexts[] = {
            {"placeholder", paletteText(QPalette::PlaceholderText)},
            {"disabled field text", paletteText(QPalette::Text, QPalette::Disabled)},
        };
        for (const auto& [text, colour] : fieldTexts) rows.push_back({text, colour, "field", field});
        rows.push_back({"disabled button text", paletteText(QPalette::ButtonText, QPalette::Disabled), "control face",
                        controlFace});
        rows.push_back({"disabledText", ThemeColor::disabledTextColor, "control face", controlFace});
        rows.push_back({"buttonText", paletteText(QPalette::ButtonText), "control face", controlFace});
        rows.push_back({"onAccent", [](Appearance) { return QColor(Qt::black); }, "accent",
                        adaptive(ThemeColor::accentColor)});
        rows.push_back({"highlightedText", paletteText(QPalette::HighlightedText), "highlight",
                        [](Appearance a) { return paletteRole(a, QPalette::Highlight); }});
        rows.push_back({"toolTipText", paletteText(QPalette::ToolTipText), "tooltip", toolTip});
        rows.push_back({"toast text", [](Appearance) { return QColor(Qt::white); }, "toast",
                        adaptive(ThemeColor::toastBackgroundColor)});
        rows.push_back({"destructive button label", [](Appearance a) {
                            return a == Appearance::Dark ? QColor(Qt::black) : QColor(Qt::white);
                        },
                        "systemRed", ThemeColor::systemRedColor});
        return rows;
    }();
    return table;
}

} // namespace

TEST(Contrast, RatioMatchesTheGuidelinesFormula)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // The guidelines' own borderline grey on white.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    const QColor half = composited(withOpacity(Qt::black, 0.5), Qt::white);
    EXPECT_NEAR(half.redF(), 0.5, 1.0 / 255);
    EXPECT_EQ(half.red(), half.blue());
}

TEST(Contrast, EveryTextColourReadsOnItsSurfaces_InBothAppearances)
{
    QStringList failures;
    for (Appearance a : contrastAppearances) {
        for (const Pair& p : pairs()) {
            const QColor background = p.background(a);
            const QColor shown = composited(p.colour(a), background);
            const double ratio = contrastRatio(shown, background);
            const double needed = p.size == Size::Large ? 3.0 : 4.5;
            if (ratio < needed) {
                failures.append(QStringLiteral("%1 %2 on %3: %4 < %5")
                                    .arg(appearanceName(a), QLatin1String(p.text), QLatin1String(p.surface))
                                    .arg(ratio, 0, 'f', 2)
                                    .arg(needed));
            }
        }
    }
    EXPECT_EQ(failures, QStringList());
}

// The hierarchy survives the fix: secondary stays stronger than tertiary, both under primary.
TEST(Contrast, TextLevelsStayOrdered)
{
    for (Appearance a : contrastAppearances) {
        const QColor w = window(a);
        const double primary = contrastRatio(composited(ThemeColor::primaryTextColor(a), w), w);
        const double secondary = contrastRatio(composited(ThemeColor::secondaryTextColor(a), w), w);
        const double tertiary = contrastRatio(composited(ThemeColor::tertiaryTextColor(a), w), w);
        EXPECT_GT(primary, secondary) << appearanceName(a).toStdString();
        EXPECT_GT(secondary, tertiary) << appearanceName(a).toStdString();
    }
}

// A data colour that already reads is left as it is; one that does not keeps its hue.
TEST(Contrast, LegibleColour_MovesOnlyWhatFails)
{
    const QColor grey(QStringLiteral("#9AA0A6"));
    EXPECT_EQ(ThemeColor::legibleColor(grey, Appearance::Dark), grey);
    const QColor darker = ThemeColor::legibleColor(grey, Appearance::Light);
    EXPECT_NE(darker, grey);
    EXPECT_NEAR(darker.hslHueF(), grey.hslHueF(), 0.02);
    EXPECT_LT(darker.lightnessF(), grey.lightnessF());
}

// The disabled buttons as drawn: their label against their own face, in both contrastAppearances.
TEST(Contrast, DisabledButtons_KeepTheirLabelsReadable)
{
    for (Appearance a : contrastAppearances) {
        QmlScene scene(a);
        for (const char* path : {"ui/CorvelPrimaryButtonStyle.qml", "ui/CorvelSecondaryButtonStyle.qml"}) {
            QQuickItem* enabled = scene.load(QLatin1String(path), {{"text", "저장"}});
            QQuickItem* disabled = scene.load(QLatin1String(path), {{"text", "저장"}, {"enabled", false}});
            ASSERT_TRUE(enabled && disabled) << path;
            const bool primary = QLatin1String(path).contains(QLatin1String("Primary"));
            const QColor face = primary ? composited(disabled->property("shownFill").value<QColor>(), window(a)) : window(a);
            const QColor label = composited(disabled->property("shownInk").value<QColor>(), face);
            EXPECT_GE(contrastRatio(label, face), 4.5) << path << ' ' << appearanceName(a).toStdString();
            // Still told apart from the enabled button at a glance.
            EXPECT_NE(disabled->property("shownInk").value<QColor>(), enabled->property("shownInk").value<QColor>())
                << path;
        }
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join(u'\n').toStdString();
    }
}
