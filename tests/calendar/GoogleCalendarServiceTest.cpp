#include "CalendarRig.h"

#include "core/UuidText.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

using Kind = GoogleCalendarStatus::Kind;

const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");

TEST(GooglePkce, ChallengeOfTheStandardsExample)
{
    EXPECT_EQ(GoogleCalendarService::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(GooglePkce, VerifierDrawsBytesAboveTheLastFullRoundAgain)
{
    // 198 and 255 would favour the first letters: they are skipped, not folded.
    QList<int> script { 198, 0, 255, 65, 197, 66 };
    int next = 0;
    const QString verifier = GoogleCalendarService::makeCodeVerifier([&] {
        const int value = next < script.size() ? script[next] : 1;
        ++next;
        return quint8(value);
    });
    ASSERT_EQ(verifier.size(), 64);
    EXPECT_EQ(verifier.left(5), QStringLiteral("A~~AB"));
    EXPECT_EQ(next, 66);
}

TEST(GooglePkce, SystemVerifiersUseTheAlphabetAndChallengesAreUrlSafe)
{
    GoogleCalendarService::RandomByteSource system = [] { return quint8(QRandomGenerator::system()->generate()); };
    for (int i = 0; i < 20; ++i) {
        const QString verifier = GoogleCalendarService::makeCodeVerifier(system);
        ASSERT_EQ(verifier.size(), 64);
        for (QChar c : verifier)
            ASSERT_TRUE(alphabet.contains(c)) << verifier.toStdString();
        const QString challenge = GoogleCalendarService::codeChallenge(verifier);
        EXPECT_EQ(challenge.size(), 43);
        EXPECT_FALSE(challenge.contains(u'+') || challenge.contains(u'/') || challenge.contains(u'='));
    }
}

TEST(GooglePkce, AuthorizationAddressHasTheNineItemsInOrder)
{
    const auto url = GoogleCalendarService::authorizationURL(QStringLiteral("id+1"), QStringLiteral("chal"),
                                                             GoogleCalendarService::stateText(QStringLiteral("n-_1")));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), u"https");
    EXPECT_EQ(url->host(), u"accounts.google.com");
    EXPECT_EQ(url->path(), u"/o/oauth2/v2/auth");
    const auto items = QUrlQuery(*url).queryItems(QUrl::FullyDecoded);
    const QList<QPair<QString, QString>> expected {
        { "client_id", "id+1" },
        { "redirect_uri", GoogleCalendarService::redirectURI },
        { "response_type", "code" },
        { "scope", "https://www.googleapis.com/auth/calendar https://www.googleapis.com/auth/calendar.events "
                   "https://www.googleapis.com/auth/userinfo.email" },
        { "access_type", "offline" },
        { "prompt", "consent" },
        { "code_challenge", "chal" },
        { "code_challenge_method", "S256" },
        { "state", R"({"mobile":true,"callbackUrl":"corvel://google-auth-callback","nonce":"n-_1"})" },
    };
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(GoogleCalendarService::redirectURI.startsWith(u"https://"));
    EXPECT_TRUE(GoogleCalendarService::redirectURI.endsWith(u"/google-callback"));
    const QByteArray encoded = url->toEncoded();
    // Blanks as %20 and a "+" of a value kept as data, never read back as a blank.
    EXPECT_TRUE(encoded.contains("calendar%20https")) << encoded.constData();
    EXPECT_TRUE(encoded.contains("client_id=id%2B1")) << encoded.constData();
}

TEST(GoogleCalendarColor, SixHexDigitsWithOrWithoutHash)
{
    const std::array<double, 3> blue { 26 / 255.0, 115 / 255.0, 232 / 255.0 };
    EXPECT_EQ(calendarColorRGB(QStringLiteral("#1A73E8")), blue);
    EXPECT_EQ(calendarColorRGB(QStringLiteral("1a73e8")), blue);
    for (const char* bad : { "#1A73E", "#1A73E8F", "#GGGGGG", "", "##1A73E8" })
        EXPECT_FALSE(calendarColorRGB(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(calendarColorRGB(std::nullopt));
}

TEST(GoogleCalendarChoice, RequiredMembersAndOptionalColour)
{
    EXPECT_TRUE(CalendarChoice::fromJson(QJsonObject { { "id", "a" }, { "summary", "A" }, { "primary", true },
                                                       { "enabled", false }, { "backgroundColor", QJsonValue() } }));
    EXPECT_FALSE(CalendarChoice::fromJson(QJsonObject { { "id", "a" }, { "primary", true }, { "enabled", false } }));
    EXPECT_FALSE(CalendarChoice::fromJson(QJsonObject { { "id", "a" }, { "summary", "A" }, { "primary", "yes" },
                                                        { "enabled", false } }));
}

class GoogleCalendarServiceTest : public CalendarTest {
};

TEST_F(GoogleCalendarServiceTest, ConnectOpensTheBrowserAndTheCallbackConnects)
{
    calendarFunction->calendars = { calendar("me", true, true), calendar("work", false, false) };
    runSync(service->connect());
    EXPECT_EQ(calendarFunction->actions(), QStringList { "config" });
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(service->status().kind, Kind::Connecting);
    EXPECT_EQ(service->notice(), QStringLiteral("브라우저에서 구글 로그인을 마치면 여기로 돌아와요."));
    const QString challenge = QUrlQuery(browser.opened[0]).queryItemValue("code_challenge");

    // A second press while the browser is open starts nothing.
    runSync(service->connect());
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(calendarFunction->actions().size(), 1);

    runSync(service->handleCallback(googleSignInAnswer(browser.opened[0], "code=good-code&error=ignored")));
    EXPECT_EQ(calendarFunction->actions(), (QStringList { "config", "exchange", "calendars" }));
    const QJsonObject exchange = calendarFunction->bodies()[1];
    EXPECT_EQ(exchange.keys(), (QStringList { "action", "code", "codeVerifier" }));
    EXPECT_EQ(GoogleCalendarService::codeChallenge(exchange["codeVerifier"].toString()), challenge);
    EXPECT_EQ(service->status(), GoogleCalendarStatus::connected(calendarFunction->email, 1));
    EXPECT_EQ(service->notice(), QStringLiteral("구글 캘린더를 연결했어요. 폰에서도 바로 같이 보여요."));
    EXPECT_EQ(service->calendars().size(), 2);
    EXPECT_FALSE(service->hasPendingSignIn());

    // The function's requests carry the bearer token and nothing of the anonymous key.
    for (const auto& request : backend.requestsTo("/functions/v1/google-oauth")) {
        EXPECT_FALSE(request.hasHeader("apikey"));
        EXPECT_TRUE(request.header("Authorization").startsWith("Bearer "));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

TEST_F(GoogleCalendarServiceTest, ConnectThatCannotStartEndsDisconnected)
{
    calendarFunction->failing.insert("config");
    runSync(service->connect());
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(service->status().kind, Kind::Disconnected);
    EXPECT_EQ(service->notice(), QStringLiteral("연결을 시작하지 못했어요. 잠시 후 다시 시도해 주세요."));
    EXPECT_FALSE(service->hasPendingSignIn());

    // Not signed in to the backend: nothing is sent at all.
    runSync(sync->signOut());
    backend.clearRequests();
    runSync(service->connect());
    EXPECT_TRUE(backend.requestsTo("/functions").isEmpty());
    EXPECT_EQ(service->status().kind, Kind::Disconnected);
}

TEST_F(GoogleCalendarServiceTest, CallbacksWithoutAUsableCode)
{
    struct Case {
        const char* url;
        Kind status;
        const char* notice;
    };
    const Case cases[] = {
        { "error=access_denied", Kind::Disconnected, "구글 로그인이 취소됐어요." },
        { "", Kind::Disconnected, "연결을 이어가지 못했어요. [연결하기]를 다시 눌러 주세요." },
        // Only the first "code" counts, and an empty code is none.
        { "code=&code=good-code", Kind::Disconnected, "연결을 이어가지 못했어요. [연결하기]를 다시 눌러 주세요." },
    };
    for (const auto& c : cases) {
        runSync(service->refreshStatus());
        runSync(service->connect());
        ASSERT_EQ(service->status().kind, Kind::Connecting);
        runSync(service->handleCallback(googleSignInAnswer(browser.opened.last(), QString::fromUtf8(c.url))));
        EXPECT_EQ(service->status().kind, c.status) << c.url;
        EXPECT_EQ(service->notice(), QString::fromUtf8(c.notice)) << c.url;
        EXPECT_FALSE(calendarFunction->actions().contains("exchange")) << c.url;
        // The sign-in in the browser can still finish.
        EXPECT_TRUE(service->hasPendingSignIn()) << c.url;
    }
    // Another program's "?error=x" does not spoil the real answer that follows.
    runSync(service->handleCallback(googleSignInAnswer(browser.opened.last(), "code=good-code")));
    EXPECT_EQ(service->status().kind, Kind::Connected);
}

TEST_F(GoogleCalendarServiceTest, CallbackOfAnotherSignInIsIgnoredAndTheSignInGoesOn)
{
    runSync(service->connect());
    const QUrl first = browser.opened.last();
    const QString state = QUrlQuery(first).queryItemValue("state", QUrl::FullyDecoded);
    const QString nonce = QJsonDocument::fromJson(state.toUtf8()).object().value("nonce").toString();
    // 32 random bytes, url-safe.
    EXPECT_EQ(nonce.size(), 43);
    EXPECT_EQ(QByteArray::fromBase64(nonce.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors).size(), 32);
    EXPECT_EQ(state, GoogleCalendarService::stateText(nonce));

    const QString fixedState = QString::fromLatin1(QUrl::toPercentEncoding(R"({"mobile":true,"callbackUrl":"corvel://google-auth-callback"})"));
    const QString otherState = QString::fromLatin1(QUrl::toPercentEncoding(GoogleCalendarService::stateText(nonce.chopped(1) + (nonce.endsWith('A') ? "B" : "A"))));
    for (const QString& url : { QStringLiteral("corvel://google-auth-callback?code=evil"),
                                QStringLiteral("corvel://google-auth-callback?code=evil&state="),
                                "corvel://google-auth-callback?code=evil&state=" + fixedState,
                                "corvel://google-auth-callback?code=evil&state=" + otherState,
                                QStringLiteral("corvel://google-auth-callback?error=access_denied&state=x"),
                                // Only the first state counts.
                                "corvel://google-auth-callback?code=evil&state=x&state=" + QString::fromLatin1(QUrl::toPercentEncoding(state)) }) {
        runSync(service->handleCallback(QUrl(url)));
        EXPECT_EQ(service->status().kind, Kind::Connecting) << url.toStdString();
        EXPECT_EQ(service->notice(), QStringLiteral("브라우저에서 구글 로그인을 마치면 여기로 돌아와요.")) << url.toStdString();
        EXPECT_TRUE(service->hasPendingSignIn()) << url.toStdString();
    }
    EXPECT_FALSE(calendarFunction->actions().contains("exchange"));

    // The real answer still ends it.
    runSync(service->handleCallback(googleSignInAnswer(first, "code=good-code")));
    EXPECT_EQ(service->status().kind, Kind::Connected);
    EXPECT_EQ(calendarFunction->bodies()[1].value("code").toString(), QStringLiteral("good-code"));

    // Each sign-in has a state of its own, and an earlier one's answer no longer counts.
    runSync(service->connect());
    ASSERT_EQ(service->status().kind, Kind::Connecting);
    EXPECT_NE(QUrlQuery(browser.opened.last()).queryItemValue("state", QUrl::FullyDecoded), state);
    runSync(service->handleCallback(googleSignInAnswer(first, "code=good-code")));
    EXPECT_EQ(service->status().kind, Kind::Connecting);
    EXPECT_TRUE(service->hasPendingSignIn());
    EXPECT_EQ(calendarFunction->actions().count("exchange"), 1);
}

TEST_F(GoogleCalendarServiceTest, ForeignAddressesChangeNothing)
{
    runSync(service->refreshStatus());
    const auto before = service->status();
    for (const char* url : { "https://google-auth-callback/?code=good-code", "corvel://other?code=good-code",
                             "corvel:google-auth-callback?code=good-code", "google-auth-callback?code=good-code" }) {
        runSync(service->handleCallback(QUrl(QString::fromUtf8(url))));
        EXPECT_EQ(service->status(), before) << url;
        EXPECT_FALSE(service->notice()) << url;
    }
    EXPECT_TRUE(backend.requestsTo("/functions").isEmpty());
}

TEST_F(GoogleCalendarServiceTest, CallbackWithNothingPendingKeepsAConnectedAccount)
{
    connectWith({ calendar("me", true, true) });
    // A replay of the same answer (or one after a restart): told, but the backend decides.
    runSync(service->handleCallback(QUrl("corvel://google-auth-callback?code=good-code")));
    EXPECT_EQ(service->notice(), QStringLiteral("연결을 이어가지 못했어요. [연결하기]를 다시 눌러 주세요."));
    EXPECT_EQ(service->status(), GoogleCalendarStatus::connected(calendarFunction->email, 1));
    EXPECT_FALSE(calendarFunction->actions().contains("exchange"));
}

TEST_F(GoogleCalendarServiceTest, ExchangeRefusedEndsDisconnected)
{
    runSync(service->connect());
    runSync(service->handleCallback(googleSignInAnswer(browser.opened.last(), "code=stale")));
    EXPECT_EQ(service->status().kind, Kind::Disconnected);
    EXPECT_EQ(service->notice(), QStringLiteral("연결에 실패했어요. 잠시 후 다시 시도해 주세요."));
    EXPECT_FALSE(service->hasPendingSignIn());
}

TEST_F(GoogleCalendarServiceTest, StatusFromTheTokenRow)
{
    const QString owner = userId.toString(QUuid::WithoutBraces);
    struct Case {
        QJsonValue ids;
        std::optional<GoogleCalendarStatus> expected;
    };
    const Case cases[] = {
        { QJsonValue(), GoogleCalendarStatus::connected(QStringLiteral("a@b.c"), 1) },
        { QJsonArray(), GoogleCalendarStatus::connected(QStringLiteral("a@b.c"), 0) },
        { QJsonArray { "x", "y" }, GoogleCalendarStatus::connected(QStringLiteral("a@b.c"), 2) },
        { QJsonValue(7), GoogleCalendarStatus::of(Kind::Unavailable) },
    };
    for (const auto& c : cases) {
        backend.clearRows("google_tokens");
        const QJsonObject row { { "user_id", owner }, { "email", "a@b.c" }, { "enabled_calendar_ids", c.ids } };
        // A list the table could not hold comes as an answer of its own.
        if (c.ids.isDouble()) backend.respond(FakeResponse::json(200, QJsonArray { row }), "/rest/v1/google_tokens");
        else backend.insertRows("google_tokens", { row });
        runSync(service->refreshStatus());
        EXPECT_EQ(service->status(), *c.expected);
    }
    const auto read = backend.requestsTo("/rest/v1/google_tokens").last();
    EXPECT_EQ(read.queryValue("select"), u"email,enabled_calendar_ids");

    backend.clearRows("google_tokens");
    runSync(service->refreshStatus());
    EXPECT_EQ(service->status().kind, Kind::Disconnected);

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/google_tokens");
    runSync(service->refreshStatus());
    EXPECT_EQ(service->status().kind, Kind::Unavailable);

    // Signed out: disconnected without asking; an abandoned sign-in ends here too.
    runSync(service->connect());
    runSync(sync->signOut());
    backend.clearRequests();
    runSync(service->refreshStatus());
    EXPECT_EQ(service->status().kind, Kind::Disconnected);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(GoogleCalendarServiceTest, OnlyABackendThatSaysItHasNoCalendarFunctionsLeavesNothingToConnect)
{
    struct Case {
        const char* name;
        std::optional<int> status; // the function's answer; none: the scripted function answers
        Kind after;
        bool askedAgain;
    };
    const Case cases[] = {
        { "no such function here", 501, Kind::Absent, false },
        { "the function answers", std::nullopt, Kind::Disconnected, false },
        { "a failure says nothing of the function", 500, Kind::Disconnected, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearFailures();
        backend.clearRequests();
        browser.opened.clear();
        service = std::make_unique<GoogleCalendarService>(*sync, oauthClient(), browser);
        if (c.status)
            backend.respond(FakeResponse::json(*c.status, QJsonObject { { "error", "x" } }),
                            "/functions/v1/google-oauth", -1);
        runSync(service->checkOffered());
        runSync(service->refreshStatus());
        EXPECT_EQ(service->status().kind, c.after);
        // The question starts nothing of a sign-in.
        EXPECT_TRUE(calendarFunction->actions().isEmpty());
        backend.clearRequests();
        runSync(service->checkOffered());
        EXPECT_EQ(!backend.requestsTo("/functions/v1/google-oauth").isEmpty(), c.askedAgain);
        if (c.after == Kind::Absent) {
            // Nothing here can connect: the press does nothing, the status stays.
            backend.clearRequests();
            runSync(service->connect());
            runSync(service->refreshStatus());
            EXPECT_TRUE(browser.opened.isEmpty());
            EXPECT_TRUE(backend.requestsTo("/functions").isEmpty());
            EXPECT_EQ(service->status().kind, Kind::Absent);
            EXPECT_FALSE(service->notice());
        }
    }
}

TEST_F(GoogleCalendarServiceTest, SaveSendsTheChoiceForTheUser)
{
    connectWith({ calendar("me", true, true), calendar("work", false, false), calendar("home", false, true) });
    runSync(service->toggleCalendar("work"));
    const auto patches = backend.requestsTo("/rest/v1/google_tokens");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].method, "PATCH");
    EXPECT_EQ(patches[0].queryValue("user_id"), QStringLiteral("eq.") + canonicalUuidText(userId));
    EXPECT_EQ(canonicalUuidText(userId), canonicalUuidText(userId).toUpper());
    EXPECT_EQ(patches[0].body, R"({"enabled_calendar_ids":["me","work","home"]})");
    EXPECT_EQ(service->status(), GoogleCalendarStatus::connected(calendarFunction->email, 3));
    EXPECT_EQ(service->savedPulse(), 1);
    EXPECT_EQ(tokenRows()[0].toObject()["enabled_calendar_ids"].toArray(), (QJsonArray { "me", "work", "home" }));
}

TEST_F(GoogleCalendarServiceTest, ChoicesThatSendNothing)
{
    struct Case {
        const char* name;
        QJsonArray calendars;
        std::function<QCoro::Task<void>(GoogleCalendarService&)> run;
        const char* notice;
    };
    const Case cases[] = {
        { "last enabled off", { calendar("me", true, true), calendar("w", false, false) },
          [](auto& s) { return s.toggleCalendar("me"); }, "캘린더 하나는 켜져 있어야 해요." },
        { "all on already", { calendar("me", true, true), calendar("w", false, true) },
          [](auto& s) { return s.enableAllCalendars(); }, nullptr },
        { "only primary already", { calendar("w", false, false), calendar("me", true, true) },
          [](auto& s) { return s.keepOnlyPrimaryCalendar(); }, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRows("google_tokens");
        service = std::make_unique<GoogleCalendarService>(*sync, oauthClient(), browser);
        connectWith(c.calendars);
        const auto before = service->calendars();
        const auto notice = service->notice();
        runSync(c.run(*service));
        EXPECT_TRUE(backend.requests().isEmpty());
        EXPECT_EQ(service->calendars(), before);
        EXPECT_EQ(service->savedPulse(), 0);
        EXPECT_EQ(service->notice(), c.notice ? std::optional(QString::fromUtf8(c.notice)) : notice);
    }
}

TEST_F(GoogleCalendarServiceTest, ChoiceRules)
{
    const QList<CalendarChoice> list { { "a", "A", false, true, {} }, { "b", "B", false, false, {} },
                                       { "c", "C", false, true, {} } };
    EXPECT_EQ(GoogleCalendarService::enabledIdsAfterToggle("b", list), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(GoogleCalendarService::enabledIdsAfterToggle("a", list), (QStringList { "c" }));
    // An id not in the list saves the current choice as it is.
    EXPECT_EQ(GoogleCalendarService::enabledIdsAfterToggle("zz", list), (QStringList { "a", "c" }));
    // No primary: the first calendar stays.
    EXPECT_EQ(GoogleCalendarService::enabledIdsForPrimaryOnly(list), QStringList { "a" });
    EXPECT_EQ(GoogleCalendarService::enabledIdsForAll(list), (QStringList { "a", "b", "c" }));
    EXPECT_FALSE(GoogleCalendarService::enabledIdsForAll({}));
    EXPECT_FALSE(GoogleCalendarService::enabledIdsForPrimaryOnly({}));
}

// A list asked for before a choice and answered after it is older than the choice: the choice
// stays on the screen, as it is on the server.
TEST_F(GoogleCalendarServiceTest, AListLoadedAcrossAChoiceKeepsTheChoice)
{
    connectWith({ calendar("me", true, true), calendar("work", false, false) });
    backend.holdAnswers("/functions/v1/google-oauth");
    bool loaded = false;
    auto load = [](GoogleCalendarService& s, bool& done) -> QCoro::Task<void> {
        co_await s.loadCalendars();
        done = true;
    }(*service, loaded);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    runSync(service->toggleCalendar("work"));
    ASSERT_EQ(service->savedPulse(), 1);
    backend.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_EQ(service->calendars().size(), 2);
    EXPECT_TRUE(service->calendars()[1].enabled) << "the older list put the choice back";
}

TEST_F(GoogleCalendarServiceTest, FailedSaveRestoresTheListBeforeIt)
{
    connectWith({ calendar("me", true, true), calendar("w", false, false) });
    const auto before = service->calendars();
    const auto status = service->status();
    backend.respond({ 500, "database on fire", {} }, "/rest/v1/google_tokens");
    runSync(service->keepOnlyPrimaryCalendar()); // nothing to do: only "me" is on
    runSync(service->enableAllCalendars());
    EXPECT_EQ(backend.requestsTo("/rest/v1/google_tokens").size(), 1);
    EXPECT_EQ(service->calendars(), before);
    EXPECT_EQ(service->status(), status);
    EXPECT_EQ(service->savedPulse(), 0);
    EXPECT_EQ(service->notice(), QStringLiteral("선택을 저장하지 못했어요. 잠시 후 다시 시도해 주세요."));
}

TEST_F(GoogleCalendarServiceTest, CalendarListLoadsOnlyWhenConnectedAndKeepsItOnFailure)
{
    runSync(service->loadCalendars());
    EXPECT_TRUE(backend.requestsTo("/functions").isEmpty());

    connectWith({ calendar("me", true, true) });
    const auto before = service->calendars();
    calendarFunction->calendars = { QJsonObject { { "id", "x" }, { "primary", false }, { "enabled", true } } };
    runSync(service->loadCalendars());
    EXPECT_EQ(service->calendars(), before);
    calendarFunction->failing.insert("calendars");
    runSync(service->loadCalendars());
    EXPECT_EQ(service->calendars(), before);
    EXPECT_FALSE(service->isLoadingCalendars());
    EXPECT_EQ(calendarFunction->actions(), (QStringList { "calendars", "calendars" }));
}

} // namespace
} // namespace corvel::test
