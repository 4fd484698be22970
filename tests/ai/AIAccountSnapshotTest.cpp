#include "ai/AIAccountSnapshot.h"
#include "backend/JsonRowReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

std::optional<AIAccountSnapshot> decode(const char* json)
{
    const auto object = parseJsonObject(QByteArray(json));
    if (!object) return std::nullopt;
    return AIAccountSnapshot::fromJson(*object);
}

// One connection spliced into an otherwise valid list reply.
std::optional<AIAccountSnapshot> withConnection(const QString& connection)
{
    const QString json = QStringLiteral(R"({"enabled":true,"primaryConnectionId":"c1","connections":[%1]})").arg(connection);
    return decode(json.toUtf8().constData());
}

const char* fullReply = R"({
  "enabled": true,
  "primaryConnectionId": "c1",
  "unknown": [1, 2],
  "connections": [{
    "id": "c1", "provider": "codex", "status": "connected",
    "billing_mode": "subscription", "account_label": "me@example.com",
    "ai_executors": {"name": "내 Mac", "location": "mac", "last_seen_at": "2026-01-01T00:00:00Z", "revoked_at": null},
    "selected_model": "gpt-5-codex",
    "telemetry": {
      "models": [{"id": "gpt-5-codex", "name": "GPT-5 Codex"}],
      "usage": {"observedAt": "2026-01-01T00:00:00.123Z",
                "windows": [{"id": "codex:primary", "label": "codex", "usedPercent": 26.5,
                             "windowMinutes": 300, "resetsAt": 1767229200.5}]}
    },
    "telemetry_at": "2026-01-01T00:00:01Z"
  }]
})";

} // namespace

TEST(AIAccountSnapshot, FullReply_DecodesEveryMemberWithItsMixedKeyStyle)
{
    const auto snapshot = decode(fullReply);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->enabled);
    EXPECT_EQ(snapshot->primaryConnectionId, QStringLiteral("c1"));
    ASSERT_EQ(snapshot->connections.size(), 1);
    const auto& c = snapshot->connections.first();
    EXPECT_EQ(c.billingMode, QStringLiteral("subscription"));
    EXPECT_EQ(c.executor, (AIExecutorInfo{QStringLiteral("내 Mac"), QStringLiteral("mac"),
                                          QStringLiteral("2026-01-01T00:00:00Z"), std::nullopt}));
    ASSERT_TRUE(c.telemetry && c.telemetry->usage);
    const auto& w = c.telemetry->usage->windows.first();
    EXPECT_EQ(w.usedPercent, 26.5);
    EXPECT_EQ(w.windowMinutes, 300.0);
    EXPECT_EQ(w.resetsAt, 1767229200.5);
    EXPECT_EQ(c.selectedModelLabel(), QStringLiteral("GPT-5 Codex"));
    EXPECT_EQ(c.providerDisplayName(), QStringLiteral("Codex"));
}

TEST(AIAccountSnapshot, ConnectionDecodingTable)
{
    const QString executor = QStringLiteral(R"("ai_executors":{"name":"cloud","location":"cloud"})");
    const QString base = QStringLiteral(R"("id":"c1","provider":"claude","status":"connected")");
    struct Case {
        const char* name;
        QString connection;
        bool decodes;
    };
    const Case cases[] = {
        {"minimal", QStringLiteral("{%1,%2}").arg(base, executor), true},
        {"optional members null", QStringLiteral(R"({%1,%2,"telemetry":null,"selected_model":null,"billing_mode":null,"account_label":null,"telemetry_at":null})").arg(base, executor), true},
        {"executor missing", QStringLiteral("{%1}").arg(base), false},
        {"executor null", QStringLiteral(R"({%1,"ai_executors":null})").arg(base), false},
        {"executor without location", QStringLiteral(R"({%1,"ai_executors":{"name":"x"}})").arg(base), false},
        {"status of wrong type", QStringLiteral(R"({"id":"c1","provider":"claude","status":1,%1})").arg(executor), false},
        {"optional text of wrong type", QStringLiteral(R"({%1,%2,"billing_mode":5})").arg(base, executor), false},
        {"telemetry usage null", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":null}})").arg(base, executor), true},
        {"telemetry without models", QStringLiteral(R"({%1,%2,"telemetry":{"usage":null}})").arg(base, executor), false},
        {"telemetry models null", QStringLiteral(R"({%1,%2,"telemetry":{"models":null}})").arg(base, executor), false},
        {"usage without observedAt", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":{"windows":[]}}})").arg(base, executor), false},
        {"usage without windows", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":{"observedAt":"x"}}})").arg(base, executor), false},
        {"window without usedPercent", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":{"observedAt":"x","windows":[{"id":"a","label":"b"}]}}})").arg(base, executor), false},
        {"usedPercent as text", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":{"observedAt":"x","windows":[{"id":"a","label":"b","usedPercent":"5"}]}}})").arg(base, executor), false},
        {"whole numbers for floating members", QStringLiteral(R"({%1,%2,"telemetry":{"models":[],"usage":{"observedAt":"x","windows":[{"id":"a","label":"b","usedPercent":150,"windowMinutes":null,"resetsAt":17}]}}})").arg(base, executor), true},
        {"model without name", QStringLiteral(R"({%1,%2,"telemetry":{"models":[{"id":"m"}]}})").arg(base, executor), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withConnection(c.connection).has_value(), c.decodes) << c.name;
    }
}

TEST(AIAccountSnapshot, OneBadConnectionFailsTheWholeList)
{
    EXPECT_FALSE(decode(R"({"enabled":true,"connections":[
        {"id":"a","provider":"codex","status":"connected","ai_executors":{"name":"n","location":"cloud"}},
        {"id":"b","provider":"codex","status":"connected"}]})"));
}

TEST(AIAccountSnapshot, TopLevelRules)
{
    EXPECT_TRUE(decode(R"({"enabled":false,"connections":[]})"));
    EXPECT_FALSE(decode(R"({"connections":[]})"));
    EXPECT_FALSE(decode(R"({"enabled":true})"));
    EXPECT_FALSE(decode(R"({"enabled":"true","connections":[]})"));
    // Only the camelCase spelling names the primary connection.
    const auto snake = decode(R"({"enabled":true,"connections":[],"primary_connection_id":"c1"})");
    ASSERT_TRUE(snake);
    EXPECT_FALSE(snake->primaryConnectionId);
}

TEST(AICommandResult, DecodingRules)
{
    auto decodeResult = [](const char* json) {
        return AICommandResult::fromJson(*parseJsonObject(QByteArray(json)));
    };
    const auto withExtras = decodeResult(
        R"({"status":"succeeded","error_code":null,"result":{"message":"연결됐어요","suggestedTodos":[]}})");
    ASSERT_TRUE(withExtras);
    ASSERT_TRUE(withExtras->result);
    EXPECT_EQ(withExtras->result->message, QStringLiteral("연결됐어요"));
    EXPECT_FALSE(decodeResult(R"({"status":"succeeded","result":"done"})"));
    EXPECT_FALSE(decodeResult(R"({"result":{}})"));
    EXPECT_TRUE(decodeResult(R"({"status":"pending","result":null})"));
    EXPECT_FALSE(AICommandResponse::fromJson(*parseJsonObject(R"({"id":7})")));
}

TEST(AIConnectionInfo, SelectedModelLabel_FallsBackToTheIdThenTheDefault)
{
    AIConnectionInfo c;
    EXPECT_EQ(c.selectedModelLabel(), QStringLiteral("기본 모델"));
    c.selectedModel = QStringLiteral("o3");
    EXPECT_EQ(c.selectedModelLabel(), QStringLiteral("o3"));
    c.telemetry = AITelemetry{{{QStringLiteral("o4"), QStringLiteral("O4")}}, std::nullopt};
    EXPECT_EQ(c.selectedModelLabel(), QStringLiteral("o3"));
    c.telemetry->models.append({QStringLiteral("o3"), QStringLiteral("O3 모델")});
    EXPECT_EQ(c.selectedModelLabel(), QStringLiteral("O3 모델"));
}
