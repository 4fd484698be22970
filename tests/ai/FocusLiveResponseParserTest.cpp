#include "ai/FocusLiveClient.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::FocusLiveResponseParser;

namespace {

const QString blockA = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString blockB = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const QString project = QStringLiteral("16FD2706-8BAF-433B-82EB-8C7FADA847DA");

class LiveParserTest : public ::testing::Test {
protected:
    FocusLiveResult ok(const QString& body) { return parse(200, body.toUtf8(), defaults); }
    QString failure(int status, const QByteArray& body)
    {
        try {
            parse(status, body, defaults);
        } catch (const FocusLiveError& e) {
            return e.message();
        }
        ADD_FAILURE() << "status " << status << " did not fail";
        return {};
    }

    UserDefaults defaults;
};

} // namespace

TEST_F(LiveParserTest, FullAnswer_ReadsLatestAndLabelsInOrder)
{
    const auto result = ok(QStringLiteral(R"({"ok":true,"extra":{},"latest":{"summary":"보고서 작성","project_name":"리포트",
        "confidence":1.7,"ended_at":"2025-03-01T09:15:00.123Z","todo_id":"%1","x":1},
        "labels":[{"id":"%2","summary":"코드 리뷰","confidence":0.9,"project_id":"%3"},{"id":"%4","summary":" "}]})")
                               .arg(blockA, blockA, project, blockB));
    ASSERT_TRUE(result.latest);
    EXPECT_EQ(result.latest->summary, QStringLiteral("보고서 작성"));
    EXPECT_EQ(result.latest->projectName, QStringLiteral("리포트"));
    EXPECT_EQ(result.latest->confidence, 1.7);
    EXPECT_EQ(result.latest->endedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 15, 0, 123), Qt::UTC));
    EXPECT_EQ(result.latest->todoId, QUuid::fromString(blockA));
    ASSERT_EQ(result.labels.size(), 2);
    EXPECT_EQ(result.labels[0], (BlockActivityLabel{QUuid::fromString(blockA), QStringLiteral("코드 리뷰"), 0.9,
                                                    QUuid::fromString(project)}));
    EXPECT_EQ(result.labels[1], (BlockActivityLabel{QUuid::fromString(blockB), QStringLiteral(" "), 0.5, std::nullopt}));
    EXPECT_FALSE(defaults.contains(decodeFailureKey));
}

TEST_F(LiveParserTest, EndedAtForms)
{
    const std::pair<const char*, bool> cases[] = {
        {"2025-03-01T09:15:00.123Z", true},
        {"2025-03-01T09:15:00Z", true},
        {"2025-03-01T18:15:00+09:00", true},
        {"2025-03-01 09:15:00", false},
        {"2025-03-01T09:15:00", false},
    };
    for (const auto& [endedAt, read] : cases) {
        const auto result = ok(QStringLiteral(R"({"latest":{"summary":"s","ended_at":"%1"},"labels":[{"id":"%2","summary":"x"}]})")
                                   .arg(QString::fromUtf8(endedAt), blockA));
        EXPECT_EQ(result.latest.has_value(), read) << endedAt;
        EXPECT_EQ(result.labels.size(), 1) << "labels are read whatever the latest";
        if (read) {
            const int ms = QString::fromUtf8(endedAt).contains(QLatin1Char('.')) ? 123 : 0;
            EXPECT_EQ(result.latest->endedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 15), Qt::UTC).addMSecs(ms));
        }
    }
}

TEST_F(LiveParserTest, LatestDefaultsAndUnreadableTodo)
{
    const auto result = ok(QStringLiteral(R"({"latest":{"summary":"s","ended_at":"2025-03-01T09:15:00Z","todo_id":"nope","project_name":null}})"));
    ASSERT_TRUE(result.latest);
    EXPECT_EQ(result.latest->confidence, 0.5);
    EXPECT_FALSE(result.latest->todoId);
    EXPECT_FALSE(result.latest->projectName);
}

TEST_F(LiveParserTest, LabelsAreDroppedOneByOne)
{
    const auto result = ok(QStringLiteral(R"({"labels":[
        {"id":"not-a-uuid","summary":"a"},
        {"id":"%1","summary":""},
        {"id":"{%1}","summary":"braced"},
        {"id":"%1","summary":"kept","project_id":"nope"},
        {"id":"%2","summary":"lower case id"}]})").arg(blockA, blockB));
    ASSERT_EQ(result.labels.size(), 2);
    EXPECT_EQ(result.labels[0].summary, QStringLiteral("kept"));
    EXPECT_FALSE(result.labels[0].projectId);
    EXPECT_EQ(result.labels[1].id, QUuid::fromString(blockB));
}

TEST_F(LiveParserTest, SuccessfulStatusIgnoresOkAndError)
{
    EXPECT_EQ(ok(QStringLiteral(R"({"ok":true,"latest":null,"labels":[]})")), FocusLiveResult::empty());
    EXPECT_EQ(ok(QStringLiteral(R"({"ok":false,"error":"busy"})")), FocusLiveResult::empty());
    EXPECT_FALSE(defaults.contains(decodeFailureKey));
    EXPECT_EQ(parse(299, R"({"labels":[]})", defaults), FocusLiveResult::empty());
}

TEST_F(LiveParserTest, UndecodableSuccessKeepsItsPrefixForDiagnostics)
{
    const char* bodies[] = {
        R"({"latest":{"ended_at":"2025-03-01T09:15:00Z"}})",
        R"({"latest":{"summary":"s"}})",
        R"({"labels":[{"id":"x"}]})",
        R"({"labels":{}})",
        R"({"ok":"yes"})",
        R"({"latest":{"summary":"s","ended_at":"2025-03-01T09:15:00Z","confidence":"high"}})",
        R"([1,2])",
        "<html>",
    };
    for (const char* body : bodies) {
        defaults.remove(decodeFailureKey);
        EXPECT_EQ(ok(QString::fromUtf8(body)), FocusLiveResult::empty()) << body;
        EXPECT_EQ(defaults.text(decodeFailureKey), QString::fromUtf8(body)) << body;
    }
    const QByteArray ascii(500, 'x');
    EXPECT_EQ(parse(200, ascii, defaults), FocusLiveResult::empty());
    EXPECT_EQ(defaults.text(decodeFailureKey), QString(400, QLatin1Char('x')));
}

TEST(LiveDecodeFailureText, CutInsideACharacterIsReportedByLength)
{
    // 399 ASCII bytes then a three-byte character: the 400th byte falls inside it.
    QByteArray cut(399, 'a');
    cut += QStringLiteral("가나").toUtf8();
    EXPECT_EQ(decodeFailureText(cut), QStringLiteral("utf8 아님 405바이트"));
    QByteArray whole(397, 'a');
    whole += QStringLiteral("가").toUtf8();
    EXPECT_EQ(decodeFailureText(whole + "bbb"), QString(397, QLatin1Char('a')) + QStringLiteral("가"));
    EXPECT_EQ(decodeFailureText(QByteArray("\xff\xfe", 2)), QStringLiteral("utf8 아님 2바이트"));
    EXPECT_EQ(decodeFailureText(QByteArray()), QString());
}

TEST_F(LiveParserTest, FailureStatusesCarryTheEnvelopeMessage)
{
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    const QString fallback = QStringLiteral("잠시 후 다시 시도해 주세요");
    const Case cases[] = {
        {401, R"({"error":"unauthorized"})", QStringLiteral("unauthorized")},
        {500, "<html><body>Bad gateway</body></html>", fallback},
        {400, R"({"error":""})", QString()},
        {400, R"({"error":null})", fallback},
        {400, R"({"error":5})", fallback},
        {502, "", fallback},
        {199, R"({"error":"early"})", QStringLiteral("early")},
        {300, R"({"error":"moved"})", QStringLiteral("moved")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.status, c.body), c.message) << c.status << " " << c.body.constData();
    }
    EXPECT_FALSE(defaults.contains(decodeFailureKey));
}
