#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(UuidText, CanonicalIsUpperCase_ParseIsStrictAboutForm)
{
    const QUuid id = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(canonicalUuidText(id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(parseUuidText(u"0f8fad5b-d9cb-469f-a165-70867728950E"), id);
    EXPECT_EQ(parseUuidText(u"00000000-0000-0000-0000-000000000000"), QUuid());
    for (const char16_t* bad : {u"", u"x", u"{0f8fad5b-d9cb-469f-a165-70867728950e}",
                                u"0f8fad5bd9cb469fa16570867728950e", u" 0f8fad5b-d9cb-469f-a165-70867728950e",
                                u"0f8fad5b-d9cb-469f-a165-70867728950g", u"0f8fad5b_d9cb-469f-a165-70867728950e"})
        EXPECT_FALSE(parseUuidText(bad)) << QString::fromUtf16(bad).toStdString();
}
