#include "projects/KoreanParticles.h"

namespace corvel {

namespace {

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr char32_t kFinalRieul = 8; // ㄹ among the 28 final-consonant slots

// The final-consonant slot of the last syllable (0: none); none when the text ends in no syllable.
std::optional<char32_t> finalSlot(const QString& text)
{
    const std::optional<char32_t> last = lastUnicodeScalar(text);
    if (!last || *last < kFirstSyllable || *last > kLastSyllable)
        return std::nullopt;
    return (*last - kFirstSyllable) % 28;
}

} // namespace

std::optional<char32_t> lastUnicodeScalar(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar last = text.back();
    if (last.isLowSurrogate() && text.size() >= 2 && text[text.size() - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[text.size() - 2], last);
    return last.unicode();
}

bool endsInFinalConsonant(const QString& text)
{
    const std::optional<char32_t> slot = finalSlot(text);
    return slot && *slot != 0;
}

QString objectParticle(const QString& word)
{
    return endsInFinalConsonant(word) ? QStringLiteral("을") : QStringLiteral("를");
}

QString topicParticle(const QString& word)
{
    return endsInFinalConsonant(word) ? QStringLiteral("은") : QStringLiteral("는");
}

QString directionParticle(const QString& word)
{
    const std::optional<char32_t> slot = finalSlot(word);
    return slot && *slot != 0 && *slot != kFinalRieul ? QStringLiteral("으로") : QStringLiteral("로");
}

} // namespace corvel
