#pragma once

#include <QString>

#include <optional>

namespace corvel {

// The last Unicode scalar of a text (a surrogate pair counts as one); none for the empty text.
std::optional<char32_t> lastUnicodeScalar(const QString& text);

// Whether the text ends in a Hangul syllable with a final consonant.
bool endsInFinalConsonant(const QString& text);

// "을" after a final consonant, else "를" (Latin, digits, signs and the empty text included).
QString objectParticle(const QString& word);
// "은" / "는", by the same rule.
QString topicParticle(const QString& word);
// "으로" after a final consonant other than ㄹ; "로" after ㄹ, a vowel or anything else.
QString directionParticle(const QString& word);

} // namespace corvel
