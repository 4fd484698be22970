#include "core/ControlCharacters.h"

#include <algorithm>

namespace corvel {

namespace {

bool isDroppedControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

} // namespace

QString withoutControlCharacters(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isDroppedControl)) return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!isDroppedControl(c)) kept.append(c);
    return kept;
}

} // namespace corvel
