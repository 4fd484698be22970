#include "ProxiedBackendTest.h"

#include "todos/NewTodoDraft.h"
#include "todos/SupabaseFocusTodosRepository.h"
#include "todos/SupabaseTodoListRepository.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class TodoCreatesStoredOnce : public ProxiedBackendTest {};

} // namespace

TEST_F(TodoCreatesStoredOnce, EveryCreate_AnswerLost_OneRowAndTheCallSucceeds)
{
    SupabaseTodoListRepository list(*sync);
    SupabaseFocusTodosRepository focus(*sync);
    struct Create {
        const char* name;
        std::function<void()> run;
    };
    const QList<Create> creates{
        {"create", [&] { EXPECT_EQ(runSync(list.create(NewTodoDraft::starting(QStringLiteral("장보기"), clock.now()), false)).title,
                                   QStringLiteral("장보기")); }},
        {"addSuggested", [&] { EXPECT_EQ(runSync(list.addSuggested(QStringLiteral("장보기"), std::nullopt)).title,
                                         QStringLiteral("장보기")); }},
        {"addTodo", [&] { runSync(focus.addTodo(QStringLiteral("장보기"))); }},
    };
    for (const Create& create : creates) {
        for (const LostAnswer& lost : lostAnswers()) {
            SCOPED_TRACE(std::string(create.name) + ", " + lost.name);
            backend.clearRows(QStringLiteral("todos"));
            loseNextInsertAnswer(lost, QStringLiteral("todos"));
            EXPECT_NO_THROW(create.run());
            const QJsonArray rows = backend.rows(QStringLiteral("todos"));
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0].toObject().value("title").toString(), QStringLiteral("장보기"));
        }
    }
}
