#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "dayplan/data/SupabaseDayPlanRepository.h"

#include "BackendTest.h"
#include "RunSync.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace corvel::test {
namespace {

class DayPlanRepositoryTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        storeSession();
        sync = makeSync();
        runSync(sync->refreshSignInState());
        repository = std::make_unique<SupabaseDayPlanRepository>(*sync);
        const QString owner = userId.toString(QUuid::WithoutBraces);
        backend.insertRows("todos", { QJsonObject { { "id", canonicalUuidText(todo) }, { "user_id", owner }, { "title", "쓰기" } } });
        backend.insertRows("focus_projects", { QJsonObject { { "id", canonicalUuidText(project) }, { "user_id", owner }, { "name", "책" } } });
    }

    QJsonObject row(const QJsonValue& id, int start, const QJsonObject& extra = {}) const
    {
        QJsonObject o { { "id", id }, { "user_id", userId.toString(QUuid::WithoutBraces) }, { "plan_date", "2026-03-04" },
                        { "start_minute", start }, { "end_minute", start + 30 } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    }

    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseDayPlanRepository> repository;
    const QUuid todo = QUuid::createUuid();
    const QUuid project = QUuid::createUuid();
};

TEST_F(DayPlanRepositoryTest, FetchKeepsBlocksWithAUuidInServerOrder)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    backend.insertRows("daily_time_blocks",
                       { row(canonicalUuidText(a), 540, { { "note", QJsonValue() } }),
                         row(canonicalUuidText(b), 600, { { "todo_id", canonicalUuidText(todo) }, { "title", "쓰기" },
                                                          { "note", "메모" } }),
                         row(QUuid::createUuid().toString(QUuid::WithoutBraces), 9, { { "plan_date", "2026-03-05" } }) });
    const auto blocks = runSync(repository->fetchBlocks("2026-03-04"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].id, a);
    EXPECT_FALSE(blocks[0].todoId);
    EXPECT_FALSE(blocks[0].note);
    EXPECT_EQ(blocks[1], (DayPlanBlock { b, "2026-03-04", 600, 630, todo, QStringLiteral("쓰기"), std::nullopt,
                                         QStringLiteral("메모") }));
    const auto request = backend.requestsTo("/rest/v1/daily_time_blocks").last();
    EXPECT_EQ(request.queryValue("select"), u"id,plan_date,start_minute,end_minute,todo_id,title,project_id,note");
    EXPECT_EQ(request.queryValue("plan_date"), u"eq.2026-03-04");
    EXPECT_EQ(request.queryValue("order"), u"start_minute.asc.nullslast");
    EXPECT_FALSE(request.hasQuery("user_id"));
    EXPECT_TRUE(runSync(repository->fetchBlocks("2026-01-01")).isEmpty());

    // An answer the table could not have given: rows without an id are dropped, a to-do id that
    // is none is no to-do, and a time that is no number fails the read.
    backend.respond(FakeResponse::json(200, QJsonArray { row("abc", 500), row(canonicalUuidText(a), 540, { { "todo_id", "" } }), row("", 560) }),
                    "/rest/v1/daily_time_blocks");
    const auto lenient = runSync(repository->fetchBlocks("2026-03-04"));
    ASSERT_EQ(lenient.size(), 1);
    EXPECT_EQ(lenient[0].id, a);
    EXPECT_FALSE(lenient[0].todoId);
    backend.respond(FakeResponse::json(200, QJsonArray { row(canonicalUuidText(QUuid::createUuid()), 0, { { "end_minute", "30" } }) }),
                    "/rest/v1/daily_time_blocks");
    EXPECT_THROW(runSync(repository->fetchBlocks("2026-03-04")), DecodingError);
}

TEST_F(DayPlanRepositoryTest, InsertSendsOnlyTheMembersItHas)
{
    const auto bare = runSync(repository->insertBlock("2026-03-04", 540, 570, std::nullopt, QString(), std::nullopt));
    auto bodies = backend.requestsTo("/rest/v1/daily_time_blocks");
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].method, "POST");
    EXPECT_EQ(bodyBesideNewId(bodies[0]).keys(), (QStringList { "end_minute", "plan_date", "start_minute", "user_id" }));
    EXPECT_EQ(parseUuidText(bodies[0].json()["id"].toString()), bare.id);
    EXPECT_EQ(bodies[0].json()["user_id"].toString(), canonicalUuidText(userId));
    EXPECT_EQ(bare.startMinute, 540);
    EXPECT_FALSE(bare.id.isNull());

    const auto full = runSync(repository->insertBlock("2026-03-04", 600, 630, todo, QStringLiteral("글쓰기"), project));
    const QJsonObject body = bodyBesideNewId(backend.requestsTo("/rest/v1/daily_time_blocks").last());
    EXPECT_EQ(body.keys(), (QStringList { "end_minute", "plan_date", "project_id", "start_minute", "title", "todo_id",
                                          "user_id" }));
    EXPECT_EQ(body["todo_id"].toString(), canonicalUuidText(todo));
    EXPECT_EQ(full.todoId, todo);
    EXPECT_EQ(full.projectId, project);

    // Signed out: nothing is sent.
    runSync(sync->signOut());
    backend.clearRequests();
    EXPECT_THROW(runSync(repository->insertBlock("2026-03-04", 0, 30, todo, "x", std::nullopt)), NoSessionError);
    EXPECT_TRUE(backend.requestsTo("/rest/v1/daily_time_blocks").isEmpty());
}

TEST_F(DayPlanRepositoryTest, UpdateSendsBothMinutesAndAnswersTheStoredRow)
{
    const QUuid id = QUuid::createUuid();
    backend.insertRows("daily_time_blocks", { row(canonicalUuidText(id), 540, { { "note", "그대로" } }) });
    const auto updated = runSync(repository->updateBlockTimes(id, 570, 630));
    const auto patch = backend.requestsTo("/rest/v1/daily_time_blocks").last();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(id));
    EXPECT_EQ(patch.body, R"({"end_minute":630,"start_minute":570})");
    EXPECT_EQ(updated.note, QStringLiteral("그대로"));
    EXPECT_EQ(updated.endMinute, 630);

    // A row gone elsewhere: the update fails; its delete succeeds.
    const QUuid gone = QUuid::createUuid();
    EXPECT_ANY_THROW(runSync(repository->updateBlockTimes(gone, 0, 30)));
    EXPECT_NO_THROW(runSync(repository->deleteBlock(gone)));
    runSync(repository->deleteBlock(id));
    EXPECT_EQ(backend.requestsTo("/rest/v1/daily_time_blocks").last().method, "DELETE");
    EXPECT_TRUE(backend.rows("daily_time_blocks").isEmpty());
}

TEST(DayPlanBlockText, ClockRange)
{
    DayPlanBlock block;
    for (const auto& [start, end, text] : { std::tuple { 0, 1440, "00:00 – 24:00" }, std::tuple { 545, 600, "09:05 – 10:00" },
                                            std::tuple { 1410, 1440, "23:30 – 24:00" } }) {
        block.startMinute = start;
        block.endMinute = end;
        EXPECT_EQ(dayPlanTimeRangeText(block), QString::fromUtf8(text));
    }
}

} // namespace
} // namespace corvel::test
