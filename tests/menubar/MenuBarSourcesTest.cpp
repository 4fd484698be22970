#include "TodoBackendTest.h"
#include "RunSync.h"

#include "backend/FocusSessionState.h"
#include "core/UuidText.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"
#include "todos/TodoErrorSignals.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class MenuBarSources : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(QDateTime(QDate(2026, 3, 15), QTime(1, 2, 3), Qt::UTC));
    }

};

} // namespace

TEST_F(MenuBarSources, Create_SendsTheFourKeysAndReadsTheRowBack)
{
    storeSession();
    auto sync = makeSync();
    SupabaseMenuBarFocusSource source(*sync);
    const Todo created = runSync(source.createFocusTodo(QStringLiteral(" 보고서 "), 4.0));
    EXPECT_EQ(created.title, " 보고서 ");
    EXPECT_TRUE(created.isActive);
    EXPECT_EQ(created.position, 4.0);
    EXPECT_FALSE(created.id.isNull());

    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(bodyBesideNewId(requests[0]),
              (QJsonObject{{"user_id", canonicalUuidText(userId)}, {"title", " 보고서 "}, {"is_active", true}, {"position", 4.0}}));
    EXPECT_TRUE(requests[0].header("Prefer").contains("return=representation"));
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
}

TEST_F(MenuBarSources, Create_SignedOut_FailsBeforeAnyInsert)
{
    auto sync = makeSync();
    SupabaseMenuBarFocusSource source(*sync);
    EXPECT_EQ(kindOf([&] { runSync(source.createFocusTodo(QStringLiteral("x"), 1)); }), TodoWriteFailureKind::SessionLost);
    EXPECT_TRUE(todoRequests().isEmpty());
}

TEST_F(MenuBarSources, Fetch_ActiveOpenRowsInFocusOrder_WithTheExactQuery)
{
    backend.insertRows(QStringLiteral("todos"),
                       QJsonArray{row("둘", {{"is_active", true}, {"is_completed", false}, {"position", 2}}),
                                  row("위치 없음", {{"is_active", true}, {"is_completed", false}}),
                                  row("하나", {{"is_active", true}, {"is_completed", false}, {"position", 1}}),
                                  row("언젠가", {{"is_active", true}, {"is_completed", false}, {"position", 3}, {"status", "someday"}}),
                                  row("끝남", {{"is_active", true}, {"is_completed", true}, {"position", 0}}),
                                  row("목록 밖", {{"is_active", false}, {"is_completed", false}})});
    storeSession();
    auto sync = makeSync();
    SupabaseMenuBarFocusSource source(*sync);
    EXPECT_EQ(titles(runSync(source.fetchFocusTodos())), (QStringList{"하나", "둘", "언젠가", "위치 없음"}));
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query, (QList<QPair<QString, QString>>{{"select", "*"},
                                                                  {"is_active", "eq.true"},
                                                                  {"or", "(is_completed.eq.false,is_completed.is.null)"},
                                                                  {"order", "position.asc.nullslast,created_at.asc.nullslast"},
                                                                  {"limit", "200"}}));
}

TEST_F(MenuBarSources, Writes_OneRowEach_DeletedElsewhereIsGone)
{
    const QJsonObject stored = row("할일", {{"is_active", true}, {"is_completed", false}});
    backend.insertRows(QStringLiteral("todos"), QJsonArray{stored});
    storeSession();
    auto sync = makeSync();
    SupabaseMenuBarFocusSource source(*sync);
    const QUuid id = QUuid::fromString(stored["id"].toString());
    runSync(source.setCompleted(id, true));
    runSync(source.setPosition(id, 7.5));
    auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "PATCH");
    EXPECT_EQ(requests[0].queryValue("id"), "eq." + canonicalUuidText(id));
    EXPECT_EQ(requests[0].json().toObject(), (QJsonObject{{"is_completed", true}}));
    EXPECT_EQ(requests[1].json().toObject(), (QJsonObject{{"position", 7.5}}));
    EXPECT_EQ(requests[1].header("Accept"), "application/vnd.pgrst.object+json");

    const QUuid missing = QUuid::createUuid();
    EXPECT_EQ(kindOf([&] { runSync(source.setCompleted(missing, false)); }), TodoWriteFailureKind::Gone);
    EXPECT_EQ(kindOf([&] { runSync(source.setPosition(missing, 1)); }), TodoWriteFailureKind::Gone);
}

// The tray counts what remains: every open to-do, past the first page's thousand.
TEST_F(MenuBarSources, PlanSource_EveryOpenTodoNewestFirst)
{
    QJsonArray rows{row("새것", {{"is_completed", false}, {"created_at", "2026-03-02T00:00:00Z"}}),
                    row("끝남", {{"is_completed", true}})};
    for (int i = 0; i < 1000; ++i) rows.append(row("옛것", {{"is_completed", false}, {"created_at", "2026-03-01T00:00:00Z"}}));
    backend.insertRows(QStringLiteral("todos"), rows);
    storeSession();
    auto sync = makeSync();
    SupabaseMenuBarPlanSource source(*sync);
    const QStringList open = titles(runSync(source.fetchOpenTodos()));
    ASSERT_EQ(open.size(), 1001);
    EXPECT_EQ(open.first(), "새것");
    EXPECT_EQ(open.count("옛것"), 1000);
    const auto requests = todoRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].query, (QList<QPair<QString, QString>>{{"select", "*"},
                                                                  {"or", "(is_completed.eq.false,is_completed.is.null)"},
                                                                  {"order", "created_at.desc.nullslast,id.desc"},
                                                                  {"limit", "1000"},
                                                                  {"offset", "1000"}}));
}
