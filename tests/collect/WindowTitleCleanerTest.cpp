#include "collect/WindowTitleCleaner.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(WindowTitleCleaner, Table)
{
    struct Case {
        QString titles;
        QString app;
        std::optional<QString> expected;
    } cases[] = {
        {"GitHub - Google Chrome", "Google Chrome", "GitHub"},
        {"Inbox - Mail - Google Chrome - Work", "Google Chrome", "Inbox - Mail"},
        {"A \u2013 B \u2014 Safari", "Safari", "A - B"},
        {"A \u2013 B \u2014 C", "Safari", "A \u2013 B \u2014 C"},
        {"  Safari ", "Safari", std::nullopt},
        {"Xcode", "Xcode", std::nullopt},
        {"xcode", "Xcode", "xcode"},
        {"Docs - Arc", "Arc", "Docs"},
        {"Arcade - Game", "Arc", "Arcade - Game"},
        {"A-B", "Finder", "A-B"},
        {"", "Finder", std::nullopt},
        {" - Chrome", "Chrome", "- Chrome"}, // trimmed first, so no separator is left
        {"A - Safari | B - Safari | A - Safari", "Safari", "A | B"},
        {"Safari | Xcode", "Xcode", std::nullopt},
        {"Notes | Xcode", "Xcode", "Notes"},
        {"Xcode |  | Chrome", "Xcode", std::nullopt},
        {"문서 - Whale | 문서", "Whale", "문서"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanWindowTitles(c.titles, c.app), c.expected) << c.titles.toStdString();
    EXPECT_EQ(splitTitle(" a -  - b \u2013 c ", titleSeparators()), (QStringList{"a", "b", "c"}));
}
