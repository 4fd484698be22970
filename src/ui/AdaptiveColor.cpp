#include "ui/AdaptiveColor.h"

#include "ui/ColorText.h"

namespace corvel {

QColor AdaptiveColor::resolve(Appearance appearance) const
{
    const bool dark = appearance == Appearance::Dark;
    QColor c = colorFromHex(dark ? darkHex : lightHex);
    c.setAlphaF(float(dark ? darkOpacity : lightOpacity));
    return c;
}

AdaptiveColor adaptiveColor(const QString& dark, const QString& light, double darkOpacity,
                            double lightOpacity)
{
    return {dark, light, darkOpacity, lightOpacity};
}

} // namespace corvel
