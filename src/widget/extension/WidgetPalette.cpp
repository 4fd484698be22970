#include "widget/extension/WidgetPalette.h"

#include "ui/ThemeColor.h"

#include <QFontDatabase>

namespace corvel {

const AdaptiveColor WidgetPalette::accentColor = adaptiveColor(QStringLiteral("#E8B75C"), QStringLiteral("#B88A00"));
const AdaptiveColor WidgetPalette::checkboxBorderColor = adaptiveColor(QStringLiteral("#3A3A3E"), QStringLiteral("#C9C9CE"));
// (1.0, 0.843, 0.0) and (0.722, 0.541, 0.0) in 8-bit steps.
const AdaptiveColor WidgetPalette::flameColor = adaptiveColor(QStringLiteral("#FFD700"), QStringLiteral("#B88A00"));

WidgetPalette::WidgetPalette()
{
    connect(&ThemeColor::instance(), &ThemeColor::appearanceChanged, this, &WidgetPalette::appearanceChanged);
}

WidgetPalette& WidgetPalette::instance()
{
    static WidgetPalette* palette = new WidgetPalette;
    return *palette;
}

WidgetPalette* WidgetPalette::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QColor WidgetPalette::accent() const
{
    return accentColor.resolve(ThemeColor::instance().appearance());
}

QColor WidgetPalette::checkboxBorder() const
{
    return checkboxBorderColor.resolve(ThemeColor::instance().appearance());
}

QFont WidgetPalette::fixedFont(qreal size, int weight) const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QColor WidgetPalette::flame() const
{
    return flameColor.resolve(ThemeColor::instance().appearance());
}

} // namespace corvel
