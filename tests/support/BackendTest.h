#pragma once

#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "core/Clock.h"
#include "core/UuidText.h"
#include "core/UserDefaults.h"

#include "FakeBackend.h"
#include "RequestsOut.h"
#include "RunSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace corvel::test {

// A fixture for code that talks to the backend: a running fake backend with the shipped tables
// and one user, a manual clock both sides share, an in-memory session storage and defaults.
//
//   TEST_F(MyRepositoryTest, …) { storeSession(); auto sync = makeSync(); … backend.requests() … }
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        userId = backend.addUser(email, password);
    }

    // The loads a test started end while the backend and the test's objects are still there. One
    // the backend holds or leaves unanswered on purpose is ended too: its time-out would otherwise
    // resume it in a later test, inside objects long gone.
    void TearDown() override
    {
        drainRequests();
        endNetworkRequests();
    }

    // A sign-in left by an earlier run; a negative lifetime gives an expired access token.
    AuthSession storeSession(qint64 lifetimeSeconds = 3600)
    {
        const auto session = backend.issueSession(userId, lifetimeSeconds);
        storage->store(BackendClient::sessionStorageKey(backend.url()), session.toStorage());
        return session;
    }

    std::optional<AuthSession> storedSession()
    {
        const auto bytes = storage->retrieve(BackendClient::sessionStorageKey(backend.url()));
        return bytes ? AuthSession::fromStorage(*bytes) : std::nullopt;
    }

    SupabaseSync::Environment syncEnvironment()
    {
        SupabaseSync::Environment env;
        env.storage = storage;
        env.clock = &clock;
        env.defaults = &defaults;
        env.device = device;
        env.timeout = requestTimeout;
        env.appVersion = [this] { return appVersion; };
        return env;
    }

    // The owner over the fake backend, in its normal configuration unless a provider is given.
    std::unique_ptr<SupabaseSync> makeSync(SupabaseSync::SessionUserIdProvider provider = {},
                                           SupabaseSync::BlockUploader uploader = {})
    {
        return std::make_unique<SupabaseSync>(backend.url(), backend.anonKey(), std::move(provider),
                                              std::move(uploader), syncEnvironment());
    }

    std::unique_ptr<BackendClient> makeClient(std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        BackendClientOptions options;
        options.storage = storage;
        options.clock = &clock;
        options.timeout = timeout.value_or(requestTimeout);
        return std::make_unique<BackendClient>(backend.url(), backend.anonKey(), options);
    }

    // The body of a create without the id the app made for the row, after checking it: upper-case
    // UUID text, and the insert keeps a repeat of it as the same row.
    static QJsonObject bodyBesideNewId(const FakeRequest& request)
    {
        QJsonObject body = request.json().toObject();
        const QString id = body.take(QStringLiteral("id")).toString();
        EXPECT_TRUE(parseUuidText(id).has_value()) << id.toStdString();
        EXPECT_EQ(id, id.toUpper());
        EXPECT_EQ(request.queryValue(QStringLiteral("on_conflict")), QStringLiteral("id"));
        EXPECT_TRUE(request.header("Prefer").contains("resolution=ignore-duplicates"));
        return body;
    }

    // Lets every request still out get its answer, so no load is left waiting when the test's
    // objects go.
    void drainRequests() { EXPECT_TRUE(waitForRequestsToEnd(backend)) << "a request is still out"; }

    // Longer than a loaded sanitizer run stalls the loop (screenshots, a busy fake backend), so a
    // request the test holds answers for does not run out meanwhile; the tests of the time-out
    // set their own.
    std::chrono::milliseconds requestTimeout { 60'000 };
    ManualClock clock;
    FakeBackend backend { &clock };
    std::shared_ptr<MemoryAuthStorage> storage = std::make_shared<MemoryAuthStorage>();
    UserDefaults defaults;
    DeviceIdentity device { QStringLiteral("mac-0123456789abcdef"), QStringLiteral("작업용 맥"),
                            QStringLiteral("Corvel Book 14") };
    std::optional<QString> appVersion = QStringLiteral("1.4.2");
    QString email = QStringLiteral("me@example.com");
    QString password = QStringLiteral("secret");
    QUuid userId;
};

} // namespace corvel::test
