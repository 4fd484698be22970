#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGB&) const = default;
};

inline const QString defaultProjectColorHex = QStringLiteral("#9AA0A6");

// Lenient reader for literal colours: trims spaces and tabs, not line breaks; malformed text is
// mid-grey.
RGB rgbComponents(QStringView hex);
// Strict reader for stored colours: trims all white space and line breaks; malformed is none.
std::optional<RGB> parseHexRGB(QStringView hex);

} // namespace corvel
