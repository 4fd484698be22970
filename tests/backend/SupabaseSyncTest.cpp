#include "backend/BackendConfig.h"
#include "backend/DateHelpers.h"
#include "backend/RemoteBlockRow.h"
#include "backend/SupabaseSync.h"
#include "backend/SyncError.h"
#include "backend/ActivityBlock.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"

#include "BackendTest.h"
#include "RunSync.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

using namespace corvel;
using corvel::test::FakeBackend;
using corvel::test::FakeResponse;
using corvel::test::runSync;

namespace {

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

ActivityBlock block(const char* start, const char* end, const QString& app = QStringLiteral("Xcode"))
{
    ActivityBlock b;
    b.id = QUuid::createUuid();
    b.startedAt = utc(start);
    b.endedAt = utc(end);
    b.appName = app;
    return b;
}

class SupabaseSyncTest : public test::BackendTest {
protected:
    SupabaseSyncTest() { clock.set(utc("2025-03-04T16:00:00.000Z")); }

    SupabaseSync::Environment environment() { return syncEnvironment(); }

    QJsonObject serverRow(const QUuid& id)
    {
        for (const auto& r : backend.rows(QStringLiteral("focus_activity_blocks")))
            if (QUuid(r.toObject().value(QStringLiteral("id")).toString()) == id) return r.toObject();
        return {};
    }
};

} // namespace

// --- sign-in state ----------------------------------------------------------------------------

TEST_F(SupabaseSyncTest, Construction_ExpiredStoredSession_CountsUntilTheRefreshFails)
{
    storeSession(-120);
    backend.revokeSessions(userId);
    auto sync = makeSync();
    EXPECT_TRUE(sync->isSignedIn());
    EXPECT_TRUE(backend.requests().isEmpty());

    runSync(sync->refreshSignInState());
    EXPECT_FALSE(sync->isSignedIn());
}

TEST_F(SupabaseSyncTest, Construction_ExpiredStoredSession_StaysSignedInWhenItRenews)
{
    storeSession(-120);
    auto sync = makeSync();
    runSync(sync->refreshSignInState());
    EXPECT_TRUE(sync->isSignedIn());
}

TEST_F(SupabaseSyncTest, OfflineConfiguration_NobodyIsEverSignedIn)
{
    auto sync = SupabaseSync::offline(environment());
    EXPECT_EQ(sync->client().baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:9")));
    EXPECT_FALSE(sync->isSignedIn());
    runSync(sync->refreshSignInState());
    EXPECT_FALSE(sync->isSignedIn());

    try {
        runSync(sync->uploadBlocks({ block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z") }));
        FAIL() << "expected notSignedIn";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), SyncError::Kind::NotSignedIn);
        EXPECT_EQ(e.description(), QStringLiteral("로그인이 필요해요"));
    }
    EXPECT_FALSE(sync->lastErrorMessage());
    // A call that reaches the client finds nothing listening.
    try {
        runSync(sync->fetchDevices());
        FAIL() << "expected a connection failure";
    } catch (const NetworkError& e) {
        EXPECT_EQ(e.kind(), QNetworkReply::ConnectionRefusedError);
    }
}

TEST_F(SupabaseSyncTest, HostedConfiguration_UsesTheBuildsAddressAndKey)
{
    auto sync = SupabaseSync::hosted(environment());
    EXPECT_EQ(sync->client().baseUrl(), backendBaseURL());
    EXPECT_TRUE(backendBaseURL().isValid());
    EXPECT_FALSE(sync->isSignedIn());
}

TEST_F(SupabaseSyncTest, SignIn_FailureChangesNothing_SuccessClearsTheUploadError)
{
    auto sync = makeSync();
    // An upload error left by an earlier run of the cycle.
    storeSession();
    auto signedIn = makeSync();
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_activity_blocks"));
    EXPECT_THROW(runSync(signedIn->uploadBlocks({ block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z") })), HttpError);
    ASSERT_TRUE(signedIn->lastErrorMessage());

    EXPECT_THROW(runSync(signedIn->signIn(QStringLiteral("me@example.com"), QStringLiteral("wrong"))), HttpError);
    EXPECT_TRUE(signedIn->isSignedIn());
    EXPECT_TRUE(signedIn->lastErrorMessage());
    EXPECT_THROW(runSync(sync->signIn(QStringLiteral("me@example.com"), QStringLiteral("wrong"))), HttpError);
    EXPECT_FALSE(sync->isSignedIn());

    runSync(signedIn->signIn(QStringLiteral("me@example.com"), QStringLiteral("secret")));
    EXPECT_TRUE(signedIn->isSignedIn());
    EXPECT_FALSE(signedIn->lastErrorMessage());
}

TEST_F(SupabaseSyncTest, SignOut_PostsSignedOutOnlyAfterSuccess_WithTheFlagAlreadyFalse)
{
    storeSession();
    auto sync = makeSync();
    QObject context;
    QList<bool> flagSeenByObserver;
    NotificationCenter::instance().observe(Notifications::signedOut, &context,
                                           [&](const QVariant&) { flagSeenByObserver << sync->isSignedIn(); });

    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/auth/v1/logout"));
    EXPECT_THROW(runSync(sync->signOut()), HttpError);
    EXPECT_TRUE(sync->isSignedIn());
    EXPECT_TRUE(flagSeenByObserver.isEmpty());

    runSync(sync->signOut());
    EXPECT_FALSE(sync->isSignedIn());
    EXPECT_EQ(flagSeenByObserver, QList<bool> { false });
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/logout")).constLast().queryValue(QStringLiteral("scope")),
              QStringLiteral("global"));
}

TEST_F(SupabaseSyncTest, Provider_DecidesTheUserAndKeepsNoSession)
{
    std::optional<QUuid> user;
    QList<QList<BlockInsert>> uploaded;
    auto sync = makeSync([&] { return user; }, [&](QList<BlockInsert> rows) -> QCoro::Task<void> {
        uploaded << rows;
        co_return;
    });
    EXPECT_FALSE(sync->isSignedIn());
    user = userId;
    runSync(sync->refreshSignInState());
    EXPECT_TRUE(sync->isSignedIn());

    const auto b = block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z");
    EXPECT_EQ(runSync(sync->uploadBlocks({ b })), QList<QUuid> { b.id });
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_EQ(uploaded.first().first().userId, canonicalUuidText(userId));
    EXPECT_TRUE(backend.requests().isEmpty());
}

// --- block upload ------------------------------------------------------------------------------

TEST_F(SupabaseSyncTest, UploadBlocks_EmptyOrSignedOut_SendsNothing)
{
    auto sync = makeSync();
    EXPECT_TRUE(runSync(sync->uploadBlocks({})).isEmpty());
    EXPECT_THROW(runSync(sync->uploadBlocks({ block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z") })), SyncError);
    EXPECT_FALSE(sync->lastErrorMessage());
    EXPECT_FALSE(sync->lastSyncedAt());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SupabaseSyncTest, UploadBlocks_WritesTheRowsOnceAndNeverChangesAServerCopy)
{
    storeSession();
    auto sync = makeSync();
    auto bare = block("2025-03-04T05:06:07.089Z", "2025-03-04T05:10:00Z");
    bare.userId = QUuid::createUuid(); // never sent: the user comes from the session
    bare.activitySummary = QStringLiteral("local label");
    auto full = block("2025-03-04T05:10:00Z", "2025-03-04T05:15:00Z", QStringLiteral("Safari"));
    full.windowTitle = QStringLiteral("문서 | 메일");
    full.url = QStringLiteral("https://example.com/a?b=c&d=+e");
    full.ocrSummary = QStringLiteral("화면 글자");
    full.projectId = QUuid::createUuid();
    full.workContext = QStringLiteral("claude:/home/me/app");
    full.inputMinutes = QList<qint64> { 29'000'000, 29'000'001 };

    EXPECT_EQ(runSync(sync->uploadBlocks({ bare, full })), (QList<QUuid> { bare.id, full.id }));
    EXPECT_EQ(sync->lastSyncedAt(), clock.now());
    EXPECT_FALSE(sync->lastErrorMessage());

    const auto request = backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.queryValue(QStringLiteral("on_conflict")), QStringLiteral("id"));
    EXPECT_EQ(request.header("Prefer"), "resolution=ignore-duplicates,return=minimal");
    const auto sent = request.json().toArray();
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject expectedBare {
        { "id", canonicalUuidText(bare.id) },
        { "user_id", canonicalUuidText(userId) },
        { "started_at", "2025-03-04T05:06:07.089Z" },
        { "ended_at", "2025-03-04T05:10:00.000Z" },
        { "app_name", "Xcode" },
        { "source", "mac" },
        { "device_id", "mac-0123456789abcdef" },
        { "device_name", "작업용 맥" },
    };
    EXPECT_EQ(sent.at(0).toObject(), expectedBare);
    const auto sentFull = sent.at(1).toObject();
    EXPECT_EQ(sentFull.value("project_id").toString(), canonicalUuidText(*full.projectId));
    EXPECT_EQ(sentFull.value("url").toString(), *full.url);
    EXPECT_EQ(sentFull.value("input_minutes").toArray(), (QJsonArray { 29'000'000, 29'000'001 }));
    EXPECT_EQ(sentFull.keys().size(), 14);
    EXPECT_EQ(serverRow(full.id).value("window_title").toString(), QStringLiteral("문서 | 메일"));

    // The server labels a block; uploading it again leaves that copy as it is.
    auto rows = backend.rows(QStringLiteral("focus_activity_blocks"));
    backend.clearRows(QStringLiteral("focus_activity_blocks"));
    for (auto r : rows) {
        auto o = r.toObject();
        if (QUuid(o.value("id").toString()) == bare.id) o.insert("activity_summary", QStringLiteral("코드 작성"));
        backend.insertRows(QStringLiteral("focus_activity_blocks"), { o });
    }
    bare.appName = QStringLiteral("Changed");
    EXPECT_EQ(runSync(sync->uploadBlocks({ bare })), QList<QUuid> { bare.id });
    EXPECT_EQ(serverRow(bare.id).value("activity_summary").toString(), QStringLiteral("코드 작성"));
    EXPECT_EQ(serverRow(bare.id).value("app_name").toString(), QStringLiteral("Xcode"));
    EXPECT_EQ(backend.rows(QStringLiteral("focus_activity_blocks")).size(), 2);
}

TEST_F(SupabaseSyncTest, UploadBlocks_Failure_KeepsItsDescriptionUntilTheNextSuccess)
{
    storeSession();
    auto sync = makeSync();
    const auto b = block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z");
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/"));
    try {
        runSync(sync->uploadBlocks({ b }));
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(sync->lastErrorMessage(), e.description());
    }
    EXPECT_FALSE(sync->lastSyncedAt());
    EXPECT_TRUE(backend.rows(QStringLiteral("focus_activity_blocks")).isEmpty());

    runSync(sync->uploadBlocks({ b }));
    EXPECT_FALSE(sync->lastErrorMessage());
    EXPECT_TRUE(sync->lastSyncedAt());
}

// A proxy or captive portal answering for the backend must not mark the blocks as sent: only
// the REST layer's own answer to a minimal-return upsert (201, no body) counts.
TEST_F(SupabaseSyncTest, UploadBlocks_AnyAnswerButTheRestLayersOwn_IsADecodingError)
{
    storeSession();
    auto sync = makeSync();
    const auto b = block("2025-03-04T05:00:00Z", "2025-03-04T05:05:00Z");
    FakeResponse html;
    html.status = 200;
    html.body = "<html><body>Sign in to the Wi-Fi</body></html>";
    html.headers.append({ QByteArray("Content-Type"), QByteArray("text/html") });
    FakeResponse garbage;
    garbage.status = 201;
    garbage.body = "{not json";
    const QList<FakeResponse> answers {
        html,
        garbage,
        FakeResponse::json(200, QJsonObject { { "ok", true } }),
        FakeResponse::json(201, QJsonArray { QJsonObject { { "other", 1 } } }),
        FakeResponse::json(200, QJsonArray {}),
        FakeResponse::empty(200),
        FakeResponse::empty(204),
    };
    for (const auto& answer : answers) {
        backend.respond(answer, QStringLiteral("/rest/v1/focus_activity_blocks"));
        EXPECT_THROW(runSync(sync->uploadBlocks({ b })), DecodingError) << answer.status << " " << answer.body.constData();
        EXPECT_EQ(sync->lastErrorMessage(), QStringLiteral("서버 응답을 읽지 못했어요"));
        EXPECT_FALSE(sync->lastSyncedAt());
    }
    backend.respond(FakeResponse::empty(201), QStringLiteral("/rest/v1/focus_activity_blocks"));
    EXPECT_EQ(runSync(sync->uploadBlocks({ b })), QList<QUuid> { b.id });
    EXPECT_FALSE(sync->lastErrorMessage());
}

// --- other machines' blocks --------------------------------------------------------------------

TEST_F(SupabaseSyncTest, FetchOtherDeviceBlocks_AsksForTheCalendarDayOfOtherMachines)
{
    storeSession();
    auto sync = makeSync();
    const auto kst = kstTimeZone();
    runSync(sync->fetchOtherDeviceBlocks(utc("2025-03-04T16:00:00Z"), device.id, kst));
    const auto r = backend.requestsTo(QStringLiteral("/rest/v1/focus_activity_blocks")).value(0);
    const QList<QPair<QString, QString>> expected {
        { "select", "id,started_at,ended_at,app_name,window_title,url,project_id,inferred_project_id,activity_summary,"
                    "activity_confidence,device_id,device_name,input_minutes" },
        { "user_id", "eq." + canonicalUuidText(userId) },
        { "started_at", "gte.2025-03-04T15:00:00.000Z" },
        { "started_at", "lt.2025-03-05T15:00:00.000Z" },
        { "or", "(device_id.is.null,device_id.neq.mac-0123456789abcdef)" },
        { "order", "started_at.asc.nullslast" },
        { "limit", "3000" },
    };
    EXPECT_EQ(r.query, expected);
}

TEST_F(SupabaseSyncTest, FetchOtherDeviceBlocks_ConvertsRowsAndDropsTheUnreadable)
{
    storeSession();
    auto sync = makeSync();
    const auto user = canonicalUuidText(userId);
    const auto project = QUuid::createUuid();
    struct Seed {
        const char* start;
        const char* end;
        QJsonValue deviceId;
        QJsonValue projectId;
        bool kept;
    };
    const QList<Seed> seeds {
        { "2025-03-04T01:00:00.000Z", "2025-03-04T01:00:00.000Z", "mac-other", QJsonValue::Null, false }, // empty span
        { "2025-03-04T02:00:00.000Z", "2025-03-04T02:00:00.001Z", "mac-other", QJsonValue::Null, true },  // 1 ms
        { "2025-03-04T03:00:00Z", "2025-03-04T03:05:00Z", "mac-other", project.toString(QUuid::WithoutBraces), true },
        { "2025-03-04T05:00:00.123456+00:00", "2025-03-04T05:05:00Z", QJsonValue::Null, QJsonValue::Null, true },
        { "2025-03-04T06:00:00Z", "2025-03-04T06:05:00Z", "mac-0123456789abcdef", QJsonValue::Null, false }, // this Mac
        { "2025-03-03T14:59:59.999Z", "2025-03-03T15:05:00Z", "mac-other", QJsonValue::Null, false }, // the day before
    };
    QList<QUuid> keptIds;
    for (const auto& s : seeds) {
        const auto id = QUuid::createUuid();
        if (s.kept) keptIds << id;
        backend.insertRows(QStringLiteral("focus_activity_blocks"),
                           { QJsonObject { { "id", id.toString(QUuid::WithoutBraces) },
                                           { "user_id", user },
                                           { "started_at", s.start },
                                           { "ended_at", s.end },
                                           { "app_name", "Figma" },
                                           { "device_id", s.deviceId },
                                           { "project_id", s.projectId },
                                           { "activity_summary", "디자인" },
                                           { "activity_confidence", 0.75 },
                                           { "input_minutes", QJsonArray { 1, 2 } } } });
    }
    // The same rows of another account are never visible.
    backend.insertRows(QStringLiteral("focus_activity_blocks"),
                       { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                       { "user_id", canonicalUuidText(QUuid::createUuid()) },
                                       { "started_at", "2025-03-04T07:00:00Z" },
                                       { "ended_at", "2025-03-04T07:05:00Z" },
                                       { "app_name", "Other" } } });

    const auto blocks = runSync(sync->fetchOtherDeviceBlocks(utc("2025-03-04T10:00:00Z"), device.id, QTimeZone::utc()));
    QList<QUuid> ids;
    for (const auto& b : blocks) ids << b.id;
    EXPECT_EQ(ids, keptIds);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks.at(1).projectId, project);
    EXPECT_FALSE(blocks.at(2).projectId);
    EXPECT_FALSE(blocks.at(2).deviceId);
    EXPECT_EQ(blocks.at(2).startedAt, utc("2025-03-04T05:00:00.123Z"));
    const auto& b = blocks.at(0);
    EXPECT_EQ(b.source, QStringLiteral("mac"));
    EXPECT_EQ(b.activitySummary, QStringLiteral("디자인"));
    EXPECT_EQ(b.activityConfidence, 0.75);
    EXPECT_EQ(b.deviceId, QStringLiteral("mac-other"));
    EXPECT_EQ(b.inputMinutes, (QList<qint64> { 1, 2 }));
    EXPECT_FALSE(b.userId);
    EXPECT_FALSE(b.pinned);

    // An answer the tables could not have given is still read with care: a row whose time does
    // not read is dropped, a project that is no id is none, and one row without "app_name"
    // fails the whole read.
    auto answered = [&](const char* start, const QJsonValue& projectId) {
        return QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) }, { "started_at", start },
                             { "ended_at", "2025-03-04T04:05:00Z" }, { "app_name", "Figma" }, { "device_id", "mac-other" },
                             { "project_id", projectId } };
    };
    backend.respond(FakeResponse::json(200, QJsonArray { answered("not a time", QJsonValue::Null), answered("2025-03-04T04:00:00Z", "no-uuid") }),
                    QStringLiteral("/rest/v1/focus_activity_blocks"));
    const auto lenient = runSync(sync->fetchOtherDeviceBlocks(utc("2025-03-04T10:00:00Z"), device.id, QTimeZone::utc()));
    ASSERT_EQ(lenient.size(), 1);
    EXPECT_FALSE(lenient.at(0).projectId);
    QJsonObject nameless = answered("2025-03-04T04:00:00Z", QJsonValue::Null);
    nameless.remove("app_name");
    backend.respond(FakeResponse::json(200, QJsonArray { answered("2025-03-04T04:00:00Z", QJsonValue::Null), nameless }),
                    QStringLiteral("/rest/v1/focus_activity_blocks"));
    EXPECT_THROW(runSync(sync->fetchOtherDeviceBlocks(utc("2025-03-04T10:00:00Z"), device.id, QTimeZone::utc())),
                 DecodingError);
}

TEST_F(SupabaseSyncTest, FetchOtherDeviceBlocks_BusyDay_YieldsThe3000Earliest)
{
    storeSession();
    auto sync = makeSync();
    QJsonArray rows;
    const auto base = utc("2025-03-04T00:00:00Z");
    for (int i = 3100; i-- > 0;) { // stored newest first, so the order must come from the query
        rows.append(QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                  { "user_id", canonicalUuidText(userId) },
                                  { "started_at", base.addSecs(i * 20).toString(Qt::ISODateWithMs) },
                                  { "ended_at", base.addSecs(i * 20 + 10).toString(Qt::ISODateWithMs) },
                                  { "app_name", "Terminal" },
                                  { "device_id", "mac-other" } });
    }
    backend.insertRows(QStringLiteral("focus_activity_blocks"), rows);
    const auto blocks = runSync(sync->fetchOtherDeviceBlocks(base.addSecs(3600), device.id, QTimeZone::utc()));
    ASSERT_EQ(blocks.size(), 3000);
    EXPECT_EQ(blocks.first().startedAt, base);
    EXPECT_EQ(blocks.last().startedAt, base.addSecs(2999 * 20));
}

TEST_F(SupabaseSyncTest, FetchOtherDeviceBlocks_SignedOut_FailsWithoutRequest)
{
    auto sync = makeSync();
    EXPECT_THROW(runSync(sync->fetchOtherDeviceBlocks(clock.now(), device.id)), SyncError);
    EXPECT_TRUE(backend.requests().isEmpty());
}

// --- device registry ---------------------------------------------------------------------------

TEST_F(SupabaseSyncTest, TouchDevice_SignedOut_ReturnsFalseAndLeavesTheNote)
{
    auto sync = makeSync();
    defaults.setText(QStringLiteral("lastDeviceTouch"), QStringLiteral("earlier"));
    EXPECT_FALSE(runSync(sync->touchDevice(device)));
    EXPECT_EQ(defaults.text(QStringLiteral("lastDeviceTouch")), QStringLiteral("earlier"));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SupabaseSyncTest, TouchDevice_OneRowPerMachine_UpdatedInPlace)
{
    storeSession();
    auto sync = makeSync();
    DeviceIdentity bare { QStringLiteral("mac-aaaaaaaaaaaaaaaa"), QStringLiteral("집 맥"), std::nullopt };
    appVersion.reset();

    EXPECT_TRUE(runSync(sync->touchDevice(bare)));
    const auto first = backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).value(0);
    EXPECT_EQ(first.queryValue(QStringLiteral("on_conflict")), QStringLiteral("user_id,device_id"));
    EXPECT_EQ(first.header("Prefer"), "resolution=merge-duplicates,return=minimal");
    const QJsonObject expected { { "user_id", canonicalUuidText(userId) },
                                 { "device_id", "mac-aaaaaaaaaaaaaaaa" },
                                 { "name", "집 맥" },
                                 { "last_seen_at", "2025-03-04T16:00:00.000Z" } };
    EXPECT_EQ(first.json().toObject(), expected);
    EXPECT_EQ(defaults.text(QStringLiteral("lastDeviceTouch")), QStringLiteral("2025-03-04T16:00:00.000Z ok"));

    appVersion = QStringLiteral("1.4.2");
    clock.advance(700);
    EXPECT_TRUE(runSync(sync->touchDevice(device)));
    clock.advance(700);
    bare.name = QStringLiteral("집 맥 (새 이름)");
    EXPECT_TRUE(runSync(sync->touchDevice(bare)));
    EXPECT_EQ(backend.rows(QStringLiteral("focus_devices")).size(), 2);

    const auto devices = runSync(sync->fetchDevices());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.at(0),
              (FocusDeviceRow { "mac-aaaaaaaaaaaaaaaa", "집 맥 (새 이름)", std::nullopt, "1.4.2", "2025-03-04T16:23:20+00:00" }));
    EXPECT_EQ(devices.at(1),
              (FocusDeviceRow { "mac-0123456789abcdef", "작업용 맥", "Corvel Book 14", "1.4.2", "2025-03-04T16:11:40+00:00" }));
    const auto list = backend.requestsTo(QStringLiteral("/rest/v1/focus_devices")).constLast();
    const QList<QPair<QString, QString>> listQuery { { "select", "device_id,name,model,app_version,last_seen_at" },
                                                     { "order", "last_seen_at.desc.nullslast" } };
    EXPECT_EQ(list.query, listQuery);
}

TEST_F(SupabaseSyncTest, TouchDevice_AnAnswerNotFromTheRestLayer_IsAFailure)
{
    storeSession();
    auto sync = makeSync();
    FakeResponse portal;
    portal.status = 200;
    portal.body = "<html>portal</html>";
    backend.respond(portal, QStringLiteral("/rest/v1/focus_devices"));
    EXPECT_FALSE(runSync(sync->touchDevice(device)));
    EXPECT_FALSE(defaults.text(QStringLiteral("lastDeviceTouch")).value_or(QString()).endsWith(QStringLiteral(" ok")));
    EXPECT_TRUE(backend.rows(QStringLiteral("focus_devices")).isEmpty());
}

TEST_F(SupabaseSyncTest, TouchDevice_Failure_NotesTheTimeAndTheError)
{
    storeSession();
    auto sync = makeSync();
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_devices"));
    EXPECT_FALSE(runSync(sync->touchDevice(device)));
    const auto note = defaults.text(QStringLiteral("lastDeviceTouch")).value_or(QString());
    EXPECT_TRUE(note.startsWith(QStringLiteral("2025-03-04T16:00:00.000Z "))) << note.toStdString();
    EXPECT_FALSE(note.endsWith(QStringLiteral(" ok")));
    EXPECT_GT(note.size(), 25);

    // A listed row without its required members fails the whole list.
    backend.respond(FakeResponse::json(200, QJsonArray { QJsonObject { { "device_id", "x" } } }),
                    QStringLiteral("/rest/v1/focus_devices"));
    EXPECT_THROW(runSync(sync->fetchDevices()), DecodingError);
}
