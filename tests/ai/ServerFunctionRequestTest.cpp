#include "ai/AICommandRunner.h"
#include "ai/AIExecutorStatusMonitor.h"
#include "ai/FocusAnalyzeClient.h"
#include "ai/FocusLiveClient.h"
#include "ai/TodoCategorySuggestionClient.h"
#include "backend/BackendError.h"
#include "core/UuidText.h"

#include "FakeBackend.h"
#include "FakeSystemNotifier.h"
#include "RunSync.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::FakeBackend;
using corvel::test::FakeRequest;
using corvel::test::FakeResponse;
using corvel::test::runSync;

namespace {

class TokenRefused : public Error {
public:
    TokenRefused() : Error(QStringLiteral("로그인이 필요해요")) {}
};

class ServerFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        token = backend.issueSession(backend.addUser(QStringLiteral("me@example.com"), QStringLiteral("pw")))
                    .accessToken;
    }

    ServerFunctionClient server(bool signedIn = true)
    {
        AccessTokenProvider provider = [this, signedIn]() -> QCoro::Task<QString> {
            ++tokenRequests;
            if (!signedIn) throw TokenRefused();
            // A copy: QCoro 0.8 moves from an lvalue given to co_return.
            co_return QString(token);
        };
        return ServerFunctionClient(backend.url(), provider, &network);
    }

    // Answers every call of `function` with `response`.
    void answer(const QString& function, FakeResponse response)
    {
        backend.onFunction(function, [response](const FakeRequest&, std::optional<QUuid>) { return response; });
    }

    // Checks what every request of the AI clients shares.
    void expectShape(const FakeRequest& r, const QString& function, bool withBody)
    {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, QStringLiteral("/functions/v1/") + function);
        EXPECT_TRUE(r.rawQuery.isEmpty());
        EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toUtf8());
        EXPECT_FALSE(r.hasHeader("apikey"));
        if (withBody) {
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        } else {
            EXPECT_FALSE(r.hasHeader("Content-Type"));
            EXPECT_TRUE(r.body.isEmpty());
        }
    }

    FakeBackend backend;
    QNetworkAccessManager network;
    QString token;
    int tokenRequests = 0;
};

QJsonObject listReply(const QString& status, const QDateTime& lastSeen)
{
    return QJsonDocument::fromJson(
               QStringLiteral(R"({"enabled":true,"primaryConnectionId":"c1","connections":[
                   {"id":"c1","provider":"codex","status":"%1",
                    "ai_executors":{"name":"Mac","location":"mac","last_seen_at":"%2"}}]})")
                   .arg(status, lastSeen.toString(Qt::ISODateWithMs))
                   .toUtf8())
        .object();
}

template <typename E, typename T>
E failureOf(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task));
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another failure: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no failure";
    throw std::runtime_error("no failure");
}

} // namespace

TEST_F(ServerFunctionTest, AIAccount_SendsTheCompactBodyWithBearerOnly)
{
    answer(AIAccountClient::functionName, FakeResponse::json(200, listReply(QStringLiteral("connected"), QDateTime::currentDateTimeUtc())));
    const AIAccountClient client(server(), AIAccountCall::connectionsView());
    const AIAccountSnapshot snapshot = runSync(client.list());
    EXPECT_EQ(snapshot.connections.size(), 1);
    runSync(client.setModel(QStringLiteral("c1"), QString()));
    runSync(client.setModel(QStringLiteral("c1"), QStringLiteral("o3")));

    const auto requests = backend.requestsTo(QStringLiteral("/functions/v1/ai-account"));
    ASSERT_EQ(requests.size(), 3);
    for (const auto& r : requests) expectShape(r, QStringLiteral("ai-account"), true);
    EXPECT_EQ(requests[0].body, R"({"action":"list"})");
    EXPECT_EQ(requests[1].json().toObject(),
              (QJsonObject{{"action", "model"}, {"connectionId", "c1"}, {"model", QJsonValue::Null}}));
    EXPECT_EQ(requests[2].json().toObject().value("model"), QJsonValue("o3"));
}

TEST_F(ServerFunctionTest, AIAccount_StatusRulesOfTheFiveCallers)
{
    const QString viewText = QStringLiteral("AI 연결을 확인하지 못했어요. AI 상태를 확인하고 다시 시도해 주세요.");
    const QString sidebarText = QStringLiteral("설정을 확인하지 못했어요. 연결 상태를 확인해 주세요.");
    const QString registerText
        = QStringLiteral("컴퓨터에 AI를 등록하지 못했어요. 연결 기능 활성화 여부와 기기 등록 한도를 확인해 주세요.");
    struct Case {
        const char* name;
        AIAccountCall call;
        int status;
        std::optional<QString> refusal; // none: accepted; empty: the bad-response error
    };
    const Case cases[] = {
        {"view 204", AIAccountCall::connectionsView(), 204, std::nullopt},
        {"view 299", AIAccountCall::connectionsView(), 299, std::nullopt},
        {"view 500", AIAccountCall::connectionsView(), 500, viewText},
        {"view 401", AIAccountCall::connectionsView(), 401, viewText},
        {"sidebar 300", AIAccountCall::sidebar(), 300, sidebarText},
        {"gate 200", AIAccountCall::setupGate(), 200, std::nullopt},
        {"gate 201", AIAccountCall::setupGate(), 201, QString()},
        {"gate 204", AIAccountCall::setupGate(), 204, QString()},
        {"monitor 204", AIAccountCall::statusMonitor(), 204, std::nullopt},
        {"register 201", AIAccountCall::registerMac(), 201, registerText},
        {"register 200", AIAccountCall::registerMac(), 200, std::nullopt},
    };
    for (const auto& c : cases) {
        answer(AIAccountClient::functionName, c.status == 204 ? FakeResponse::empty(204)
                                                              : FakeResponse::json(c.status, QJsonObject{{"error", "x"}}));
        const AIAccountClient client(server(), c.call);
        try {
            const QByteArray body = runSync(client.post(QJsonObject{{"action", "select"}, {"connectionId", "c1"}}));
            EXPECT_FALSE(c.refusal) << c.name << " should be refused";
            if (c.status == 204) {
                EXPECT_TRUE(body.isEmpty()) << c.name;
            }
        } catch (const AIError& e) {
            ASSERT_TRUE(c.refusal && !c.refusal->isEmpty()) << c.name;
            EXPECT_EQ(e.description(), *c.refusal) << c.name;
            EXPECT_EQ(e.code(), 1);
        } catch (const BadServerResponseError&) {
            EXPECT_TRUE(c.refusal && c.refusal->isEmpty()) << c.name;
        }
    }
}

TEST_F(ServerFunctionTest, AIAccount_TokenFailureSendsNothingAndUnreadableRepliesFailToDecode)
{
    const AIAccountClient signedOut(server(false), AIAccountCall::connectionsView());
    failureOf<TokenRefused>(signedOut.list());
    EXPECT_TRUE(backend.requests().isEmpty());

    answer(AIAccountClient::functionName, FakeResponse::json(200, QJsonObject{{"enabled", true}}));
    failureOf<DecodingError>(AIAccountClient(server(), AIAccountCall::connectionsView()).list());

    // Every attempt: Qt sends once more when a kept-alive connection drops.
    backend.fail(FakeBackend::Failure::Disconnect, QStringLiteral("/functions/v1/ai-account"), -1);
    failureOf<NetworkError>(AIAccountClient(server(), AIAccountCall::connectionsView()).list());
}

namespace {

// Polls answer with the scripted statuses in turn, the last one for ever after.
struct CommandScript {
    QStringList statuses;
    QList<QJsonObject> bodies{};
    int polls = 0;

    FakeResponse operator()(const FakeRequest& r)
    {
        const QJsonObject body = r.json().toObject();
        bodies.append(body);
        if (body.value("action") != QJsonValue("command"))
            return FakeResponse::json(200, QJsonObject{{"id", "cmd-1"}});
        const QString status = statuses.value(polls, statuses.last());
        ++polls;
        QJsonObject reply{{"status", status}};
        if (status == QLatin1String("succeeded")) reply.insert("result", QJsonObject{{"message", "연결됐어요"}});
        return FakeResponse::json(200, reply);
    }
};

} // namespace

class CommandProtocolTest : public ServerFunctionTest {
protected:
    AICommandRunner runner()
    {
        backend.onFunction(AIAccountClient::functionName,
                           [this](const FakeRequest& r, std::optional<QUuid>) { return script(r); });
        Sleeper sleep = [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            waits.append(d);
            clock.advanceMs(d.count());
            co_return;
        };
        return AICommandRunner(AIAccountClient(server(), AIAccountCall::connectionsView()), sleep);
    }

    CommandScript script;
    QList<std::chrono::milliseconds> waits;
    ManualClock clock;
};

TEST_F(CommandProtocolTest, ImmediateSuccess_PollsOnceWithoutWaiting)
{
    script.statuses = {QStringLiteral("succeeded")};
    const auto result = runSync(runner().run(QStringLiteral("infer"), QStringLiteral("c1")));
    EXPECT_EQ(inferSuccessMessage(result), QStringLiteral("연결됐어요"));
    EXPECT_EQ(script.polls, 1);
    EXPECT_TRUE(waits.isEmpty());

    ASSERT_EQ(script.bodies.size(), 2);
    const QJsonObject start = script.bodies[0];
    EXPECT_EQ(start.value("action"), QJsonValue("infer"));
    EXPECT_EQ(start.value("connectionId"), QJsonValue("c1"));
    const QString key = start.value("requestKey").toString();
    EXPECT_TRUE(parseUuidText(key));
    EXPECT_EQ(key, key.toUpper());
    EXPECT_TRUE(start.value("userPrompt").toString().startsWith(QStringLiteral("Corvel AI 연결 테스트입니다.")));
    EXPECT_EQ(start.value("systemInstruction"),
              QJsonValue("Return only the required JSON. No tools. This is a connection test without personal data."));
    EXPECT_EQ(script.bodies[1], (QJsonObject{{"action", "command"}, {"commandId", "cmd-1"}}));
}

TEST_F(CommandProtocolTest, PendingThenSucceeded_WaitsTwoSecondsBetweenPolls)
{
    script.statuses = {QStringLiteral("queued"), QStringLiteral("running"), QStringLiteral("succeeded")};
    runSync(runner().run(QStringLiteral("logout"), QStringLiteral("c1")));
    EXPECT_EQ(script.polls, 3);
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{AICommandRunner::pollInterval, AICommandRunner::pollInterval}));
    EXPECT_FALSE(script.bodies[0].contains("userPrompt"));
}

TEST_F(CommandProtocolTest, EndingStatesFailAtOnce)
{
    for (const char* status : {"failed", "cancelled", "reconciling"}) {
        script = CommandScript{{QStringLiteral("running"), QString::fromLatin1(status)}};
        waits.clear();
        const AIError e = failureOf<AIError>(runner().run(QStringLiteral("login"), QStringLiteral("c1")));
        EXPECT_EQ(e.description(), AICommandRunner::failedText) << status;
        EXPECT_EQ(script.polls, 2) << status;
        EXPECT_EQ(waits.size(), 1) << status;
    }
}

TEST_F(CommandProtocolTest, StillPendingAfterNinetyPolls_GivesUpAfterOneMoreWait)
{
    script.statuses = {QStringLiteral("Succeeded")};
    const QDateTime start = clock.now();
    const AIError e = failureOf<AIError>(runner().run(QStringLiteral("login"), QStringLiteral("c1")));
    EXPECT_EQ(e.description(), AICommandRunner::stillPendingText);
    EXPECT_EQ(script.polls, 90);
    EXPECT_EQ(waits.size(), 90);
    EXPECT_EQ(start.secsTo(clock.now()), 180);
}

TEST_F(CommandProtocolTest, CancelledTaskStopsPolling)
{
    script.statuses = {QStringLiteral("running")};
    int checks = 0;
    failureOf<CancelledError>(runner().run(QStringLiteral("login"), QStringLiteral("c1"), [&] { return ++checks > 3; }));
    EXPECT_EQ(script.polls, 3);
}

TEST_F(CommandProtocolTest, ResultThatIsNotAnObjectStopsPolling)
{
    backend.onFunction(AIAccountClient::functionName, [](const FakeRequest& r, std::optional<QUuid>) {
        if (r.json().toObject().value("action") == QJsonValue("command"))
            return FakeResponse::json(200, QJsonObject{{"status", "succeeded"}, {"result", "ok"}});
        return FakeResponse::json(200, QJsonObject{{"id", "cmd-1"}});
    });
    const AICommandRunner runner(AIAccountClient(server(), AIAccountCall::connectionsView()),
                                 [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    failureOf<DecodingError>(runner.run(QStringLiteral("login"), QStringLiteral("c1")));
}

TEST(AICommandSuccessSteps, LoginPromptOnlyForTheExactDevicePage)
{
    using Login = AICommandResult::Login;
    auto prompt = [](std::optional<QString> url, std::optional<QString> code) {
        return loginPrompt(Login{std::move(url), std::move(code), std::nullopt});
    };
    const auto shown = prompt(codexDeviceLoginAddress, QStringLiteral("ABCD-1234"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->userCode, QStringLiteral("ABCD-1234"));
    EXPECT_EQ(shown->loginURL, QUrl(codexDeviceLoginAddress));
    EXPECT_EQ(QUrl(codexDeviceLoginAddress).path(), QStringLiteral("/codex/device"));
    EXPECT_FALSE(prompt(codexDeviceLoginAddress + QLatin1Char('/'), QStringLiteral("c")));
    EXPECT_FALSE(prompt(QString(codexDeviceLoginAddress).replace(QStringLiteral("https"), QStringLiteral("http")),
                        QStringLiteral("c")));
    EXPECT_FALSE(prompt(QStringLiteral("https://example.com/codex/device"), QStringLiteral("c")));
    EXPECT_FALSE(prompt(codexDeviceLoginAddress, std::nullopt));
    EXPECT_FALSE(loginPrompt(std::nullopt));
    EXPECT_EQ(inferSuccessMessage(Login{}), QStringLiteral("응답을 확인했어요."));
    EXPECT_EQ(inferSuccessMessage(std::nullopt), QStringLiteral("응답을 확인했어요."));
}

TEST_F(ServerFunctionTest, Monitor_AppliesAny2xxReadableReplyAndIgnoresTheRest)
{
    ManualClock clock(QDateTime::currentDateTimeUtc());
    UserDefaults defaults;
    test::FakeSystemNotifier notifier;
    AIExecutorStatusMonitor monitor(server(), defaults, &notifier, clock);

    answer(AIAccountClient::functionName, FakeResponse::json(202, listReply(QStringLiteral("connected"), clock.now())));
    runSync(monitor.refresh());
    EXPECT_EQ(monitor.state(), AIState::Ok);
    const auto requests = backend.requestsTo(QStringLiteral("/functions/v1/ai-account"));
    ASSERT_EQ(requests.size(), 1);
    expectShape(requests[0], QStringLiteral("ai-account"), true);
    EXPECT_EQ(requests[0].body, R"({"action":"list"})");

    monitor.apply(AIMonitorSnapshot{true, {}, std::nullopt});
    ASSERT_EQ(monitor.state(), AIState::NoConnection);
    const QList<FakeResponse> ignored{
        FakeResponse::json(401, listReply(QStringLiteral("connected"), clock.now())),
        FakeResponse::json(200, QJsonObject{{"enabled", true}, {"connections", QJsonArray{QJsonObject{{"id", "c1"}, {"status", "connected"}, {"ai_executors", QJsonValue::Null}}}}}),
        FakeResponse{200, "not json", {}},
    };
    for (const auto& response : ignored) {
        answer(AIAccountClient::functionName, response);
        runSync(monitor.refresh());
        EXPECT_EQ(monitor.state(), AIState::NoConnection) << response.status;
    }
    backend.fail(FakeBackend::Failure::Disconnect, {}, -1);
    runSync(monitor.refresh());
    EXPECT_EQ(monitor.state(), AIState::NoConnection);
}

TEST_F(ServerFunctionTest, Monitor_SignedOutSendsNothingAndAFailedRefreshKeepsTheEpisode)
{
    ManualClock clock(QDateTime::currentDateTimeUtc());
    UserDefaults defaults;
    AIExecutorStatusMonitor signedOut(server(false), defaults, nullptr, clock);
    runSync(signedOut.refresh());
    EXPECT_TRUE(backend.requests().isEmpty());

    AIExecutorStatusMonitor monitor(server(), defaults, nullptr, clock);
    answer(AIAccountClient::functionName,
           FakeResponse::json(200, listReply(QStringLiteral("connected"), clock.now().addSecs(-120))));
    runSync(monitor.refresh());
    const auto start = defaults.date(AIExecutorStatusMonitor::offlineEpisodeStartKey);
    ASSERT_TRUE(start);
    answer(AIAccountClient::functionName, FakeResponse::json(500, QJsonObject{}));
    clock.advance(60);
    runSync(monitor.refresh());
    EXPECT_EQ(monitor.state(), AIState::Offline);
    EXPECT_EQ(defaults.date(AIExecutorStatusMonitor::offlineEpisodeStartKey), start);
}

TEST_F(ServerFunctionTest, Monitor_StartPollsAtOnceThenRunsItsTimer)
{
    UserDefaults defaults;
    AIExecutorStatusMonitor monitor(server(), defaults, nullptr);
    answer(AIAccountClient::functionName,
           FakeResponse::json(200, listReply(QStringLiteral("connecting"), QDateTime::currentDateTimeUtc())));
    monitor.start();
    ASSERT_TRUE(test::waitUntil([&] { return monitor.isStarted(); }));
    EXPECT_EQ(monitor.state(), AIState::Reconnect);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(ServerFunctionTest, FocusLive_PostsWithoutBodyAndParsesTheAnswer)
{
    UserDefaults defaults;
    const QString block = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    answer(RemoteFocusLiveClient::functionName,
           FakeResponse::json(200, QJsonObject{{"ok", true}, {"labels", QJsonArray{QJsonObject{{"id", block}, {"summary", "문서 작성"}}}}}));
    RemoteFocusLiveClient client(server(), defaults);
    const FocusLiveResult result = runSync(client.fetchLive());
    ASSERT_EQ(result.labels.size(), 1);
    EXPECT_EQ(result.labels[0].id, QUuid::fromString(block));
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1);
    expectShape(requests[0], QStringLiteral("focus-live"), false);

    answer(RemoteFocusLiveClient::functionName, FakeResponse::json(401, QJsonObject{{"error", "unauthorized"}}));
    EXPECT_EQ(failureOf<FocusLiveError>(client.fetchLive()).message(), QStringLiteral("unauthorized"));

    answer(RemoteFocusLiveClient::functionName, FakeResponse{200, "<html>", {}});
    EXPECT_EQ(runSync(client.fetchLive()), FocusLiveResult::empty());
    EXPECT_EQ(defaults.text(FocusLiveResponseParser::decodeFailureKey), QStringLiteral("<html>"));

    backend.clearRequests();
    RemoteFocusLiveClient signedOut(server(false), defaults);
    failureOf<TokenRefused>(signedOut.fetchLive());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ServerFunctionTest, FocusAnalyze_BodyOnlyWithAModeAndEnvelopeOnFailure)
{
    answer(LiveFocusAnalyzeClient::functionName, FakeResponse{200, "not json", {}});
    LiveFocusAnalyzeClient client(server());
    runSync(client.requestAnalysis(QStringLiteral("briefing")));
    runSync(client.requestAnalysis(std::nullopt));
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 2);
    expectShape(requests[0], QStringLiteral("focus-analyze"), true);
    EXPECT_EQ(requests[0].json().toObject(), (QJsonObject{{"mode", "briefing"}}));
    expectShape(requests[1], QStringLiteral("focus-analyze"), false);

    answer(LiveFocusAnalyzeClient::functionName, FakeResponse::json(500, QJsonObject{{"error", "분석 실패"}}));
    EXPECT_EQ(failureOf<FocusAnalyzeError>(client.requestAnalysis(QStringLiteral("briefing"))),
              FocusAnalyzeError(QStringLiteral("분석 실패")));

    backend.clearRequests();
    failureOf<TokenRefused>(LiveFocusAnalyzeClient(server(false)).requestAnalysis(QStringLiteral("briefing")));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ServerFunctionTest, Categories_RequestAndAnswerRules)
{
    const QUuid id = QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    const QList<TodoAutoCategorizer::Item> items{{id, QStringLiteral("보고서"), std::nullopt}};
    const QStringList names{QStringLiteral("업무")};
    const QString modelText = QStringLiteral("[{\"id\":\"%1\",\"category\":\"업무\"}]").arg(canonicalUuidText(id));
    answer(LiveTodoCategorySuggestionClient::functionName,
           FakeResponse::json(200, QJsonObject{{"candidates", QJsonArray{QJsonObject{{"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", modelText.left(10)}}, QJsonObject{{"text", modelText.mid(10)}}}}}}}}}}));
    LiveTodoCategorySuggestionClient client(server());
    EXPECT_EQ(runSync(client.suggestCategories(items, names)), (TodoAutoCategorizer::Assignments{{id, QStringLiteral("업무")}}));

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1);
    expectShape(requests[0], QStringLiteral("ai-proxy"), true);
    const QJsonObject body = requests[0].json().toObject();
    EXPECT_EQ(body.keys(), (QStringList{"systemInstruction", "userPrompt"}));
    EXPECT_EQ(body.value("systemInstruction").toString(), TodoAutoCategorizer::systemInstruction);
    EXPECT_EQ(body.value("userPrompt").toString(), TodoAutoCategorizer::userPrompt(items, names));

    answer(LiveTodoCategorySuggestionClient::functionName, FakeResponse::json(500, QJsonObject{{"error", "quota"}}));
    failureOf<BadServerResponseError>(client.suggestCategories(items, names));
    answer(LiveTodoCategorySuggestionClient::functionName, FakeResponse::json(200, QJsonObject{{"usage", 1}}));
    EXPECT_TRUE(runSync(client.suggestCategories(items, names)).isEmpty());
    answer(LiveTodoCategorySuggestionClient::functionName, FakeResponse::json(200, QJsonArray{}));
    failureOf<DecodingError>(client.suggestCategories(items, names));

    backend.clearRequests();
    tokenRequests = 0;
    EXPECT_TRUE(runSync(client.suggestCategories({}, names)).isEmpty());
    EXPECT_TRUE(runSync(client.suggestCategories(items, {})).isEmpty());
    EXPECT_EQ(tokenRequests, 0);
    EXPECT_TRUE(backend.requests().isEmpty());
}
