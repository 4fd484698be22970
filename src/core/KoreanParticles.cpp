#include "core/KoreanParticles.h"

#include <QStringList>

namespace corvel {

namespace {

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr char32_t kFinalRieul = 8; // ㄹ among the 28 final-consonant slots

bool isClosing(QChar c)
{
    static const QString closing = QStringLiteral("'\"’”)]}」』>.,!?…");
    return c.isSpace() || closing.contains(c);
}

FinalSound fromSyllable(char32_t syllable)
{
    const char32_t slot = (syllable - kFirstSyllable) % 28;
    if (slot == 0) return FinalSound::None;
    return slot == kFinalRieul ? FinalSound::Rieul : FinalSound::Other;
}

// A number read the Korean way: its last digit, or the unit its trailing zeros make.
FinalSound fromDigits(const QString& digits)
{
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[digits.size() - 1 - zeros] == u'0') ++zeros;
    if (zeros == digits.size()) return FinalSound::Other; // 영
    switch (zeros) {
    case 0: {
        switch (digits.back().unicode()) {
        case u'1': case u'7': case u'8': return FinalSound::Rieul; // 일 칠 팔
        case u'3': case u'6': return FinalSound::Other;            // 삼 육
        default: return FinalSound::None;                          // 이 사 오 구
        }
    }
    default: return FinalSound::Other; // 십 백 천 만 억
    }
}

bool isVowelLetter(QChar c)
{
    return QStringLiteral("aeiou").contains(c.toLower());
}

// Latin letters as a word is said in Korean; an acronym letter by letter.
FinalSound fromLatin(const QString& letters)
{
    const bool acronym = letters.toUpper() == letters;
    const QChar last = letters.back().toLower();
    if (acronym) {
        switch (last.unicode()) {
        case u'l': case u'r': return FinalSound::Rieul; // 엘 알
        case u'm': case u'n': return FinalSound::Other; // 엠 엔
        default: return FinalSound::None;
        }
    }
    const QString word = letters.toLower();
    auto endsWith = [&](const char* tail) { return word.endsWith(QLatin1String(tail)); };
    if (endsWith("ng") || endsWith("m") || endsWith("me") || endsWith("n") || endsWith("ne")) return FinalSound::Other;
    if (endsWith("l") || endsWith("le")) return FinalSound::Rieul;
    if (endsWith("k") || endsWith("c") || endsWith("que") || endsWith("p") || endsWith("web")) return FinalSound::Other;
    // "Chat" 챗, "Git" 깃; "Rust" 러스트, "Print" 프린트.
    if (last == u't' && word.size() >= 2 && isVowelLetter(word[word.size() - 2])) return FinalSound::Other;
    return FinalSound::None;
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

FinalSound finalSound(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isClosing(text[end - 1])) --end;
    if (end == 0) return FinalSound::None;
    const QString word = text.left(end);
    const std::optional<char32_t> last = lastUnicodeScalar(word);
    if (*last >= kFirstSyllable && *last <= kLastSyllable) return fromSyllable(*last);
    // Compatibility jamo: a lone consonant ("ㅋ") ends in it; ㄹ is 0x3139.
    if (*last >= 0x3131 && *last <= 0x314E) return *last == 0x3139 ? FinalSound::Rieul : FinalSound::Other;
    qsizetype start = end;
    if (word[end - 1].isDigit() && word[end - 1].unicode() < 128) {
        while (start > 0 && word[start - 1].isDigit() && word[start - 1].unicode() < 128) --start;
        return fromDigits(word.mid(start));
    }
    while (start > 0 && word[start - 1].unicode() < 128 && word[start - 1].isLetter()) --start;
    if (start < end) return fromLatin(word.mid(start));
    return FinalSound::None;
}

bool endsInFinalConsonant(const QString& text)
{
    return finalSound(text) != FinalSound::None;
}

QString particle(const QString& word, const QString& pair)
{
    const QStringList forms = pair.split(u'/');
    if (forms.size() != 2) return pair;
    const FinalSound sound = finalSound(word);
    const bool rieulAsVowel = forms[0] == QStringLiteral("으로");
    const bool consonant = sound == FinalSound::Other || (sound == FinalSound::Rieul && !rieulAsVowel);
    return consonant ? forms[0] : forms[1];
}

QString objectParticle(const QString& word)
{
    return particle(word, QStringLiteral("을/를"));
}

QString topicParticle(const QString& word)
{
    return particle(word, QStringLiteral("은/는"));
}

QString subjectParticle(const QString& word)
{
    return particle(word, QStringLiteral("이/가"));
}

QString companionParticle(const QString& word)
{
    return particle(word, QStringLiteral("과/와"));
}

QString directionParticle(const QString& word)
{
    return particle(word, QStringLiteral("으로/로"));
}

} // namespace corvel
