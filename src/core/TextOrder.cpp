#include "core/TextOrder.h"

#include <algorithm>

namespace corvel {

int compareCodePoints(QStringView a, QStringView b)
{
    // UTF-16 order puts supplementary characters (surrogates D800..DFFF) before E000..FFFF;
    // moving surrogates above that range restores code-point order.
    auto rank = [](char16_t c) -> char16_t {
        if (c >= 0xD800 && c <= 0xDFFF) return char16_t(c + 0x2000);
        if (c >= 0xE000) return char16_t(c - 0x800);
        return c;
    };
    const qsizetype shared = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rank(x) < rank(y) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareCanonical(const QString& a, const QString& b)
{
    return compareCodePoints(a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C));
}

} // namespace corvel
