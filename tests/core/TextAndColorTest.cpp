#include "core/Blanks.h"
#include "core/Color.h"
#include "core/Graphemes.h"
#include "core/TextOrder.h"
#include <QList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace corvel;

TEST(Color, Readers_DifferInTrimmingAndMalformedAnswer)
{
    const RGB e8b75c{232 / 255.0, 183 / 255.0, 92 / 255.0};
    const RGB grey{0.5, 0.5, 0.5};
    struct Case {
        const char16_t* text;
        RGB lenient;
        std::optional<RGB> strict;
    } cases[] = {
        {u" #E8B75C\t", e8b75c, e8b75c},
        {u"e8b75c", e8b75c, e8b75c},
        {u"#E8B75C\n", grey, e8b75c},
        // Every space that does not break a line is trimmed by both, line breaks only by the strict one.
        {u"\u00A0#E8B75C\u3000", e8b75c, e8b75c},
        {u"\r#E8B75C", grey, e8b75c},
        {u"#E8B75C\u2028", grey, e8b75c},
        {u"#E8B75", grey, std::nullopt},
        {u"##E8B75C", grey, std::nullopt},
        {u"#GGGGGG", grey, std::nullopt},
        {u"#E8B75C0", grey, std::nullopt},
        {u"#１２３４５６", grey, std::nullopt}, // full-width digits are not hex digits
        {u"", grey, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(rgbComponents(text), c.lenient) << text.toStdString();
        EXPECT_EQ(parseHexRGB(text), c.strict) << text.toStdString();
    }
}

TEST(Graphemes, CountAndTruncate_ByUserPerceivedCharacters)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧"); // one cluster, several code points
    const QString decomposed = QString::fromUtf8("\u1100\u1161\u11A8"); // 각 as jamo: one cluster
    EXPECT_EQ(graphemeCount(family), 1);
    EXPECT_EQ(graphemeCount(decomposed), 1);
    EXPECT_EQ(graphemeCount(QStringLiteral("한글abc")), 5);
    EXPECT_EQ(graphemeCount(QString()), 0);

    EXPECT_EQ(truncateGraphemes(family + family + QStringLiteral("x"), 2), family + family);
    EXPECT_EQ(truncateGraphemes(decomposed + QStringLiteral("z"), 1), decomposed);
    EXPECT_EQ(truncateGraphemes(QStringLiteral("짧음"), 5), QStringLiteral("짧음"));
    EXPECT_EQ(truncateGraphemes(QStringLiteral("abc"), 0), QString());
}

TEST(Graphemes, ShortcutForPlainTextAgreesWithFullAnalysis)
{
    auto reference = [](const QString& text) {
        QList<qsizetype> ends;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype pos = 0;
        while ((pos = finder.toNextBoundary()) != -1)
            if (pos > 0) ends << pos;
        return ends;
    };
    const QString texts[] = {
        QString::fromUtf8("abc e\u0301x"),        QString::fromUtf8("한글\u11A8 가"),
        QString::fromUtf8("a\r\nb\nc"),           QString::fromUtf8("go 👨‍👩‍👧 x"),
        QString::fromUtf8("ab🇰🇷🇯🇵c"),             QString::fromUtf8("x\u200D\U0001F600"),
        QString::fromUtf8("\u1100\u1161\u11A8ab"), QString::fromUtf8("a\u0308"),
        QStringLiteral("plain text only"),
    };
    for (const QString& text : texts) {
        const QList<qsizetype> ends = reference(text);
        EXPECT_EQ(graphemeCount(text), ends.size()) << text.toStdString();
        for (qsizetype limit = 1; limit <= ends.size(); ++limit)
            EXPECT_EQ(truncateGraphemes(text, limit), text.left(ends[limit - 1])) << text.toStdString() << limit;
    }
    QString longText;
    for (int i = 0; i < 500; ++i) longText += QString::fromUtf8("e\u0301");
    EXPECT_EQ(truncateGraphemes(longText, 300), longText.left(600));
}

TEST(TextOrder, CodePointsOfComposedTexts)
{
    EXPECT_LT(compareCanonical(QStringLiteral("Beta"), QStringLiteral("alpha")), 0);
    EXPECT_LT(compareCanonical(QStringLiteral("zeta"), QStringLiteral("가")), 0);
    EXPECT_LT(compareCanonical(QStringLiteral("Work"), QStringLiteral("Workday")), 0);
    EXPECT_EQ(compareCanonical(QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00e9")), 0);
    EXPECT_EQ(compareCanonical(QString::fromUtf8("\u1100\u1161"), QStringLiteral("가")), 0);
    // A supplementary character comes after the end of the basic plane, unlike UTF-16 order.
    EXPECT_LT(compareCodePoints(QString::fromUtf8("\uFF21"), QString::fromUtf8("\U0001F600")), 0);
    EXPECT_GT(compareCodePoints(QStringLiteral("b"), QStringLiteral("a")), 0);
}

// A pasted paragraph becomes one title: every kind of line break, with the blanks around it,
// is one space; blanks typed at the end stay while the user types, and go when it is stored.
TEST(Blanks, TitlesAreOneLine)
{
    const struct {
        const char* name;
        QString text;
        QString whileTyping;
        QString stored;
    } cases[] = {
        {"plain", QStringLiteral("치과 예약"), QStringLiteral("치과 예약"), QStringLiteral("치과 예약")},
        {"a typed space at the end", QStringLiteral("치과 "), QStringLiteral("치과 "), QStringLiteral("치과")},
        {"two lines", QStringLiteral("치과\n예약"), QStringLiteral("치과 예약"), QStringLiteral("치과 예약")},
        {"CRLF with blanks", QStringLiteral("치과 \r\n\t 예약"), QStringLiteral("치과 예약"), QStringLiteral("치과 예약")},
        {"blank lines", QStringLiteral("치과\n\n\n예약"), QStringLiteral("치과 예약"), QStringLiteral("치과 예약")},
        {"Unicode separators", QStringLiteral("a\u2028b\u2029c\u0085d"), QStringLiteral("a b c d"), QStringLiteral("a b c d")},
        {"breaks at both ends", QStringLiteral("\n  치과  \n"), QStringLiteral("치과"), QStringLiteral("치과")},
        {"runs of blanks inside", QStringLiteral("치과   예약"), QStringLiteral("치과   예약"), QStringLiteral("치과 예약")},
        {"no-break spaces", QStringLiteral("치과\u00A0\u00A0예약"), QStringLiteral("치과\u00A0\u00A0예약"), QStringLiteral("치과 예약")},
        {"only blanks", QStringLiteral(" \n\t "), QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutLineBreaks(c.text), c.whileTyping) << c.name;
        EXPECT_EQ(oneLine(c.text), c.stored) << c.name;
    }
}
