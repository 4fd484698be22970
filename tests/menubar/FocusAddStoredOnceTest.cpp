#include "FakeFocusSession.h"
#include "ProxiedBackendTest.h"

#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class FocusAddStoredOnce : public ProxiedBackendTest {};

} // namespace

TEST_F(FocusAddStoredOnce, AnswerLost_OneRowAndTheListShowsIt)
{
    FakeFocusSession session;
    for (const LostAnswer& lost : lostAnswers()) {
        SCOPED_TRACE(lost.name);
        backend.clearRows(QStringLiteral("todos"));
        MenuBarFocusViewModel focus(std::make_unique<SupabaseMenuBarFocusSource>(*sync), session, clock);
        loseNextInsertAnswer(lost, QStringLiteral("todos"));

        EXPECT_TRUE(runSync(focus.add(QStringLiteral("원고 마감"))));

        EXPECT_EQ(focus.notice(), std::nullopt);
        ASSERT_EQ(focus.items().size(), 1);
        EXPECT_EQ(focus.items().first().title, QStringLiteral("원고 마감"));
        const QJsonArray rows = backend.rows(QStringLiteral("todos"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(parseUuidText(rows[0].toObject().value("id").toString()), focus.items().first().id);
    }
}
