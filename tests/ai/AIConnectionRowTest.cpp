#include "ai/AIConnectionsModel.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

AIConnectionInfo rowConnection(QString provider, QString status, QString location,
                               std::optional<QString> billing = QStringLiteral("subscription"))
{
    AIConnectionInfo c;
    c.id = QStringLiteral("c1");
    c.provider = std::move(provider);
    c.status = std::move(status);
    c.billingMode = std::move(billing);
    c.executor.name = QStringLiteral("MacBook");
    c.executor.location = std::move(location);
    return c;
}

struct Control {
    QString title;
    QString action; // empty: a text
    bool enabled;
};

QList<Control> controlsOf(const AIConnectionRow& row)
{
    QList<Control> out;
    for (const auto& c : row.controls)
        out.append({c.title, c.kind == AIConnectionControl::Kind::Button ? c.action : QString(),
                    c.kind == AIConnectionControl::Kind::Button && c.enabled});
    return out;
}

bool operator==(const Control& a, const Control& b)
{
    return a.title == b.title && a.action == b.action && a.enabled == b.enabled;
}

void PrintTo(const Control& c, std::ostream* os)
{
    *os << c.title.toStdString() << "/" << c.action.toStdString() << "/" << (c.enabled ? "on" : "off");
}

const std::optional<QString> primary = QStringLiteral("c1");
const std::optional<QString> noPrimary;

} // namespace

TEST(AIConnectionRow, Controls_FollowStatusProviderLocationAndBusy)
{
    const struct {
        const char* name;
        AIConnectionInfo connection;
        std::optional<QString> primaryId;
        bool busy;
        QList<Control> controls;
    } cases[] = {
        {"connected primary: in use, nothing to choose", rowConnection("codex", "connected", "cloud"), primary, false,
         {{"연결 해제", "logout", true}, {"응답 테스트", "infer", true}}},
        {"connected, not primary: no test", rowConnection("codex", "connected", "cloud"), noPrimary, false,
         {{"이 AI 사용", "select", true}, {"연결 해제", "logout", true}}},
        {"connected, billed by API", rowConnection("claude", "connected", "mac", QStringLiteral("api")), noPrimary, false,
         {{"이 AI 사용", "select", false}, {"연결 해제", "logout", true}}},
        {"connected, billing absent", rowConnection("claude", "connected", "mac", std::nullopt), noPrimary, false,
         {{"이 AI 사용", "select", false}, {"연결 해제", "logout", true}}},
        {"connecting", rowConnection("codex", "connecting", "cloud"), noPrimary, false,
         {{"인증 대기 중", "", false}, {"취소", "cancel_login", true}}},
        {"disconnecting", rowConnection("codex", "disconnecting", "cloud"), noPrimary, false,
         {{"연결 해제 중", "", false}, {"취소", "cancel_login", true}}},
        {"claude in the cloud cannot log in", rowConnection("claude", "disconnected", "cloud"), noPrimary, false,
         {{"준비 중", "login", false}}},
        {"codex in the cloud logs in", rowConnection("codex", "disconnected", "cloud"), noPrimary, false,
         {{"연결하기", "login", true}}},
        {"claude on a Mac logs in", rowConnection("claude", "failed", "mac"), noPrimary, false, {{"연결하기", "login", true}}},
        {"busy disables every button", rowConnection("codex", "connected", "cloud"), primary, true,
         {{"연결 해제", "logout", false}, {"응답 테스트", "infer", false}}},
        {"busy, not primary", rowConnection("codex", "connected", "cloud"), noPrimary, true,
         {{"이 AI 사용", "select", false}, {"연결 해제", "logout", false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controlsOf(AIConnectionRow::make(c.connection, c.primaryId, c.busy)), c.controls) << c.name;
}

TEST(AIConnectionRow, Lines_NameExecutorBillingAndClaudeNote)
{
    auto api = rowConnection("claude", "disconnected", "cloud", std::nullopt);
    api.accountLabel = QStringLiteral("me@example.com");
    const auto row = AIConnectionRow::make(api, noPrimary, false);
    EXPECT_EQ(row.providerName, QStringLiteral("Claude"));
    EXPECT_TRUE(row.servedByCloud);
    EXPECT_EQ(row.executorLine, QStringLiteral("MacBook · 모든 기기에서 사용"));
    EXPECT_EQ(row.accountLine, QStringLiteral("me@example.com · API 과금"));
    EXPECT_EQ(row.claudeNote, QStringLiteral("공식 Claude Code에서 로그인해야 해요. 모바일 직접 연결은 준비 중이에요."));

    auto mine = rowConnection("codex", "connected", "mac");
    mine.accountLabel = QStringLiteral("me");
    const auto codexRow = AIConnectionRow::make(mine, noPrimary, false);
    EXPECT_EQ(codexRow.executorLine, QStringLiteral("MacBook · 컴퓨터 실행 중 사용"));
    EXPECT_EQ(codexRow.accountLine, QStringLiteral("me · 내 구독"));
    EXPECT_TRUE(codexRow.claudeNote.isEmpty());
    EXPECT_FALSE(codexRow.isPrimary);
    EXPECT_FALSE(codexRow.showsModelPicker);
}

TEST(AIConnectionRow, ModelPicker_OnlyTelemetryModelsAndTheDefault)
{
    auto c = rowConnection("codex", "connected", "cloud");
    AITelemetry telemetry;
    telemetry.models = {{QStringLiteral("gpt-5"), QStringLiteral("GPT-5")}, {QStringLiteral("gpt-5-mini"), QStringLiteral("Mini")}};
    c.telemetry = telemetry;

    auto row = AIConnectionRow::make(c, primary, false);
    ASSERT_TRUE(row.showsModelPicker);
    EXPECT_EQ(row.modelOptions, (QList<AIModelOption>{{"기본 모델", ""}, {"GPT-5", "gpt-5"}, {"Mini", "gpt-5-mini"}}));
    EXPECT_EQ(row.selectedModelIndex, 0);

    c.selectedModel = QStringLiteral("gpt-5-mini");
    EXPECT_EQ(AIConnectionRow::make(c, primary, false).selectedModelIndex, 2);

    // A chosen model the telemetry does not offer gets no entry of its own here.
    c.selectedModel = QStringLiteral("o3");
    row = AIConnectionRow::make(c, primary, false);
    EXPECT_EQ(row.modelOptions.size(), 3);
    EXPECT_EQ(row.selectedModelIndex, -1);

    c.telemetry.reset();
    EXPECT_EQ(AIConnectionRow::make(c, primary, true).modelOptions, (QList<AIModelOption>{{"기본 모델", ""}}));
    EXPECT_FALSE(AIConnectionRow::make(c, primary, true).modelPickerEnabled);
}
