#include "ui/ColorText.h"

namespace corvel {

namespace {

QColor fromRGB(const RGB& c, double opacity = 1.0)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(opacity));
}

} // namespace

QColor colorFromHex(QStringView hex)
{
    return fromRGB(rgbComponents(hex));
}

QColor projectColor(QStringView hex)
{
    return fromRGB(parseHexRGB(hex).value_or(rgbComponents(defaultProjectColorHex)));
}

QString projectPaletteHex(const QString& name)
{
    // Canonically equivalent spellings of the uncategorised name count as that name.
    if (name.isEmpty()
        || name.normalized(QString::NormalizationForm_C) == QStringLiteral("미분류"))
        return defaultProjectColorHex;
    quint32 h = 0;
    for (const QChar unit : name) h = h * 31u + unit.unicode();
    return projectPalette[h & 7u];
}

} // namespace corvel
