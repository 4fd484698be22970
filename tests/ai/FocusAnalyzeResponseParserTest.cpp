#include "ai/FocusAnalyzeClient.h"

#include <gtest/gtest.h>

using namespace corvel;

TEST(FocusAnalyzeResponseParser, ValidateTable)
{
    const QString fallback = QStringLiteral("잠시 후 다시 시도해 주세요");
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {200, "", std::nullopt},
        {204, "not json", std::nullopt},
        {299, R"({"error":"ignored"})", std::nullopt},
        {199, R"({"error":"too early"})", QStringLiteral("too early")},
        {300, "", fallback},
        {500, R"({"error":"분석 실패"})", QStringLiteral("분석 실패")},
        {401, R"({"message":"no"})", fallback},
        {400, R"({"error":null})", fallback},
        {400, R"({"error":42})", fallback},
        {400, R"({"error":""})", QString()},
        {502, "", fallback},
        {500, "[]", fallback},
    };
    for (const auto& c : cases) {
        try {
            FocusAnalyzeResponseParser::validate(c.status, c.body);
            EXPECT_FALSE(c.failure) << c.status << " should fail";
        } catch (const FocusAnalyzeError& e) {
            ASSERT_TRUE(c.failure) << c.status << " should succeed";
            EXPECT_EQ(e, FocusAnalyzeError(*c.failure)) << c.status;
        }
    }
}
