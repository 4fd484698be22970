#include "widget/exchange/WidgetDeepLink.h"

#include <QString>

#include <gtest/gtest.h>

using namespace corvel;

TEST(WidgetDeepLink, FromText_SchemeAndHostMustMatchExactly)
{
    struct Case {
        const char16_t* text;
        std::optional<WidgetDeepLink::Page> page;
    };
    const Case cases[] = {
        {u"corvelfocus://plan", WidgetDeepLink::plan},
        {u"corvelfocus://today", WidgetDeepLink::today},
        {u"corvelfocus://today/anything?x=1#frag", WidgetDeepLink::today},
        {u"corvelfocus://plan?from=widget", WidgetDeepLink::plan},
        {u"corvelfocus://plan/", WidgetDeepLink::plan},
        {u"corvelfocus://plan#x", WidgetDeepLink::plan},
        // case variants: QUrl would lower-case these and accept them
        {u"CorvelFocus://plan", std::nullopt},
        {u"CORVELFOCUS://today", std::nullopt},
        {u"corvelfocus://Plan", std::nullopt},
        {u"corvelfocus://TODAY", std::nullopt},
        // other hosts, no host, other schemes
        {u"corvelfocus://add", std::nullopt},
        {u"corvelfocus://", std::nullopt},
        {u"corvelfocus:plan", std::nullopt},
        {u"corvelfocus:///plan", std::nullopt},
        {u"corvelfocus://planner", std::nullopt},
        {u"corvelfocus://pla%6E", std::nullopt},
        {u"corvel://plan", std::nullopt},
        {u"https://plan", std::nullopt},
        {u"plan", std::nullopt},
        {u"", std::nullopt},
        {u" corvelfocus://plan", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto link = WidgetDeepLink::fromText(c.text);
        const std::string shown = QString::fromUtf16(c.text).toStdString();
        ASSERT_EQ(link.has_value(), c.page.has_value()) << shown;
        if (link) {
            EXPECT_EQ(link->page, *c.page) << shown;
        }
    }
}
