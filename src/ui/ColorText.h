#pragma once

#include "core/Color.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>

namespace corvel {

// Literal colours: the lenient reader, mid-grey when malformed.
QColor colorFromHex(QStringView hex);
// Stored project colours: the strict reader, the default project colour when malformed.
QColor projectColor(QStringView hex);

inline const std::array<QString, 8> projectPalette{
    QStringLiteral("#4F7CFF"), QStringLiteral("#00C2A8"), QStringLiteral("#FF8A3D"),
    QStringLiteral("#F45B69"), QStringLiteral("#8B5CF6"), QStringLiteral("#F5C400"),
    QStringLiteral("#3DBE6E"), QStringLiteral("#6B7684"),
};

// The palette colour of a project that has none stored; the same name gives the same colour
// on every machine and in every run (the hash has no seed).
QString projectPaletteHex(const QString& name);

} // namespace corvel
