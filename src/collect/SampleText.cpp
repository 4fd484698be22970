#include "collect/SampleText.h"

#include "core/ControlCharacters.h"
#include "core/Graphemes.h"

namespace corvel {

QString SampleText::withoutControls(const QString& text)
{
    return withoutControlCharacters(text);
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
