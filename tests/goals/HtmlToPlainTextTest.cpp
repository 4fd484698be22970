#include "goals/HtmlToPlainText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(HtmlToPlainText, EdgeCases)
{
    struct Case {
        QString html;
        std::optional<QString> text;
    } cases[] = {
        {QStringLiteral("<p>첫째</p><p>둘째</p>"), QStringLiteral("첫째\n둘째")},
        {QStringLiteral("위<br><br/><BR>아래"), QStringLiteral("위\n\n아래")},
        {QStringLiteral("앞<script>if (a < b) { x = '<p>'; }</script>뒤"), QStringLiteral("앞뒤")},
        {QStringLiteral("<style>p { color: red }"), std::nullopt},
        {QStringLiteral("글<style>p { color: red }"), QStringLiteral("글")},
        {QStringLiteral("&lt;b&gt;굵게&lt;/b&gt;"), QStringLiteral("굵게")},
        {QStringLiteral("&lt; 3"), QStringLiteral("< 3")},
        {QStringLiteral("&AMP; &#44032; &#xAC00; &#XAC00;"), QStringLiteral("& 가 가 가")},
        {QStringLiteral("&#xD800; &#1114112; &#+65; &#-0; &#-1;"), QStringLiteral("&#xD800; &#1114112; A \u0000 &#-1;")},
        {QStringLiteral("AT&T"), QStringLiteral("AT&T")},
        {QStringLiteral("&T"), QStringLiteral("&T")},
        {QStringLiteral("&abcdefghij; &abcdefghi;"), QStringLiteral("&abcdefghij; &abcdefghi;")},
        {QStringLiteral("&hellip;&mdash;&lsquo;&rdquo;"), QStringLiteral("\u2026\u2014'\u201D")},
        {QStringLiteral("끝&nbsp;"), QStringLiteral("끝")},
        {QStringLiteral("a&nbsp;b"), QStringLiteral("a b")},
        {QStringLiteral("하나\r\n둘\r셋"), QStringLiteral("하나\n둘\n셋")},
        {QStringLiteral("lone\rCR"), QStringLiteral("lone\nCR")},
        {QStringLiteral("<DIV>a</DIV><h7>b</h7>c"), QStringLiteral("a\nbc")},
        {QStringLiteral("a<!-- note -->b"), QStringLiteral("ab")},
        {QStringLiteral("a<!-- x > y -->b"), QStringLiteral("a y -->b")},
        {QStringLiteral("<p></p><div><br></div>"), std::nullopt},
        {QStringLiteral("\n\n  <p> 들여 쓴 줄\t</p>\n\n\n마지막  \n\n"), QStringLiteral("들여 쓴 줄\n\n마지막")},
        {QStringLiteral("a < b > c"), QStringLiteral("a < b > c")},
        {QStringLiteral("x <1 y"), QStringLiteral("x <1 y")},
        {QStringLiteral("<a href=\"x>y\">link</a>"), QStringLiteral("y\">link")},
        {QStringLiteral("<\u0301p>결합</p>"), QStringLiteral("<\u0301p>결합")},
        {QStringLiteral("&\u0301amp; &amp\u0301;"), QStringLiteral("&\u0301amp; &amp\u0301;")},
        {QStringLiteral("<"), QStringLiteral("<")},
        {QStringLiteral("</"), QStringLiteral("</")},
        {QStringLiteral(""), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlToPlainText(c.html), c.text) << c.html.toStdString();
}

TEST(HtmlToPlainText, StepsOnTheirOwn)
{
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("nbsp")), QString(QChar(0x00A0)));
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("#x27")), QStringLiteral("'"));
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("#x1F600")), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("#4294967296")), std::nullopt);
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("#")), std::nullopt);
    EXPECT_EQ(decodeHTMLEntity(QStringLiteral("copy")), std::nullopt);

    const QStringList text = graphemeClusters(QStringLiteral("<Td class=a>x"));
    const auto tag = parseHTMLTag(text, 0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->name, QStringLiteral("td"));
    EXPECT_FALSE(tag->closing);
    EXPECT_EQ(tag->end, 11);
    EXPECT_EQ(findTagEnd(graphemeClusters(QStringLiteral("a<b>")), 0), std::nullopt);
    EXPECT_EQ(skipPastClosingTag(graphemeClusters(QStringLiteral("x</b></script>y")), QStringLiteral("script"), 0), 14);
    EXPECT_EQ(htmlBlockTags().size(), 18);
    EXPECT_EQ(htmlEntityTable().size(), 16);

    // Whatever the markup, the converter ends: long runs of unfinished tags and references.
    QString hostile;
    for (int i = 0; i < 2000; ++i) hostile += QStringLiteral("<p<&amp;&#x<script");
    EXPECT_TRUE(htmlToPlainText(hostile).has_value());
}
