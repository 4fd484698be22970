#pragma once

#include <QString>

#include <optional>

namespace corvel {

// The last Unicode scalar of a text (a surrogate pair counts as one); none for the empty text.
std::optional<char32_t> lastUnicodeScalar(const QString& text);

// How a word ends when read aloud in Korean, which is what picks a particle after it.
enum class FinalSound {
    None,   // a vowel, or nothing readable
    Rieul,  // ㄹ: takes "로" like a vowel
    Other,  // any other final consonant
};

// Read from the last Hangul syllable or jamo, else from Latin letters (a word as Koreans say it:
// "Slack" 슬랙, "Google" 구글, an acronym letter by letter: "OCR" 오씨알), else from a number
// ("3" 삼, "10" 십); closing quotes and brackets after the word are skipped.
FinalSound finalSound(const QString& text);

// Whether the text ends in a final consonant by that reading.
bool endsInFinalConsonant(const QString& text);

// The particle of a pair written "after a final consonant/otherwise" ("을/를", "이/가", "과/와",
// "은/는", "이에요/예요"); "으로/로" takes "로" after ㄹ too.
QString particle(const QString& word, const QString& pair);

// "을" after a final consonant, else "를".
QString objectParticle(const QString& word);
// "은" / "는", by the same rule.
QString topicParticle(const QString& word);
// "이" / "가".
QString subjectParticle(const QString& word);
// "과" / "와".
QString companionParticle(const QString& word);
// "으로" after a final consonant other than ㄹ; "로" after ㄹ, a vowel or anything else.
QString directionParticle(const QString& word);

} // namespace corvel
