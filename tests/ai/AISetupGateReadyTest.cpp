#include "ai/AISetupGateModel.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

AIAccountSnapshot readyAccount(std::function<void(AIAccountSnapshot&, AIConnectionInfo&)> change)
{
    AIAccountSnapshot snapshot;
    snapshot.enabled = true;
    snapshot.primaryConnectionId = QStringLiteral("c2");
    AIConnectionInfo other;
    other.id = QStringLiteral("c1");
    other.provider = QStringLiteral("claude");
    other.status = QStringLiteral("connected");
    other.billingMode = QStringLiteral("subscription");
    other.executor = {QStringLiteral("cloud"), QStringLiteral("cloud"), std::nullopt, std::nullopt};
    AIConnectionInfo primary = other;
    primary.id = QStringLiteral("c2");
    primary.provider = QStringLiteral("codex");
    // Seen a day ago: readiness does not look at the last-seen time.
    primary.executor = {QStringLiteral("MacBook"), QStringLiteral("mac"), QStringLiteral("2025-12-31T00:00:00Z"), std::nullopt};
    change(snapshot, primary);
    snapshot.connections = {other, primary};
    return snapshot;
}

} // namespace

TEST(AISetupGate, IsReady_NeedsAnEnabledConnectedSubscriptionPrimaryThatIsNotRevoked)
{
    const struct {
        const char* name;
        std::function<void(AIAccountSnapshot&, AIConnectionInfo&)> change;
        bool ready;
    } cases[] = {
        {"ready, executor seen a day ago", [](auto&, auto&) {}, true},
        {"account not enabled", [](auto& s, auto&) { s.enabled = false; }, false},
        {"no primary", [](auto& s, auto&) { s.primaryConnectionId.reset(); }, false},
        {"primary id not listed", [](auto& s, auto&) { s.primaryConnectionId = QStringLiteral("gone"); }, false},
        {"primary connecting", [](auto&, auto& p) { p.status = QStringLiteral("connecting"); }, false},
        {"billing absent", [](auto&, auto& p) { p.billingMode.reset(); }, false},
        {"billed by API", [](auto&, auto& p) { p.billingMode = QStringLiteral("api"); }, false},
        {"executor revoked", [](auto&, auto& p) { p.executor.revokedAt = QStringLiteral("2026-01-01T00:00:00Z"); }, false},
        {"revoked with an empty text", [](auto&, auto& p) { p.executor.revokedAt = QString(); }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(AISetupGateModel::isReady(readyAccount(c.change)), c.ready) << c.name;
}
