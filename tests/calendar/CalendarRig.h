#pragma once

#include "ai/ServerFunctionClient.h"
#include "backend/SupabaseSync.h"
#include "calendar/GoogleCalendarService.h"
#include "calendar/GoogleOAuthClient.h"

#include "BackendTest.h"
#include "FakeCalendarFunction.h"
#include "FakeUrlOpener.h"
#include "RunSync.h"

#include <QJsonArray>
#include <QJsonObject>

namespace corvel::test {

// A signed-in user on the fake backend with the calendar function, a fake browser and the one
// calendar service over them.
class CalendarTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        calendarFunction = std::make_unique<FakeCalendarFunction>(backend);
        storeSession();
        sync = makeSync();
        runSync(sync->refreshSignInState());
        ASSERT_TRUE(sync->isSignedIn());
        service = std::make_unique<GoogleCalendarService>(*sync, oauthClient(), browser);
    }

    GoogleOAuthClient oauthClient()
    {
        BackendClient* client = &sync->client();
        return GoogleOAuthClient(ServerFunctionClient(
            backend.url(), [client]() -> QCoro::Task<QString> { co_return co_await client->accessToken(); }));
    }

    static QJsonObject calendar(const QString& id, bool primary, bool enabled, const QJsonValue& color = {})
    {
        QJsonObject c { { QStringLiteral("id"), id },
                        { QStringLiteral("summary"), id + QStringLiteral(" 일정") },
                        { QStringLiteral("primary"), primary },
                        { QStringLiteral("enabled"), enabled } };
        if (!color.isUndefined()) c.insert(QStringLiteral("backgroundColor"), color);
        return c;
    }

    // Connected through a full sign-in with these calendars.
    void connectWith(const QJsonArray& calendars)
    {
        calendarFunction->calendars = calendars;
        runSync(service->connect());
        runSync(service->handleCallback(googleSignInAnswer(browser.opened.last(), QStringLiteral("code=good-code"))));
        ASSERT_EQ(service->status().kind, GoogleCalendarStatus::Kind::Connected);
        backend.clearRequests();
    }

    QJsonArray tokenRows() const { return backend.rows(QStringLiteral("google_tokens")); }

    std::unique_ptr<FakeCalendarFunction> calendarFunction;
    std::unique_ptr<SupabaseSync> sync;
    FakeUrlOpener browser;
    std::unique_ptr<GoogleCalendarService> service;
};

} // namespace corvel::test
