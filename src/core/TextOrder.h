#pragma once

#include <QString>
#include <QStringView>

namespace corvel {

// Order by Unicode code points (not UTF-16 code units), a prefix first; no normalisation.
int compareCodePoints(QStringView a, QStringView b);

// Ascending text order without a locale: the code points of the canonically composed (NFC)
// texts, a prefix first. Upper-case Latin sorts before lower-case, Latin before Hangul.
int compareCanonical(const QString& a, const QString& b);

inline bool canonicalLess(const QString& a, const QString& b)
{
    return compareCanonical(a, b) < 0;
}

} // namespace corvel
