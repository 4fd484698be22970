#include "core/KoreanParticles.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(KoreanParticles, LastScalar_CountsASurrogatePairAsOne)
{
    EXPECT_EQ(lastUnicodeScalar(QString()), std::nullopt);
    EXPECT_EQ(lastUnicodeScalar(QStringLiteral("a😀")), char32_t(0x1F600));
}

// The particle follows the word as it is said: Hangul by its last syllable, Latin names as
// Koreans say them, acronyms letter by letter, numbers as read, quotes and brackets skipped.
TEST(KoreanParticles, PickedByTheLastSound)
{
    struct Case {
        const char16_t* word;
        const char16_t* object;    // 을/를
        const char16_t* subject;   // 이/가
        const char16_t* companion; // 과/와
        const char16_t* direction; // 으로/로
    } cases[] = {
        {u"", u"를", u"가", u"와", u"로"},
        {u"바다", u"를", u"가", u"와", u"로"},
        {u"산", u"을", u"이", u"과", u"으로"},
        {u"서울", u"을", u"이", u"과", u"로"},
        {u"힣", u"을", u"이", u"과", u"으로"},
        {u"일😀", u"를", u"가", u"와", u"로"},
        {u"'집중'", u"을", u"이", u"과", u"으로"},
        {u"(영어 공부)", u"를", u"가", u"와", u"로"},
        {u"ㅋ", u"을", u"이", u"과", u"으로"},
        {u"Corvel", u"을", u"이", u"과", u"로"},
        {u"Google", u"을", u"이", u"과", u"로"},
        {u"Node", u"를", u"가", u"와", u"로"},
        {u"Alpha", u"를", u"가", u"와", u"로"},
        {u"Slack", u"을", u"이", u"과", u"으로"},
        {u"Mac", u"을", u"이", u"과", u"으로"},
        {u"Chrome", u"을", u"이", u"과", u"으로"},
        {u"Notion", u"을", u"이", u"과", u"으로"},
        {u"app", u"을", u"이", u"과", u"으로"},
        {u"Git", u"을", u"이", u"과", u"으로"},
        {u"Rust", u"를", u"가", u"와", u"로"},
        {u"Codex", u"를", u"가", u"와", u"로"},
        {u"OCR", u"을", u"이", u"과", u"로"},
        {u"PDF", u"를", u"가", u"와", u"로"},
        {u"C", u"를", u"가", u"와", u"로"},
        {u"2024", u"를", u"가", u"와", u"로"},
        {u"v1", u"을", u"이", u"과", u"로"},
        {u"3", u"을", u"이", u"과", u"으로"},
        {u"10", u"을", u"이", u"과", u"으로"},
    };
    for (const Case& c : cases) {
        const QString word = QString::fromUtf16(c.word);
        EXPECT_EQ(objectParticle(word), QString::fromUtf16(c.object)) << word.toStdString();
        EXPECT_EQ(subjectParticle(word), QString::fromUtf16(c.subject)) << word.toStdString();
        EXPECT_EQ(companionParticle(word), QString::fromUtf16(c.companion)) << word.toStdString();
        EXPECT_EQ(directionParticle(word), QString::fromUtf16(c.direction)) << word.toStdString();
        EXPECT_EQ(topicParticle(word), endsInFinalConsonant(word) ? u"은" : u"는") << word.toStdString();
    }
}

TEST(KoreanParticles, AnyPair_FinalFormFirst)
{
    EXPECT_EQ(particle(QStringLiteral("프로젝트"), QStringLiteral("이에요/예요")), QStringLiteral("예요"));
    EXPECT_EQ(particle(QStringLiteral("목표"), QStringLiteral("으로/로")), QStringLiteral("로"));
    EXPECT_EQ(particle(QStringLiteral("일정"), QStringLiteral("이에요/예요")), QStringLiteral("이에요"));
    // Not a pair: given back as it is, so a slip shows in the text instead of vanishing.
    EXPECT_EQ(particle(QStringLiteral("일정"), QStringLiteral("을")), QStringLiteral("을"));
}
