#include "core/Color.h"
#include "core/Graphemes.h"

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
