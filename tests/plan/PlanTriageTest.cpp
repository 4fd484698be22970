#include "PlanFakes.h"
#include "QtPrinters.h"
#include "RunSync.h"

#include "core/UuidText.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;
using Kind = TriageSuggestion::Kind;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);
constexpr qint64 day = 86'400;

Todo aged(const QString& title, qint64 seconds, std::optional<QString> status = std::nullopt)
{
    Todo t = makeTodo(title);
    t.createdAt = now.addSecs(-seconds);
    t.status = std::move(status);
    return t;
}

QList<Todo> many(int count, qint64 seconds, std::optional<QString> status = std::nullopt)
{
    QList<Todo> out;
    for (int i = 0; i < count; ++i) out.append(aged(QStringLiteral("%1-%2").arg(status.value_or("active")).arg(i), seconds + i, status));
    return out;
}

class PlanTriage : public PlanFixture {};

} // namespace

TEST(TriageSuggestionMake, KindListedOverflowAndTitle)
{
    struct Case {
        const char* name;
        QList<Todo> todos;
        std::optional<Kind> kind;
        int listed;
        int overflow;
        QString title;
    };
    QList<Todo> edge = many(2, 14 * day);
    edge.append(aged("exactly 14 d", 14 * day));
    edge.append(aged("13 d 23 h", 14 * day - 3600));
    QList<Todo> closed = many(2, 20 * day);
    Todo done = aged("done", 30 * day);
    done.isCompleted = true;
    closed.append(done);
    closed.append(aged("released", 200 * day, QStringLiteral("released")));
    const QList<Case> cases{
        {"2 sleeping + 4 aged", many(2, 15 * day) + many(4, 91 * day, QStringLiteral("someday")),
         Kind::AgedSomedayToReleased, 4, 0, QStringLiteral("오래 재워둔 항목이 4개 있어요")},
        {"3 sleeping + 10 aged", many(3, 15 * day) + many(10, 91 * day, QStringLiteral("someday")),
         Kind::SleepingToSomeday, 3, 0, QStringLiteral("한동안 멈춰 있던 할일이 3개 있어요")},
        {"exactly 14 d counts, 13 d 23 h not", edge, Kind::SleepingToSomeday, 3, 0, {}},
        {"6 → 5 + 1", many(6, 15 * day), Kind::SleepingToSomeday, 5, 1, QStringLiteral("한동안 멈춰 있던 할일이 6개 있어요")},
        {"completed and released never", closed, std::nullopt, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = TriageSuggestion::make(c.todos, now);
        ASSERT_EQ(s.has_value(), c.kind.has_value());
        if (!s) continue;
        EXPECT_EQ(s->kind, *c.kind);
        EXPECT_EQ(s->todos.size(), c.listed);
        EXPECT_EQ(s->overflowCount, c.overflow);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(s->title(), c.title);
        }
    }
    // The five listed are the oldest; the youngest is the overflow.
    const QList<Todo> six = many(6, 15 * day);
    const auto s = TriageSuggestion::make(six, now);
    EXPECT_FALSE(s->todos.contains(six.first()));
    EXPECT_EQ(s->todos.first(), six.last());
    const auto edgeCard = TriageSuggestion::make(edge, now);
    EXPECT_FALSE(titlesOf(edgeCard->todos).contains("13 d 23 h"));
}

TEST_F(PlanTriage, Evaluation_DismissalAndLastCardHoldTheNextOneBack)
{
    struct Case {
        const char* name;
        std::optional<qint64> dismissedAgo;
        std::optional<qint64> shownAgo;
        bool card;
    };
    const QList<Case> cases{
        {"dismissed 4 d ago, shown a week ago", 4 * day, 7 * day, false},
        {"dismissed 5 d ago", 5 * day, 7 * day, true},
        {"shown 3 d ago", std::nullopt, 3 * day, false},
        {"shown 3.5 d ago", std::nullopt, 302'400, true},
        {"never", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.defaults.remove("focus.triageCard.lastDismissed");
        h.defaults.remove("focus.triageCard.lastShown");
        if (c.dismissedAgo) h.defaults.setDate("focus.triageCard.lastDismissed", now.addSecs(-*c.dismissedAgo));
        if (c.shownAgo) h.defaults.setDate("focus.triageCard.lastShown", now.addSecs(-*c.shownAgo));
        load(many(3, 15 * day));
        EXPECT_EQ(model->triageSuggestion().has_value(), c.card);
        if (c.card) {
            EXPECT_EQ(h.defaults.date("focus.triageCard.lastShown"), now);
        }
    }
}

TEST_F(PlanTriage, Evaluation_ALoadKeepsTheShownCardAndDismissalIsStored)
{
    load(many(3, 15 * day));
    const auto card = model->triageSuggestion();
    ASSERT_TRUE(card);
    h.repository.rows.append(many(3, 16 * day));
    runSync(model->refresh(PlanRefreshTrigger::Requested));
    EXPECT_EQ(model->triageSuggestion(), card);
    model->dismissTriageSuggestion();
    EXPECT_FALSE(model->triageSuggestion());
    EXPECT_EQ(h.defaults.date("focus.triageCard.lastDismissed"), now);
}

TEST_F(PlanTriage, MoveOne_CardShrinksThenGoesAway)
{
    const QList<Todo> rows = many(3, 15 * day);
    load(rows);
    runSync(model->applyTriageSuggestion(rows[0]));
    EXPECT_EQ(local(rows[0].id).status, QStringLiteral("someday"));
    EXPECT_EQ(model->toast(), QStringLiteral("나중에로 옮겨뒀어요"));
    EXPECT_EQ(model->toastUndoTitle(), QStringLiteral("되돌리기"));
    ASSERT_TRUE(model->triageSuggestion());
    EXPECT_EQ(model->triageSuggestion()->todos.size(), 2);
    EXPECT_EQ(model->triageSuggestion()->kind, Kind::SleepingToSomeday);

    // A failed move still takes the row off the card; the last one removes the card.
    h.repository.failures.push_back(std::make_exception_ptr(HttpError(406, R"({"code":"PGRST116","message":"gone"})")));
    runSync(model->applyTriageSuggestion(rows[1]));
    EXPECT_EQ(model->toast(), QStringLiteral("폰에서 이미 지운 할일이에요"));
    runSync(model->applyTriageSuggestion(rows[2]));
    EXPECT_FALSE(model->triageSuggestion());
}

TEST_F(PlanTriage, MoveAll_OneFailureOfFiveNoUndoAndTheFailedOneBack)
{
    const QList<Todo> rows = many(5, 100 * day, QStringLiteral("someday"));
    load(rows);
    ASSERT_EQ(model->triageSuggestion()->kind, Kind::AgedSomedayToReleased);
    const auto error = std::make_exception_ptr(HttpError(500, {}));
    h.repository.failures = {nullptr, nullptr, error, error, error, error};
    runSync(model->applyAllTriageSuggestions());
    EXPECT_EQ(model->toast(), QStringLiteral("5개 중 1개는 옮기지 못했어요"));
    EXPECT_FALSE(model->undoableMove());
    EXPECT_FALSE(model->toastUndoTitle());
    EXPECT_FALSE(model->triageSuggestion());
    EXPECT_FALSE(model->isApplyingTriage());
    EXPECT_TRUE(model->inFlight().isEmpty());
    int released = 0;
    for (const Todo& t : model->todos()) released += t.status == QStringLiteral("released");
    EXPECT_EQ(released, 4);
    // The card lists oldest first, so the third sent is the third oldest.
    const QList<Todo> order = TriageSuggestion::oldestFirst(rows);
    EXPECT_EQ(local(order[2].id).status, QStringLiteral("someday"));
}

TEST_F(PlanTriage, MoveAll_AllMovedGivesTheMoveToastWithUndo)
{
    load(many(3, 15 * day));
    runSync(model->applyAllTriageSuggestions());
    EXPECT_EQ(model->toast(), QStringLiteral("3개를 나중에로 옮겨뒀어요"));
    ASSERT_TRUE(model->undoableMove());
    EXPECT_EQ(model->undoableMove()->items.size(), 3);
}

class PlanCategories : public PlanTriage {
protected:
    void loadWithCategories(const QList<Todo>& rows)
    {
        h.categories.names = {QStringLiteral("업무"), QStringLiteral("건강")};
        load(rows);
        runSync(model->loadCategories());
    }
    QVariantMap memory() const { return h.defaults.dictionary(PlanViewModel::autoCategoryKey).value_or(QVariantMap()); }
};

TEST_F(PlanCategories, IntervalForcedAndTheEmptyAnswerIsRemembered)
{
    const Todo a = makeTodo("보고서");
    const Todo b = makeTodo("산책");
    h.categoryClient.answers.push_back({{a.id, QStringLiteral("업무")}});
    loadWithCategories({a, b});
    ASSERT_EQ(h.categoryClient.requests.size(), 1);
    EXPECT_EQ(h.categoryClient.requests[0].size(), 2);
    EXPECT_EQ(local(a.id).category, QStringLiteral("업무"));
    EXPECT_TRUE(model->isAutoCategorized(local(a.id)));
    EXPECT_EQ(memory().value(canonicalUuidText(b.id)), QString(""));
    EXPECT_FALSE(model->isAutoCategorized(local(b.id)));
    EXPECT_EQ(model->toast(), QStringLiteral("✨ 1개를 카테고리에 나눠 담았어요"));
    EXPECT_EQ(model->toastUndoTitle(), QStringLiteral("되돌리기"));

    const Todo c = makeTodo("운동");
    h.repository.rows.append(c);
    model->upsertLocally(c);
    h.clock.advanceMs(29 * 60 * 1000);
    runSync(model->autoCategorize(false));
    EXPECT_EQ(h.categoryClient.requests.size(), 1);
    runSync(model->autoCategorize(true));
    ASSERT_EQ(h.categoryClient.requests.size(), 2);
    ASSERT_EQ(h.categoryClient.requests[1].size(), 1); // b was sent once and is never sent again
    EXPECT_EQ(h.categoryClient.requests[1][0].id, c.id);
}

TEST_F(PlanCategories, NothingIsSentWithoutCategoriesSessionOrCandidates)
{
    load({makeTodo("a")});
    runSync(model->autoCategorize(true)); // no categories
    h.categories.names = {QStringLiteral("업무")};
    h.session.signedIn = false;
    runSync(model->autoCategorize(true));
    EXPECT_TRUE(h.categoryClient.requests.isEmpty());
}

TEST_F(PlanCategories, TheUsersCategorySetMeanwhileIsKept)
{
    const Todo a = makeTodo("보고서");
    h.categoryClient.answers.push_back({{a.id, QStringLiteral("업무")}});
    h.categoryClient.hold = true;
    loadWithCategories({a});
    ASSERT_EQ(h.categoryClient.requests.size(), 1);
    Todo mine = local(a.id);
    mine.category = QStringLiteral("건강");
    model->replaceTodo(mine);
    h.categoryClient.gate.release();
    ASSERT_TRUE(waitUntil([&] { return !h.categoryClient.gate.isHeld(); }));
    EXPECT_EQ(local(a.id).category, QStringLiteral("건강"));
    EXPECT_TRUE(h.repository.calls.isEmpty());
    EXPECT_FALSE(model->isAutoCategorized(local(a.id)));
}

TEST_F(PlanCategories, OverlappingRunsKeepBothRunsAssignments)
{
    const Todo a = makeTodo("보고서");
    const Todo b = makeTodo("산책");
    h.categoryClient.answers.push_back({{a.id, QStringLiteral("업무")}});
    h.categoryClient.answers.push_back({{b.id, QStringLiteral("건강")}});
    h.categoryClient.hold = true;
    loadWithCategories({a});
    h.repository.rows.append(b);
    model->upsertLocally(b);
    runSync(model->autoCategorize(true)); // waits for the running one
    EXPECT_EQ(h.categoryClient.requests.size(), 1);
    h.categoryClient.hold = false;
    h.categoryClient.gate.release();
    const bool done = waitUntil([&] { return h.categoryClient.requests.size() == 2 && memory().size() == 2; });
    ASSERT_TRUE(done) << h.categoryClient.requests.size() << " " << memory().size();
    EXPECT_EQ(memory().value(canonicalUuidText(a.id)), QString("업무"));
    EXPECT_EQ(memory().value(canonicalUuidText(b.id)), QString("건강"));
    EXPECT_EQ(h.categoryClient.requests[1].size(), 1);
}

TEST_F(PlanTriage, Move_WritesInOrderAndOnlyWhatChanges)
{
    Todo open = makeTodo("열린 일");
    Todo done = makeTodo("끝낸 일");
    done.isCompleted = true;
    load({open, done});
    runSync(model->move(open, TodoTriageStatus::Active)); // already there
    EXPECT_TRUE(h.repository.calls.isEmpty());
    EXPECT_EQ(model->toast(), std::nullopt);

    runSync(model->move(done, TodoTriageStatus::Someday));
    ASSERT_EQ(h.repository.calls.size(), 2);
    EXPECT_EQ(h.repository.calls[0].name, QStringLiteral("setCompleted"));
    EXPECT_EQ(h.repository.calls[1].value, QStringLiteral("someday"));
    EXPECT_EQ(model->toast(), QStringLiteral("나중에로 옮겨뒀어요"));
    EXPECT_EQ(model->undoableMove()->items.first().previous, done);

    runSync(model->move(local(done.id), TodoTriageStatus::Active));
    EXPECT_EQ(model->toast(), QStringLiteral("오늘 할 일로 되돌렸어요"));
    EXPECT_FALSE(model->undoableMove());
}
