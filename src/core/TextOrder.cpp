#include "core/TextOrder.h"

#include <QList>

#include <algorithm>

namespace corvel {

int compareCanonical(const QString& a, const QString& b)
{
    // UTF-16 order would put supplementary characters before U+E000..U+FFFF: compare code points.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const auto [l, r] = std::mismatch(left.cbegin(), left.cend(), right.cbegin(), right.cend());
    if (l != left.cend() && r != right.cend())
        return *l < *r ? -1 : 1;
    if (l != left.cend())
        return 1;
    if (r != right.cend())
        return -1;
    return 0;
}

} // namespace corvel
