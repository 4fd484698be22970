#pragma once

#include "platform/Appearance.h"

#include <QColor>
#include <QString>

namespace corvel {

// A colour with one value for the dark appearance and one for every other; the texts are read
// again at every resolution.
struct AdaptiveColor {
    QString darkHex;
    QString lightHex;
    double darkOpacity = 1.0;
    double lightOpacity = 1.0;

    QColor resolve(Appearance appearance) const;
    bool operator==(const AdaptiveColor&) const = default;
};

AdaptiveColor adaptiveColor(const QString& dark, const QString& light, double darkOpacity = 1.0,
                            double lightOpacity = 1.0);

} // namespace corvel
