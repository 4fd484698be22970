#include "core/Color.h"

#include "core/Blanks.h"

namespace corvel {

namespace {

std::optional<RGB> readSixDigits(QStringView s)
{
    if (s.startsWith(u'#')) s = s.mid(1);
    if (s.size() != 6) return std::nullopt;
    uint v = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const int d = (u >= u'0' && u <= u'9') ? u - u'0'
            : (u >= u'a' && u <= u'f')       ? u - u'a' + 10
            : (u >= u'A' && u <= u'F')       ? u - u'A' + 10
                                             : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + uint(d);
    }
    return RGB{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

} // namespace

RGB rgbComponents(QStringView hex)
{
    return readSixDigits(trimmedBlanks(hex)).value_or(RGB{0.5, 0.5, 0.5});
}

std::optional<RGB> parseHexRGB(QStringView hex)
{
    return readSixDigits(hex.trimmed());
}

} // namespace corvel
