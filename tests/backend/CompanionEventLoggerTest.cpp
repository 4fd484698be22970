#include "backend/CompanionEventLogger.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"

#include "BackendTest.h"
#include "RunSync.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::FakeBackend;
using corvel::test::runSync;

namespace {

class CompanionEventLoggerTest : public test::BackendTest {
protected:
    void signIn() { storeSession(); }

    QList<test::FakeRequest> inserts() const
    {
        QList<test::FakeRequest> out;
        for (const auto& r : backend.requestsTo(QStringLiteral("/rest/v1/companion_events")))
            if (r.method == "POST") out << r;
        return out;
    }

    static CompanionEvent shown(const QUuid& target)
    {
        CompanionEvent e;
        e.surface = CompanionSurface::MorningBriefing;
        e.eventType = CompanionEventType::Shown;
        e.targetKind = QStringLiteral("report");
        e.targetId = target;
        e.payload = { { QStringLiteral("date"), QStringLiteral("2025-03-04") }, { QStringLiteral("plan_count"), 3 } };
        return e;
    }
};

} // namespace

TEST_F(CompanionEventLoggerTest, Wire_RawTextsAndTheRowsShape)
{
    for (auto s : { CompanionSurface::MorningBriefing, CompanionSurface::GoalDeadlineConfirm })
        EXPECT_EQ(companionSurfaceFromWire(toWire(s)), s);
    EXPECT_EQ(toWire(CompanionSurface::GoalDeadlineConfirm), QStringLiteral("goal_deadline_confirm"));
    EXPECT_EQ(toWire(CompanionEventType::Corrected), QStringLiteral("corrected"));
    EXPECT_EQ(companionEventTypeFromWire(u"ignored"), CompanionEventType::Ignored);
    EXPECT_FALSE(companionEventTypeFromWire(u"Shown"));
    EXPECT_FALSE(companionSurfaceFromWire(u"morning-briefing"));

    const QUuid user = QUuid::createUuid();
    const QUuid target = QUuid::createUuid();
    CompanionEvent bare;
    bare.surface = CompanionSurface::GoalDeadlineConfirm;
    bare.eventType = CompanionEventType::Dismissed;
    EXPECT_EQ(SupabaseCompanionEventLogger::eventInsert(bare, user),
              (QJsonObject { { "user_id", canonicalUuidText(user) },
                             { "surface", "goal_deadline_confirm" },
                             { "event_type", "dismissed" } }));

    auto full = shown(target);
    full.payload.insert(QStringLiteral("platform"), QStringLiteral("mac"));
    full.payload.insert(QStringLiteral("adopted"), true);
    full.payload.insert(QStringLiteral("big"), qint64(1) << 40);
    const auto row = SupabaseCompanionEventLogger::eventInsert(full, user);
    EXPECT_EQ(row.value("target_kind").toString(), QStringLiteral("report"));
    EXPECT_EQ(row.value("target_id").toString(), canonicalUuidText(target));
    EXPECT_EQ(row.value("payload").toObject(),
              (QJsonObject { { "date", "2025-03-04" }, { "plan_count", 3 }, { "platform", "mac" }, { "adopted", true },
                             { "big", qint64(1) << 40 } }));
    EXPECT_EQ(SupabaseCompanionEventLogger::onceKey(full),
              QStringLiteral("focus.companionEvent.morning_briefing.shown.") + canonicalUuidText(target));
}

TEST_F(CompanionEventLoggerTest, Log_SignedIn_InsertsOneRow_SignedOut_SendsNothing)
{
    auto sync = makeSync();
    SupabaseCompanionEventLogger logger(*sync, defaults);
    runSync(logger.log(shown(QUuid::createUuid())));
    EXPECT_TRUE(backend.requests().isEmpty());

    signIn();
    auto signedIn = makeSync();
    SupabaseCompanionEventLogger second(*signedIn, defaults);
    const auto target = QUuid::createUuid();
    runSync(second.log(shown(target)));
    ASSERT_EQ(inserts().size(), 1);
    EXPECT_TRUE(inserts().first().header("Prefer").contains("return=minimal"));
    EXPECT_EQ(bodyBesideNewId(inserts().first()), SupabaseCompanionEventLogger::eventInsert(shown(target), userId));
    EXPECT_EQ(backend.rows(QStringLiteral("companion_events")).size(), 1);
}

TEST_F(CompanionEventLoggerTest, LogOnce_RemembersOnlyWhatTheBackendKnows)
{
    signIn();
    auto sync = makeSync();
    SupabaseCompanionEventLogger logger(*sync, defaults);
    const auto target = QUuid::createUuid();
    const auto key = SupabaseCompanionEventLogger::onceKey(shown(target));

    // Without a target: every call inserts, no flag.
    auto untargeted = shown(target);
    untargeted.targetId.reset();
    runSync(logger.logOnce(untargeted));
    runSync(logger.logOnce(untargeted));
    EXPECT_EQ(inserts().size(), 2);
    EXPECT_TRUE(defaults.keys().isEmpty());
    backend.clearRequests();

    // A failed query sends no insert and sets nothing.
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/companion_events"));
    runSync(logger.logOnce(shown(target)));
    EXPECT_TRUE(inserts().isEmpty());
    EXPECT_FALSE(defaults.contains(key));

    // A failed insert is tried again next time: the query answers nothing, then the insert fails.
    backend.clearRequests();
    backend.respond(test::FakeResponse::json(200, QJsonArray()), QStringLiteral("/rest/v1/companion_events"), 1);
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/companion_events"), 1);
    runSync(logger.logOnce(shown(target)));
    EXPECT_EQ(inserts().size(), 1);
    EXPECT_FALSE(defaults.contains(key));
    EXPECT_EQ(backend.rows(QStringLiteral("companion_events")).size(), 2);

    // Then it goes through and is remembered.
    backend.clearRequests();
    runSync(logger.logOnce(shown(target)));
    EXPECT_EQ(inserts().size(), 1);
    const auto query = backend.requestsTo(QStringLiteral("/rest/v1/companion_events")).first();
    const QList<QPair<QString, QString>> expected { { "select", "id" },
                                                    { "surface", "eq.morning_briefing" },
                                                    { "event_type", "eq.shown" },
                                                    { "target_id", "eq." + canonicalUuidText(target) },
                                                    { "limit", "1" } };
    EXPECT_EQ(query.query, expected);
    EXPECT_EQ(defaults.boolValue(key), true);

    // With the flag set nothing is sent at all.
    backend.clearRequests();
    runSync(logger.logOnce(shown(target)));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(CompanionEventLoggerTest, LogOnce_ExistingRow_SetsTheFlagWithoutInserting)
{
    signIn();
    auto sync = makeSync();
    SupabaseCompanionEventLogger logger(*sync, defaults);
    const auto target = QUuid::createUuid();
    // Logged earlier from another machine (the database keeps ids in lower case).
    backend.insertRows(QStringLiteral("companion_events"),
                       { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                       { "user_id", userId.toString(QUuid::WithoutBraces) },
                                       { "surface", "morning_briefing" },
                                       { "event_type", "shown" },
                                       { "target_id", target.toString(QUuid::WithoutBraces) } } });
    runSync(logger.logOnce(shown(target)));
    EXPECT_TRUE(inserts().isEmpty());
    EXPECT_EQ(defaults.boolValue(SupabaseCompanionEventLogger::onceKey(shown(target))), true);
}

TEST_F(CompanionEventLoggerTest, LogOnce_SignedOut_LeavesTheEventForLater)
{
    auto sync = makeSync();
    SupabaseCompanionEventLogger logger(*sync, defaults);
    const auto target = QUuid::createUuid();
    runSync(logger.logOnce(shown(target)));
    EXPECT_TRUE(inserts().isEmpty());
    EXPECT_FALSE(defaults.contains(SupabaseCompanionEventLogger::onceKey(shown(target))));
}
