#include "collect/SampleText.h"

#include "core/Graphemes.h"

#include <algorithm>

namespace corvel {

namespace {

bool isDroppedControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

} // namespace

QString SampleText::withoutControls(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isDroppedControl)) return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!isDroppedControl(c)) kept.append(c);
    return kept;
}

std::optional<QString> SampleText::title(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return withoutControls(*text);
}

std::optional<QString> SampleText::address(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    // Cut first: stripping a 10 MB address whole would cost more than keeping its start.
    return truncateGraphemes(withoutControls(text->left(addressLimit * 4)), addressLimit);
}

std::optional<QString> SampleText::screenText(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    return truncateGraphemes(withoutControls(text->left(screenTextLimit * 4)), screenTextLimit);
}

} // namespace corvel
