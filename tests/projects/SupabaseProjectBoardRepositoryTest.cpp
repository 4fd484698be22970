#include "BackendTest.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "backend/SyncError.h"
#include "projects/SupabaseProjectBoardRepository.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvel;
using namespace corvel::test;

namespace {

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString upper(const QUuid& id)
{
    return idText(id).toUpper();
}

class SupabaseProjectBoard : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        backend.onRpc(QStringLiteral("project_week_minutes"), [this](const FakeRequest& request, auto) {
            weekRequests.append(request.json().toObject());
            return FakeResponse::json(200, weekRows);
        });
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseProjectBoardRepository>(*sync, clock);
    }

    QJsonObject project(const QUuid& id, const QString& name, QJsonObject extra = {}) const
    {
        QJsonObject row{{"id", idText(id)}, {"user_id", idText(userId)}, {"name", name}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        return row;
    }

    QJsonObject hanil(const QUuid& projectId, const QString& name, const QString& lastDay, QJsonObject extra = {}) const
    {
        QJsonObject row{{"id", idText(QUuid::createUuid())}, {"user_id", idText(userId)},
                        {"project_id", idText(projectId)}, {"name", name}, {"last_day", lastDay}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        return row;
    }

    QList<FakeRequest> restRequests(const QString& table) const
    {
        return backend.requestsTo(QStringLiteral("/rest/v1/") + table);
    }

    QJsonArray weekRows;
    QList<QJsonObject> weekRequests;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseProjectBoardRepository> repository;
};

QDateTime utc(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC);
}

} // namespace

TEST_F(SupabaseProjectBoard, LoadBoard_ThreeRequestsAndTheDefaults)
{
    const QUuid plain = QUuid::createUuid();
    const QUuid archived = QUuid::createUuid();
    const QUuid held = QUuid::createUuid();
    const QUuid goal = QUuid::createUuid();
    // The answer as the table gives it, and a row it could not hold (an id that is none), which
    // the board passes over.
    QJsonObject badId = project(QUuid::createUuid(), "나쁜 아이디", {{"created_at", "2026-01-04T00:00:00Z"}});
    badId.insert("id", "not-a-uuid");
    backend.respond(FakeResponse::json(200,
                       QJsonArray{project(plain, "기본", {{"created_at", "2026-01-01T00:00:00.123456+00:00"}}),
                                  project(archived, "보관", {{"status", "archived"}, {"created_at", "2026-01-02T00:00:00Z"},
                                                           {"stage", "Go"}, {"priority", "Focus"}}),
                                  project(held, "멈춤", {{"status", "archived"}, {"stage", "hold"}, {"priority", "later"},
                                                        {"color", "#112233"}, {"goal_id", idText(goal)}, {"sort_order", 4},
                                                        {"revisit_on", "2026-03-01"}, {"tracked", false},
                                                        {"kpi_note", "주 3회"}, {"memo", QJsonValue::Null},
                                                        {"created_at", "2026-01-03T00:00:00Z"}}),
                                  badId}), "/rest/v1/focus_projects");

    const QList<BoardProject> board = runSync(repository->loadBoard());
    ASSERT_EQ(board.size(), 3);
    EXPECT_EQ(board[0].id, plain);
    EXPECT_EQ(board[0].colorHex, QStringLiteral("#4E7CFF"));
    EXPECT_EQ(board[0].stage, ProjectStage::Go);
    EXPECT_EQ(board[0].priority, ProjectPriority::Normal);
    EXPECT_EQ(board[0].sortOrder, 0);
    EXPECT_TRUE(board[0].tracked);
    EXPECT_EQ(board[0].weekMinutes, (QList<qint64>{0, 0, 0, 0}));
    EXPECT_EQ(board[0].createdAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 123), Qt::UTC));
    EXPECT_FALSE(board[0].lastActiveOn);
    // A stage that only differs in case is no stage: the archived status decides.
    EXPECT_EQ(board[1].stage, ProjectStage::Drop);
    EXPECT_EQ(board[1].priority, ProjectPriority::Normal);
    EXPECT_EQ(board[2].stage, ProjectStage::Hold);
    EXPECT_EQ(board[2].priority, ProjectPriority::Later);
    EXPECT_EQ(board[2].colorHex, QStringLiteral("#112233"));
    EXPECT_EQ(board[2].goalId, goal);
    EXPECT_EQ(board[2].sortOrder, 4);
    EXPECT_EQ(board[2].revisitOn, utc(2026, 3, 1));
    EXPECT_FALSE(board[2].tracked);
    EXPECT_EQ(board[2].kpiNote, QStringLiteral("주 3회"));
    EXPECT_FALSE(board[2].memo);

    const auto projects = restRequests("focus_projects");
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects[0].queryValue("select"), QStringLiteral("*"));
    EXPECT_EQ(projects[0].queryValue("order"), QStringLiteral("created_at.asc.nullslast"));
    EXPECT_EQ(projects[0].queryValue("limit"), QStringLiteral("300"));
    EXPECT_EQ(weekRequests, (QList<QJsonObject>{QJsonObject{{"p_weeks", 4}}}));
    const auto hanils = restRequests("hanil");
    ASSERT_EQ(hanils.size(), 1);
    EXPECT_EQ(hanils[0].queryValue("order"), QStringLiteral("last_day.desc.nullslast"));
    EXPECT_EQ(hanils[0].queryValue("limit"), QStringLiteral("1000"));
}

TEST_F(SupabaseProjectBoard, LoadBoard_ARowWithoutNameFailsTheLoad_EmptyStillAsksForDetail)
{
    EXPECT_TRUE(runSync(repository->loadBoard()).isEmpty());
    EXPECT_EQ(weekRequests.size(), 1);
    EXPECT_EQ(restRequests("hanil").size(), 1);

    // An answer the table could not have given: a project without a name.
    QJsonObject nameless = project(QUuid::createUuid(), "x");
    nameless.remove("name");
    backend.clearRequests();
    backend.respond(FakeResponse::json(200, QJsonArray{project(QUuid::createUuid(), "ok"), nameless}), "/rest/v1/focus_projects");
    EXPECT_ANY_THROW(runSync(repository->loadBoard()));
    EXPECT_EQ(weekRequests.size(), 1);
    EXPECT_TRUE(restRequests("hanil").isEmpty());
}

TEST_F(SupabaseProjectBoard, WeekRows_SlotsFromIndex_BadRowsPassedOver_LaterWins_FailureLeavesZeros)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    backend.insertRows("focus_projects", QJsonArray{project(a, "A"), project(b, "B")});
    weekRows = QJsonArray{
        QJsonObject{{"project_id", idText(a)}, {"week_index", 2}, {"minutes", 90}},
        QJsonObject{{"project_id", idText(a)}, {"week_index", 4}, {"minutes", 50}},
        QJsonObject{{"project_id", idText(a)}, {"week_index", -1}, {"minutes", 50}},
        QJsonObject{{"project_id", idText(b)}, {"week_index", 0}, {"minutes", 90}},
        QJsonObject{{"project_id", idText(b)}, {"week_index", 0}, {"minutes", -5}},
        QJsonObject{{"project_id", idText(b)}, {"week_index", 3}, {"minutes", 10}},
        QJsonObject{{"project_id", idText(b)}, {"week_index", 3}, {"minutes", 20}},
        QJsonObject{{"project_id", "nope"}, {"week_index", 1}, {"minutes", 20}},
        QJsonObject{{"week_index", 1}, {"minutes", 20}},
    };
    QList<BoardProject> board = runSync(repository->loadBoard());
    ASSERT_EQ(board.size(), 2);
    EXPECT_EQ(board[0].weekMinutes, (QList<qint64>{0, 0, 90, 0}));
    EXPECT_EQ(board[1].weekMinutes, (QList<qint64>{0, 0, 0, 20}));

    // A fractional index is another type: the whole answer is dropped, never the board.
    weekRows.append(QJsonObject{{"project_id", idText(a)}, {"week_index", 1.5}, {"minutes", 1}});
    board = runSync(repository->loadBoard());
    EXPECT_EQ(board[0].weekMinutes, (QList<qint64>{0, 0, 0, 0}));
    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/rpc/project_week_minutes");
    board = runSync(repository->loadBoard());
    ASSERT_EQ(board.size(), 2);
    EXPECT_EQ(board[1].weekMinutes, (QList<qint64>{0, 0, 0, 0}));
}

TEST_F(SupabaseProjectBoard, HanilRows_KindsIdsNamesLimitMinutesAndDays)
{
    test::ScopedTimeZone tz("America/Los_Angeles");
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    backend.insertRows("focus_projects", QJsonArray{project(a, "A"), project(b, "B")});
    QJsonArray rows{
        hanil(a, "개인", "2026-02-20", {{"kind", "personal"}}),
        hanil(a, "쉼", "2026-02-20", {{"kind", "break"}}),
        hanil(a, "빈 이름", "2026-02-20", {{"name", ""}}),
        hanil(a, "나쁜 아이디", "2026-02-20", {{"id", "x"}}),
        hanil(a, "나쁜 프로젝트", "2026-02-20", {{"project_id", "x"}}),
        hanil(a, "반올림", "2026-02-19", {{"kind", "unclear"}, {"total_minutes", 12.5}}),
        hanil(a, "음수", "2026-02-18", {{"kind", "work"}, {"total_minutes", -12.5}}),
        hanil(a, "너무 큼", "2026/02/17", {{"total_minutes", 1e300}}),
    };
    for (int i = 0; i < 11; ++i)
        rows.append(hanil(b, QStringLiteral("일 %1").arg(i), QStringLiteral("2026-01-%1").arg(20 - i, 2, 10, QChar('0')),
                          {{"total_minutes", 12.4}}));
    // Rows the table could not hold (no kind, ids and days that are none), answered as a server
    // would order them: the newest "last_day" text first.
    QList<QJsonValue> ordered(rows.begin(), rows.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const QJsonValue& x, const QJsonValue& y) {
        return x["last_day"].toString() > y["last_day"].toString();
    });
    QJsonArray answer;
    for (const QJsonValue& r : ordered) answer.append(r);
    backend.respond(FakeResponse::json(200, answer), "/rest/v1/hanil");

    const QList<BoardProject> board = runSync(repository->loadBoard());
    ASSERT_EQ(board.size(), 2);
    // Newest "last_day" text first: the unreadable day sorts before the dashed ones.
    ASSERT_EQ(board[0].recentWork.size(), 3);
    EXPECT_EQ(board[0].recentWork[0].name, QStringLiteral("너무 큼"));
    EXPECT_EQ(board[0].recentWork[0].minutes, 0);
    EXPECT_FALSE(board[0].recentWork[0].day);
    EXPECT_FALSE(board[0].lastActiveOn);
    EXPECT_EQ(board[0].lastHanilName, QStringLiteral("너무 큼"));
    EXPECT_EQ(board[0].recentWork[1].name, QStringLiteral("반올림"));
    EXPECT_EQ(board[0].recentWork[1].minutes, 13);
    EXPECT_EQ(board[0].recentWork[1].day, utc(2026, 2, 19));
    EXPECT_EQ(board[0].recentWork[2].minutes, -13);
    ASSERT_EQ(board[1].recentWork.size(), 8);
    EXPECT_EQ(board[1].recentWork[0].name, QStringLiteral("일 0"));
    EXPECT_EQ(board[1].recentWork[7].name, QStringLiteral("일 7"));
    EXPECT_EQ(board[1].recentWork[0].minutes, 12);

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/hanil");
    const QList<BoardProject> bare = runSync(repository->loadBoard());
    EXPECT_TRUE(bare[0].recentWork.isEmpty());
    EXPECT_FALSE(bare[0].lastHanilName);
}

TEST_F(SupabaseProjectBoard, UpdateProject_OnlyPresentKeysUpperCaseId_EmptySendsNothing)
{
    const QUuid id = QUuid::createUuid();
    backend.insertRows("focus_projects", QJsonArray{project(id, "A", {{"memo", "m"}})});
    runSync(repository->updateProject(id, ProjectBoardPatch()));
    EXPECT_TRUE(restRequests("focus_projects").isEmpty());

    ProjectBoardPatch patch;
    patch.stage = ProjectStage::Hold;
    patch.memo = Change<QString>::cleared();
    runSync(repository->updateProject(id, patch));
    const auto requests = restRequests("focus_projects");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("PATCH"));
    EXPECT_EQ(requests[0].queryValue("id"), QStringLiteral("eq.") + upper(id));
    EXPECT_EQ(requests[0].json().toObject(), patch.toJson(clock.now()));
    EXPECT_EQ(backend.rows("focus_projects")[0].toObject().value("memo"), QJsonValue(QJsonValue::Null));
}

TEST_F(SupabaseProjectBoard, ProjectPatchRequest_IsTheOneGoalLinkWireForm)
{
    const QUuid id = QUuid::createUuid();
    const QUuid goal = QUuid::createUuid();
    ProjectBoardPatch link;
    link.goalId = Change<QUuid>::set(goal);
    const RestRequest request =
        SupabaseProjectBoardRepository::projectPatchRequest(sync->client(), id, link.toJson(clock.now())).request();
    EXPECT_EQ(request.method, QByteArray("PATCH"));
    EXPECT_EQ(request.path, QStringLiteral("rest/v1/focus_projects"));
    EXPECT_TRUE(request.query.contains(qMakePair(QStringLiteral("id"), QStringLiteral("eq.") + upper(id))));
    EXPECT_EQ(QJsonDocument::fromJson(*request.body).object(), (QJsonObject{{"goal_id", upper(goal)}}));
}

TEST_F(SupabaseProjectBoard, Reorder_OneWritePerIdInOrder_StopsAtTheFirstFailure)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    backend.insertRows("focus_projects", QJsonArray{project(a, "A"), project(b, "B"), project(c, "C")});
    runSync(repository->reorder({c, a, b}));
    auto requests = restRequests("focus_projects");
    ASSERT_EQ(requests.size(), 3);
    const QList<QUuid> order{c, a, b};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].queryValue("id"), QStringLiteral("eq.") + upper(order[i]));
        EXPECT_EQ(requests[i].json().toObject(), (QJsonObject{{"sort_order", i + 1}}));
    }

    backend.clearRequests();
    backend.respond(FakeResponse::empty(204), "/rest/v1/focus_projects", 1);
    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/focus_projects", 1);
    // The first answer is scripted, the second fails: the third is never sent.
    EXPECT_ANY_THROW(runSync(repository->reorder({a, b, c})));
    EXPECT_EQ(restRequests("focus_projects").size(), 2);
    runSync(repository->reorder({}));
    EXPECT_EQ(restRequests("focus_projects").size(), 2);
}

TEST_F(SupabaseProjectBoard, ReviewSettings_ReadTable)
{
    struct Case {
        const char* name;
        std::optional<QJsonObject> row;
        std::optional<ProjectReviewSettings> expected;
    };
    const QList<Case> cases{
        {"no row", std::nullopt, ProjectReviewSettings{14, std::nullopt, 0}},
        {"no member", QJsonObject{}, ProjectReviewSettings{14, std::nullopt, 0}},
        {"cadence only", QJsonObject{{"project_review", QJsonObject{{"cadence_days", 7}}}}, ProjectReviewSettings{7, std::nullopt, 0}},
        {"day and skips", QJsonObject{{"project_review", QJsonObject{{"next_review_on", "2026-03-01"}, {"skipped", 2}}}},
         ProjectReviewSettings{14, utc(2026, 3, 1), 2}},
        {"slashes", QJsonObject{{"project_review", QJsonObject{{"next_review_on", "2026/03/01"}, {"cadence_days", 28}}}},
         ProjectReviewSettings{28, std::nullopt, 0}},
        {"cadence as text", QJsonObject{{"project_review", QJsonObject{{"cadence_days", "7"}}}}, std::nullopt},
        {"member not an object", QJsonObject{{"project_review", "7"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        backend.clearRows("user_settings");
        if (c.row) {
            QJsonObject row = *c.row;
            row.insert("user_id", idText(userId));
            backend.insertRows("user_settings", QJsonArray{row});
        }
        EXPECT_EQ(runSync(repository->loadReviewSettings()), c.expected) << c.name;
    }
    const auto requests = restRequests("user_settings");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].queryValue("limit"), QStringLiteral("1"));

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/user_settings");
    EXPECT_EQ(runSync(repository->loadReviewSettings()), std::nullopt);
}

TEST_F(SupabaseProjectBoard, SaveReviewSettings_UpsertsTheMemberOnTheUser_KoreanDayBackAndForth)
{
    runSync(repository->saveReviewSettings(ProjectReviewSettings{7, std::nullopt, 0}));
    auto requests = restRequests("user_settings");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].queryValue("on_conflict"), QStringLiteral("user_id"));
    EXPECT_TRUE(requests[0].header("Prefer").contains("resolution=merge-duplicates"));
    EXPECT_EQ(requests[0].json().toObject(),
              (QJsonObject{{"user_id", upper(userId)}, {"project_review", QJsonObject{{"cadence_days", 7}, {"skipped", 0}}}}));

    runSync(repository->saveReviewSettings(ProjectReviewSettings{14, utc(2026, 2, 28, 15), 1}));
    EXPECT_EQ(backend.rows("user_settings").size(), 1);
    EXPECT_EQ(restRequests("user_settings").last().json().toObject().value("project_review").toObject().value("next_review_on"),
              QJsonValue("2026-03-01"));
    EXPECT_EQ(runSync(repository->loadReviewSettings()), (ProjectReviewSettings{14, utc(2026, 3, 1), 1}));
}

TEST_F(SupabaseProjectBoard, RecentReviewFinishedAt_LatestOfFiveUnordered_NullPassedOver_FailureIsNone)
{
    EXPECT_EQ(runSync(repository->recentReviewFinishedAt()), std::nullopt);
    QJsonArray rows;
    for (const char* at : {"2026-02-01T10:00:00Z", "2026-02-03T10:00:00.123456+00:00", "2026-02-02T10:00:00Z", "2026-01-30T10:00:00Z"}) {
        rows.append(QJsonObject{{"id", idText(QUuid::createUuid())}, {"user_id", idText(userId)}, {"started_at", "2026-01-01T00:00:00Z"},
                                {"finished_at", at}, {"snapshot", QJsonObject{}}});
    }
    backend.insertRows("project_reviews", rows);
    EXPECT_EQ(runSync(repository->recentReviewFinishedAt()), QDateTime(QDate(2026, 2, 3), QTime(10, 0, 0, 123), Qt::UTC));
    const auto request = restRequests("project_reviews").last();
    EXPECT_EQ(request.queryValue("order"), QStringLiteral("finished_at.desc.nullslast"));
    EXPECT_EQ(request.queryValue("limit"), QStringLiteral("5"));

    // An answer the table could not have given: a row without its time is passed over.
    backend.respond(FakeResponse::json(200, QJsonArray{QJsonObject{{"finished_at", QJsonValue::Null}},
                                                       QJsonObject{{"finished_at", "2026-01-30T10:00:00Z"}}}),
                    "/rest/v1/project_reviews");
    EXPECT_EQ(runSync(repository->recentReviewFinishedAt()), QDateTime(QDate(2026, 1, 30), QTime(10, 0), Qt::UTC));

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/project_reviews");
    EXPECT_EQ(runSync(repository->recentReviewFinishedAt()), std::nullopt);
}

TEST_F(SupabaseProjectBoard, InsertReview_WholeSecondsAndTheRepositorysClock)
{
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15, 750), Qt::UTC));
    const ProjectReviewSnapshot snapshot = ProjectReviewSnapshot::capture({}, {});
    runSync(repository->insertReview(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 1, 500), Qt::UTC), snapshot, {"한 줄"}));
    const auto requests = restRequests("project_reviews");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(bodyBesideNewId(requests[0]),
              (QJsonObject{{"user_id", upper(userId)}, {"started_at", "2026-03-02T09:00:01Z"},
                           {"finished_at", "2026-03-02T09:30:15Z"}, {"snapshot", snapshot.toJson()},
                           {"changes", QJsonArray{"한 줄"}}}));
}

TEST_F(SupabaseProjectBoard, SignedOut_SettingsAndReviewWritesSendNothing)
{
    runSync(sync->signOut());
    backend.clearRequests();
    EXPECT_THROW(runSync(repository->saveReviewSettings(ProjectReviewSettings::defaults())), SyncError);
    EXPECT_THROW(runSync(repository->insertReview(clock.now(), {}, {})), SyncError);
    EXPECT_TRUE(restRequests("user_settings").isEmpty());
    EXPECT_TRUE(restRequests("project_reviews").isEmpty());
}
