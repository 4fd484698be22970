#pragma once

#include "FaultProxy.h"
#include "TodoBackendTest.h"

#include <QJsonArray>

#include <memory>

namespace corvel::test {

// A backend fixture whose app side reaches the fake backend through a FaultProxy, signed in:
// an answer can be lost after the backend acted on the request.
class ProxiedBackendTest : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        ASSERT_TRUE(proxy.listen(backend.url()));
        storage->store(BackendClient::sessionStorageKey(proxy.url()), backend.issueSession(userId).toStorage());
        // A stalled answer is given up on this soon.
        requestTimeout = std::chrono::milliseconds(2'000);
        sync = std::make_unique<SupabaseSync>(proxy.url(), backend.anonKey(), SupabaseSync::SessionUserIdProvider{},
                                              SupabaseSync::BlockUploader{}, syncEnvironment());
        runSync(sync->refreshSignInState());
    }

    struct LostAnswer {
        const char* name;
        FaultProxy::Fault fault;
        FakeResponse replacement;
    };
    // Ways the answer to a create that reached the backend goes missing.
    static QList<LostAnswer> lostAnswers()
    {
        return {
            {"reset after the row was stored", FaultProxy::Fault::ResetAfterAnswer, {}},
            {"stalled", FaultProxy::Fault::Stall, {}},
            {"200 {}", FaultProxy::Fault::Replace, FakeResponse::json(200, QJsonObject{})},
        };
    }

    // Spoils the answer to the next insert into `table`.
    void loseNextInsertAnswer(const LostAnswer& lost, const QString& table)
    {
        proxy.spoil(lost.fault, "POST", QStringLiteral("/rest/v1/") + table, 1, lost.replacement);
    }

    FaultProxy proxy;
    std::unique_ptr<SupabaseSync> sync;
};

} // namespace corvel::test
