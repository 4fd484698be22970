#include "BridgeRig.h"

#include "widget/bridge/WidgetMoveProcessor.h"
#include "widget/bridge/WidgetRequestContext.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class WidgetRequests : public BridgeTest {};

} // namespace

TEST_F(WidgetRequests, Completion_OnTheBackend_ByOutcome)
{
    struct Case {
        const char* name;
        std::function<void(FakeBackend&)> arrange;
        qint64 age;
        bool fileGone;
        qint64 attemptsLeft;
        bool leavesLists;
        std::optional<QString> notice;
        bool publishes;
    };
    const QString todos = QStringLiteral("/rest/v1/todos");
    const QList<Case> cases{
        {"success", [](FakeBackend&) {}, 5, true, 0, true, std::nullopt, true},
        {"PGRST116",
         [&](FakeBackend& b) { b.respond(FakeResponse::json(406, QJsonObject{{"code", "PGRST116"}, {"message", "0 rows"}}), todos); },
         5, true, 0, true, std::nullopt, true},
        {"401", [&](FakeBackend& b) { b.respond(FakeResponse::json(401, QJsonObject{{"message", "JWT expired"}}), todos); },
         5, true, 0, false, widgetSessionLostNotice, true},
        {"PGRST302",
         [&](FakeBackend& b) { b.respond(FakeResponse::json(401, QJsonObject{{"code", "PGRST302"}, {"message", "x"}}), todos); },
         5, true, 0, false, widgetSessionLostNotice, true},
        {"offline at 86399 s", [&](FakeBackend& b) { b.fail(FakeBackend::Failure::Disconnect, todos, -1); }, 86'399, false, 1,
         false, std::nullopt, false},
        {"offline at 86400 s", [&](FakeBackend& b) { b.fail(FakeBackend::Failure::Disconnect, todos, -1); }, 86'400, true, 0,
         false, widgetCompletionFailedNotice, true},
        {"500", [&](FakeBackend& b) { b.fail(FakeBackend::Failure::ServerError, todos); }, 5, true, 0, false,
         widgetCompletionFailedNotice, true},
        // A 2xx that is not the row written (a portal, a proxy): nothing was saved, the press waits.
        {"200 {}", [&](FakeBackend& b) { b.respond(FakeResponse::json(200, QJsonObject{}), todos); }, 5, false, 1, false,
         std::nullopt, false},
        {"200 message ok",
         [&](FakeBackend& b) { b.respond(FakeResponse::json(200, QJsonObject{{"message", "ok"}}), todos); }, 5, false, 1,
         false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.defaults.remove(WidgetBridge::lastRequestAtKey);
        const QUuid id = insertTodo(QStringLiteral("보고서"), 1);
        makeBridge({.backendSource = true});
        runSync(env->menuBarFocus().reloadIfStale(harness.clock.now().addSecs(3600)));
        runSync(bridge->refetchFocusItems());
        ASSERT_EQ(bridge->focusItems().size(), 1);
        ASSERT_EQ(env->menuBarFocus().items().size(), 1);
        const WidgetRequest r = request(WidgetRequestAction::complete, id, c.age);
        harness.backend.clearRequests();
        c.arrange(harness.backend);
        const int builds = bridge->buildCount();

        runSync(bridge->processRequests(false));

        const auto patches = harness.backend.requestsTo(todos);
        ASSERT_GE(patches.size(), 1);
        EXPECT_EQ(patches[0].method, "PATCH");
        EXPECT_EQ(patches[0].queryValue(QStringLiteral("id")), QStringLiteral("eq.") + canonicalUuidText(id));
        EXPECT_EQ(patches[0].json().toObject(), (QJsonObject{{"is_completed", true}}));
        EXPECT_EQ(!requestExists(r), c.fileGone);
        if (!c.fileGone) {
            EXPECT_EQ(requestOnDisk(r)->attempts, c.attemptsLeft);
        }
        EXPECT_EQ(bridge->focusItems().isEmpty(), c.leavesLists);
        EXPECT_EQ(env->menuBarFocus().items().isEmpty(), c.leavesLists);
        EXPECT_EQ(bridge->notice(), c.notice);
        if (c.notice) {
            EXPECT_EQ(bridge->noticeUntil(), harness.clock.now().addSecs(600));
        }
        EXPECT_EQ(bridge->buildCount() > builds, c.publishes);
        EXPECT_TRUE(bridge->hasWidgets());
        EXPECT_EQ(harness.defaults.date(WidgetBridge::lastRequestAtKey), harness.clock.now());

        harness.backend.clearFailures();
        harness.backend.clearRows(QStringLiteral("todos"));
        QFile::remove(requestPath(r));
        env->menuBarFocus().resetForSignedOut();
        bridge.reset();
    }
}

TEST_F(WidgetRequests, Moves_AppliedInOrder_OnlyChangedPositionsWritten)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2), c = todo(QStringLiteral("C"), 3);
    source->rows = {a, b, c};
    makeBridge();
    const WidgetRequest up1 = request(WidgetRequestAction::moveUp, c.id, 30);
    const WidgetRequest up2 = request(WidgetRequestAction::moveUp, c.id, 20);
    const WidgetRequest down = request(WidgetRequestAction::moveDown, a.id, 10);

    runSync(bridge->processRequests(false));

    EXPECT_EQ(source->calls, (QStringList{"fetch", "position C 1", "position A 3", "fetch"}));
    for (const WidgetRequest& r : {up1, up2, down})
        EXPECT_FALSE(requestExists(r));
    EXPECT_FALSE(bridge->notice());
}

TEST_F(WidgetRequests, Moves_ThatChangeNothing_AreDeletedWithoutWrites)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2);
    source->rows = {a, b};
    makeBridge();
    struct Case {
        const char* name;
        WidgetRequestAction action;
        QUuid todoId;
    };
    for (const Case& c : {Case{"first up", WidgetRequestAction::moveUp, a.id}, Case{"last down", WidgetRequestAction::moveDown, b.id},
                          Case{"unknown", WidgetRequestAction::moveUp, QUuid::createUuid()}}) {
        SCOPED_TRACE(c.name);
        source->calls.clear();
        const WidgetRequest r = request(c.action, c.todoId);
        runSync(bridge->processRequests(false));
        EXPECT_EQ(source->calls, (QStringList{"fetch", "fetch"}));
        EXPECT_FALSE(requestExists(r));
        EXPECT_FALSE(bridge->notice());
    }
}

TEST_F(WidgetRequests, Moves_StaleOfflineAndFailedBatches)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2);
    source->rows = {a, b};
    makeBridge();

    // A day old: deleted unapplied, but counted, so the list is fetched again and published.
    const WidgetRequest stale = request(WidgetRequestAction::moveDown, a.id, 86'400);
    int builds = bridge->buildCount();
    runSync(bridge->processRequests(false));
    EXPECT_EQ(source->calls, QStringList{"fetch"});
    EXPECT_FALSE(requestExists(stale));
    EXPECT_GT(bridge->buildCount(), builds);

    // Offline fetch: kept with one more attempt.
    source->calls.clear();
    source->failWith = [](const QString& call) {
        if (call == u"fetch") std::rethrow_exception(offline());
    };
    const WidgetRequest waiting = request(WidgetRequestAction::moveDown, a.id);
    runSync(bridge->processRequests(false));
    ASSERT_TRUE(requestExists(waiting));
    EXPECT_EQ(requestOnDisk(waiting)->attempts, 1);
    QFile::remove(requestPath(waiting));

    // A gone row on a write: the batch is dropped and its notice wins over a completion's.
    source->calls.clear();
    source->failWith = [](const QString& call) {
        if (call.startsWith(u"complete")) std::rethrow_exception(postgrest(500, "XX000"));
        if (call.startsWith(u"position")) std::rethrow_exception(postgrest(406, "PGRST116"));
    };
    const WidgetRequest completion = request(WidgetRequestAction::complete, b.id, 20);
    const WidgetRequest move = request(WidgetRequestAction::moveDown, a.id, 10);
    runSync(bridge->processRequests(false));
    EXPECT_FALSE(requestExists(completion));
    EXPECT_FALSE(requestExists(move));
    EXPECT_EQ(bridge->notice(), widgetMoveFailedNotice);
}

TEST_F(WidgetRequests, RequestArrivingDuringAPass_IsTakenByTheRerun)
{
    // Whether the running pass changes something or, put off by the network, nothing at all.
    for (const bool firstOffline : {false, true}) {
        SCOPED_TRACE(firstOffline ? "first offline" : "first completed");
        const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2);
        source->rows = {a, b};
        source->calls.clear();
        source->failWith = [firstOffline](const QString& call) {
            if (firstOffline && call == u"complete A true") std::rethrow_exception(offline());
        };
        makeBridge();
        const WidgetRequest first = request(WidgetRequestAction::complete, a.id);
        source->hold = true;
        bool done = false;
        auto pass = [&]() -> QCoro::Task<void> {
            co_await bridge->processRequests(false);
            done = true;
        };
        spawn(pass());
        ASSERT_TRUE(waitUntil([&] { return source->calls.contains("complete A true"); }));

        const WidgetRequest second = request(WidgetRequestAction::complete, b.id);
        runSync(bridge->processRequests(false)); // its folder event: the first pass holds the processors
        source->hold = false;
        source->gate.open();
        ASSERT_TRUE(waitUntil([&] { return done; }));

        EXPECT_EQ(source->calls, (QStringList{"complete A true", "complete B true"}));
        EXPECT_EQ(requestExists(first), firstOffline);
        EXPECT_FALSE(requestExists(second));
        QFile::remove(requestPath(first));
        bridge.reset();
    }
}

TEST_F(WidgetRequests, Retries_OnlyByPassesThatIncludeThem)
{
    const Todo a = todo(QStringLiteral("A"), 1);
    source->rows = {a};
    makeBridge();
    const WidgetRequest retry = request(WidgetRequestAction::complete, a.id, 60, 1);

    runSync(bridge->processRequests(false));
    EXPECT_TRUE(source->calls.isEmpty());
    EXPECT_TRUE(requestExists(retry));

    runSync(bridge->processRequests(true));
    EXPECT_EQ(source->calls, QStringList{"complete A true"});
    EXPECT_FALSE(requestExists(retry));
}

TEST_F(WidgetRequests, RequestThatCannotBeRemoved_IsCarriedOutOnce)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2);
    source->rows = {a, b};
    makeBridge();
    const WidgetRequest move = request(WidgetRequestAction::moveDown, a.id);
    const WidgetRequest completion = request(WidgetRequestAction::complete, b.id);
    keptFiles = {move.fileName(), completion.fileName()};

    runSync(bridge->processRequests(false));
    runSync(bridge->processRequests(true));

    // One write each, one refetch, and no pass chained on the files that stay.
    EXPECT_EQ(source->calls, (QStringList{"complete B true", "fetch", "position B 1", "position A 2", "fetch"}));
    EXPECT_TRUE(requestExists(move));

    keptFiles.clear();
    runSync(bridge->processRequests(false));
    EXPECT_FALSE(requestExists(move));
    EXPECT_FALSE(requestExists(completion));
    EXPECT_EQ(source->calls.size(), 5);
}

TEST_F(WidgetRequests, CarriedOutRequests_AreNotRunAgainAfterARestart)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2), c = todo(QStringLiteral("C"), 3);
    source->rows = {a, b, c};
    makeBridge();
    const WidgetRequest move = request(WidgetRequestAction::moveDown, a.id);
    const WidgetRequest completion = request(WidgetRequestAction::complete, c.id);
    // The app dies after the backend writes, before the files go.
    keptFiles = {move.fileName(), completion.fileName()};
    runSync(bridge->processRequests(false));
    ASSERT_EQ(source->calls, (QStringList{"complete C true", "fetch", "position B 1", "position A 2", "fetch"}));
    ASSERT_TRUE(requestExists(move));
    ASSERT_TRUE(requestExists(completion));

    bridge.reset();
    keptFiles.clear();
    source->calls.clear();
    makeBridge();
    runSync(bridge->processRequests(true));

    EXPECT_TRUE(source->calls.isEmpty()) << source->calls.join(u", ").toStdString();
    EXPECT_FALSE(requestExists(move));
    EXPECT_FALSE(requestExists(completion));
}

TEST_F(WidgetRequests, SignedOut_RequestsWaitForSignIn)
{
    const Todo a = todo(QStringLiteral("A"), 1);
    source->rows = {a};
    makeBridge();
    runSync(harness.sync().signOut());
    const WidgetRequest r = request(WidgetRequestAction::complete, a.id);
    runSync(bridge->processRequests(true));
    EXPECT_TRUE(source->calls.isEmpty());
    EXPECT_TRUE(requestExists(r));
}

TEST_F(WidgetRequests, EndToEnd_DroppedRequestCompletesOnTheBackend)
{
    const QUuid done = insertTodo(QStringLiteral("Write report"), 1);
    const QUuid other = insertTodo(QStringLiteral("Call Mina"), 2);
    ASSERT_TRUE(folder->writePlacements(R"([{"id":"w1","kind":"focus","family":"medium","x":0,"y":0}])").ok());

    // The bridge as the environment builds it, with the real widget centre of the shared folder.
    makeBridge({.backendSource = true, .systemCenter = true});
    runSync(env->menuBarFocus().reloadIfStale(harness.clock.now().addSecs(3600)));
    startAndSettle();
    ASSERT_TRUE(snapshotOnDisk());
    ASSERT_EQ(snapshotOnDisk()->focus.size(), 2);
    const auto stamp = folder->readReloadStamp();
    ASSERT_TRUE(stamp);
    harness.backend.clearRequests();

    WidgetRequest r;
    r.id = QUuid::createUuid();
    r.todoId = done;
    r.createdAt = harness.clock.now();
    ASSERT_TRUE(folder->writeRequest(r).ok());

    ASSERT_TRUE(waitUntil([&] { return !requestExists(r); }));
    const auto patches = harness.backend.requestsTo(QStringLiteral("/rest/v1/todos"));
    ASSERT_FALSE(patches.isEmpty());
    EXPECT_EQ(patches[0].method, "PATCH");
    EXPECT_EQ(patches[0].queryValue(QStringLiteral("id")), QStringLiteral("eq.") + canonicalUuidText(done));
    EXPECT_EQ(patches[0].json().toObject(), (QJsonObject{{"is_completed", true}}));
    ASSERT_TRUE(waitUntil([&] { return snapshotOnDisk() && snapshotOnDisk()->focus.size() == 1; }));
    EXPECT_EQ(snapshotOnDisk()->focus[0].id, other);
    EXPECT_NE(folder->readReloadStamp(), stamp);
    ASSERT_EQ(env->menuBarFocus().items().size(), 1);
    EXPECT_EQ(env->menuBarFocus().items()[0].id, other);
}
