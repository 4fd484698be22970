#include "FakeFocusSession.h"
#include "FakeFocusSource.h"
#include "RunSync.h"

#include "backend/BackendError.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "menubar/MenuBarFocusViewModel.h"


#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

using Session = FakeFocusSession;

QByteArray pgBody(const char* code)
{
    return QByteArray(R"({"code":")") + code + R"(","message":"x","details":null,"hint":null})";
}

Todo todo(const QString& title, std::optional<double> position, std::optional<QString> status = QStringLiteral("active"))
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.isActive = true;
    t.position = position;
    t.status = status;
    t.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return t;
}

class FocusModel : public ::testing::Test {
protected:
    FocusModel()
    {
        auto owned = std::make_unique<FakeFocusSource>();
        source = owned.get();
        model = std::make_unique<MenuBarFocusViewModel>(std::move(owned), session, clock);
    }

    // Loads `titles` as focus to-dos at positions 1, 2, 3, … and forgets the fetch.
    void load(const QStringList& titles)
    {
        source->rows.clear();
        for (int i = 0; i < titles.size(); ++i) source->rows << todo(titles[i], i + 1);
        runSync(model->reloadIfStale(clock.now()));
        ASSERT_TRUE(model->isLoaded());
        source->calls.clear();
    }

    QStringList titles() const
    {
        QStringList out;
        for (const Todo& t : model->items()) out << t.title;
        return out;
    }

    const Todo& item(const QString& title) const
    {
        for (const Todo& t : model->items())
            if (t.title == title) return t;
        throw std::runtime_error("no such row");
    }

    void failAll(std::exception_ptr error)
    {
        source->failWith = [error](const QString&) { std::rethrow_exception(error); };
    }

    // Lets held calls run on, then drives the event loop until `task` ends.
    template <typename T>
    T release(QCoro::Task<T> task)
    {
        source->hold = false;
        source->gate.open();
        return runSync(std::move(task));
    }

    Session session;
    ManualClock clock { QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC) };
    FakeFocusSource* source = nullptr;
    std::unique_ptr<MenuBarFocusViewModel> model;
};

} // namespace

TEST_F(FocusModel, VisibleItems_FoldAtNineRows)
{
    struct Case {
        int rows;
        bool expanded;
        int visible;
        int hidden;
    };
    for (const Case c : {Case{8, false, 8, 0}, Case{9, false, 8, 1}, Case{12, false, 8, 4}, Case{9, true, 9, 0}, Case{0, false, 0, 0}}) {
        SCOPED_TRACE(c.rows);
        QStringList names;
        for (int i = 0; i < c.rows; ++i) names << QStringLiteral("할일 %1").arg(i + 1);
        clock.advance(60);
        load(names);
        model->setExpanded(c.expanded);
        EXPECT_EQ(model->visibleItems().size(), c.visible);
        EXPECT_EQ(model->visibleCount(), c.visible);
        EXPECT_EQ(model->hiddenCount(), c.hidden);
        EXPECT_EQ(model->rowCount(), c.rows);
    }
}

TEST_F(FocusModel, Reload_TenSecondGuard_StatusFilter_AndFailures)
{
    source->rows = {todo("둘", 2), todo("언젠가", 0, QStringLiteral("someday")), todo("하나", 1), todo("상태 없음", std::nullopt, std::nullopt)};
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(titles(), (QStringList{"하나", "둘", "상태 없음"}));
    EXPECT_TRUE(model->isLoaded());

    clock.advance(5);
    runSync(model->reloadIfStale(clock.now()));
    clock.advance(-10); // a clock set back waits too
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(source->calls, QStringList{"fetch"});
    clock.advance(15);
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(source->calls, (QStringList{"fetch", "fetch"}));

    // A later failure keeps the list and records no load.
    failAll(std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError)));
    clock.advance(10);
    const QDateTime loadedAt = *model->lastLoadedAt();
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(titles(), (QStringList{"하나", "둘", "상태 없음"}));
    EXPECT_EQ(*model->lastLoadedAt(), loadedAt);
    EXPECT_FALSE(model->notice());
}

TEST_F(FocusModel, Reload_FirstFailureLeavesEmpty_SignedOutResets)
{
    failAll(std::make_exception_ptr(HttpError(500, "{}")));
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_FALSE(model->isLoaded());

    source->failWith = nullptr;
    load({"하나", "둘"});
    model->setExpanded(true);
    session.signedIn = false;
    runSync(model->reloadIfStale(clock.now().addSecs(60)));
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_FALSE(model->isLoaded());
    EXPECT_FALSE(model->lastLoadedAt());
    EXPECT_TRUE(model->isExpanded());
    EXPECT_TRUE(source->calls.isEmpty());
}

TEST_F(FocusModel, Reload_WhileACompletionIsOut_DoesNothing)
{
    load({"하나", "둘"});
    source->hold = true;
    auto completion = model->complete(item("하나"));
    clock.advance(60);
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(source->calls, QStringList{"complete 하나 true"});
    release(std::move(completion));
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(source->calls.last(), "fetch");
}

TEST_F(FocusModel, Complete_FailureKinds)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool putBack;
        QString notice;
    };
    const Case cases[] = {
        {"deleted elsewhere", std::make_exception_ptr(HttpError(406, pgBody("PGRST116"))), false, "다른 곳에서 지운 할일이에요"},
        {"offline", std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError)), true, "인터넷 연결을 확인하고 다시 체크해 주세요"},
        {"401", std::make_exception_ptr(HttpError(401, {})), true, "로그인이 풀렸어요. 설정에서 다시 로그인해 주세요."},
        {"500", std::make_exception_ptr(HttpError(500, "{}")), true, "완료를 저장하지 못했어요. 다시 체크해 주세요"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->failWith = nullptr;
        clock.advance(60);
        load({"하나", "둘", "셋"});
        failAll(c.error);
        const Todo second = item("둘");
        runSync(model->complete(second));
        EXPECT_EQ(titles(), c.putBack ? (QStringList{"하나", "둘", "셋"}) : (QStringList{"하나", "셋"}));
        EXPECT_EQ(model->failedId(), c.putBack ? std::optional(second.id) : std::nullopt);
        EXPECT_EQ(model->notice(), c.notice);
        EXPECT_FALSE(model->undoable());
        EXPECT_FALSE(model->isBusy(second.id));
    }
}

TEST_F(FocusModel, Complete_TwiceQuickly_OneWrite_AndOfflineFailureAtTheEndOfAShorterList)
{
    load({"하나", "둘", "셋"});
    const Todo third = item("셋");
    source->hold = true;
    auto first = model->complete(third);
    runSync(model->complete(third));
    auto other = model->complete(item("하나"));
    EXPECT_EQ(source->calls, (QStringList{"complete 셋 true", "complete 하나 true"}));
    EXPECT_EQ(titles(), QStringList{"둘"});

    failAll(std::make_exception_ptr(NetworkError(QNetworkReply::TimeoutError)));
    release(std::move(first));
    release(std::move(other));
    // The row goes back at min(its index, the count then).
    EXPECT_EQ(titles(), (QStringList{"하나", "둘", "셋"}));

    source->calls.clear();
    runSync(model->complete(todo("목록에 없음", 9)));
    EXPECT_TRUE(source->calls.isEmpty());
}

TEST_F(FocusModel, Undo_AfterSuccess_AndWhenItFails)
{
    load({"하나", "둘", "셋"});
    runSync(model->complete(item("둘")));
    ASSERT_TRUE(model->undoable());
    EXPECT_EQ(model->undoable()->index, 1);
    runSync(model->undoComplete());
    EXPECT_EQ(titles(), (QStringList{"하나", "둘", "셋"}));
    EXPECT_FALSE(model->undoable());
    EXPECT_EQ(source->calls, (QStringList{"complete 둘 true", "complete 둘 false"}));

    runSync(model->undoComplete());
    EXPECT_EQ(source->calls.size(), 2);

    runSync(model->complete(item("하나")));
    failAll(std::make_exception_ptr(HttpError(500, "{}")));
    runSync(model->undoComplete());
    EXPECT_EQ(titles(), (QStringList{"둘", "셋"}));
    EXPECT_EQ(model->notice(), "되돌리지 못했어요. 할일 탭에서 체크를 풀어 주세요");
}

// An undo pressed while the completion's write is still out waits for it: a failed completion
// leaves the row listed once and sends no undo; a successful one is followed by the undo write.
TEST_F(FocusModel, Undo_DuringTheCompletionsWrite)
{
    load({"하나", "둘"});
    const Todo first = item("하나");
    source->hold = true;
    auto completion = model->complete(first);
    auto undo = model->undoComplete();
    EXPECT_EQ(titles(), (QStringList{"하나", "둘"}));
    EXPECT_EQ(source->calls, QStringList{"complete 하나 true"});

    failAll(std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError)));
    release(std::move(completion));
    runSync(std::move(undo));
    EXPECT_EQ(titles(), (QStringList{"하나", "둘"}));
    EXPECT_EQ(model->failedId(), first.id);
    EXPECT_EQ(model->notice(), "인터넷 연결을 확인하고 다시 체크해 주세요");
    EXPECT_EQ(source->calls, QStringList{"complete 하나 true"});
    EXPECT_FALSE(model->isBusy(first.id));

    // The completion goes through: the undo's write follows it, and the row stays once.
    source->failWith = nullptr;
    source->calls.clear();
    source->hold = true;
    completion = model->complete(first);
    undo = model->undoComplete();
    release(std::move(completion));
    runSync(std::move(undo));
    EXPECT_EQ(source->calls, (QStringList{"complete 하나 true", "complete 하나 false"}));
    EXPECT_EQ(titles(), (QStringList{"하나", "둘"}));

    // Deleted elsewhere: the row the undo put back goes again, with the gone notice.
    source->calls.clear();
    source->hold = true;
    completion = model->complete(first);
    undo = model->undoComplete();
    failAll(std::make_exception_ptr(HttpError(406, pgBody("PGRST116"))));
    release(std::move(completion));
    runSync(std::move(undo));
    EXPECT_EQ(titles(), QStringList{"둘"});
    EXPECT_EQ(model->notice(), "다른 곳에서 지운 할일이에요");
    EXPECT_EQ(source->calls, QStringList{"complete 하나 true"});
}

TEST_F(FocusModel, UndoOffer_NewerCompletionReplacesIt_TimerExpiresOnlyItsOwnId)
{
    load({"하나", "둘", "셋"});
    const Todo first = item("하나");
    const Todo second = item("둘");
    runSync(model->complete(first));
    runSync(model->complete(second));
    ASSERT_TRUE(model->undoable());
    EXPECT_EQ(model->undoable()->todo.id, second.id);

    model->expireUndo(first.id);
    EXPECT_TRUE(model->undoable());
    model->undoTimerFired();
    EXPECT_FALSE(model->undoable());
}

TEST_F(FocusModel, Add_Rules)
{
    load({"하나"});
    EXPECT_FALSE(runSync(model->add(QStringLiteral("  \n "))));
    EXPECT_TRUE(source->calls.isEmpty());

    EXPECT_TRUE(runSync(model->add(QStringLiteral("  새 할일 "))));
    EXPECT_EQ(source->calls, QStringList{"create 새 할일 2.0"});
    EXPECT_EQ(titles(), (QStringList{"하나", "새 할일"}));
    EXPECT_EQ(model->items().last().position, 2.0);

    source->hold = true;
    auto first = model->add(QStringLiteral("느린 것"));
    EXPECT_TRUE(model->isAdding());
    EXPECT_FALSE(runSync(model->add(QStringLiteral("다른 것"))));
    EXPECT_TRUE(release(std::move(first)));

    session.signedIn = false;
    source->calls.clear();
    EXPECT_FALSE(runSync(model->add(QStringLiteral("로그아웃"))));
    EXPECT_TRUE(source->calls.isEmpty());
    EXPECT_FALSE(model->notice());
}

TEST_F(FocusModel, Add_EmptyListStartsAtUnixTimePlusOne_AndFailureNotices)
{
    load({});
    EXPECT_TRUE(runSync(model->add(QStringLiteral("첫 할일"))));
    EXPECT_EQ(model->items().last().position, double(clock.now().toSecsSinceEpoch() + 1));

    struct Case {
        std::exception_ptr error;
        QString notice;
    };
    const Case cases[] = {
        {std::make_exception_ptr(NetworkError(QNetworkReply::TimeoutError)), "인터넷 연결을 확인하고 다시 적어 주세요"},
        {std::make_exception_ptr(HttpError(401, {})), "로그인이 풀렸어요. 설정에서 다시 로그인해 주세요."},
        {std::make_exception_ptr(HttpError(406, pgBody("PGRST116"))), "할일을 저장하지 못했어요. 다시 적어 주세요"},
        {std::make_exception_ptr(HttpError(500, "{}")), "할일을 저장하지 못했어요. 다시 적어 주세요"},
    };
    for (const Case& c : cases) {
        failAll(c.error);
        EXPECT_FALSE(runSync(model->add(QStringLiteral("실패"))));
        EXPECT_EQ(model->notice(), c.notice);
        EXPECT_FALSE(model->isAdding());
        EXPECT_EQ(model->items().size(), 1);
    }
}

// On a backend on this computer an outage blames its server, never the internet.
TEST_F(FocusModel, OfflineOnABackendOnThisComputer_NamesItsServer)
{
    model->setBackendOnThisComputer(true);
    load({"하나", "둘"});
    failAll(std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError)));
    runSync(model->complete(item("둘")));
    EXPECT_EQ(model->notice(), "서버가 응답하지 않아요. 잠시 후 다시 체크해 주세요");
    EXPECT_FALSE(runSync(model->add(QStringLiteral("실패"))));
    EXPECT_EQ(model->notice(), "서버가 응답하지 않아요. 잠시 후 다시 적어 주세요");
}

TEST_F(FocusModel, Move_WritesOnlyChangedPositions)
{
    load({"하나", "둘", "셋"});
    runSync(model->move(item("둘").id, 1));
    runSync(model->move(item("하나").id, -5));
    EXPECT_TRUE(source->calls.isEmpty());

    runSync(model->move(item("셋").id, 0));
    EXPECT_EQ(titles(), (QStringList{"셋", "하나", "둘"}));
    EXPECT_EQ(source->calls, (QStringList{"position 셋 1", "position 하나 2", "position 둘 3"}));
    EXPECT_EQ(item("셋").position, 1.0);

    source->calls.clear();
    runSync(model->move(item("하나").id, 0));
    EXPECT_EQ(source->calls, (QStringList{"position 하나 1", "position 셋 2"}));
}

TEST_F(FocusModel, Move_SecondOfThreeWritesFails_RollsBackAndFreesTheNextReload)
{
    load({"하나", "둘", "셋"});
    source->failWith = [](const QString& call) {
        if (call.startsWith("position 하나")) throw HttpError(500, "{}");
    };
    runSync(model->move(item("셋").id, 0));
    EXPECT_EQ(source->calls, (QStringList{"position 셋 1", "position 하나 2"}));
    EXPECT_EQ(titles(), (QStringList{"하나", "둘", "셋"}));
    EXPECT_EQ(model->notice(), "순서를 저장하지 못했어요. 다시 옮겨 주세요");
    EXPECT_FALSE(model->lastLoadedAt());
    EXPECT_FALSE(model->isBusy(item("셋").id));

    source->failWith = nullptr;
    runSync(model->reloadIfStale(clock.now()));
    EXPECT_EQ(source->calls.last(), "fetch");
}

TEST_F(FocusModel, RemoveItem_ClearsOfferAndMark_ResetKeepsExpanded)
{
    load({"하나", "둘"});
    const Todo first = item("하나");
    runSync(model->complete(first));
    model->removeItem(first.id);
    EXPECT_FALSE(model->undoable());

    failAll(std::make_exception_ptr(HttpError(500, "{}")));
    const Todo second = item("둘");
    runSync(model->complete(second));
    ASSERT_EQ(model->failedId(), second.id);
    model->removeItem(second.id);
    EXPECT_FALSE(model->failedId());
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_TRUE(model->notice()); // the notice stays

    model->setExpanded(true);
    model->resetForSignedOut();
    EXPECT_FALSE(model->notice());
    EXPECT_TRUE(model->isExpanded());
}

TEST_F(FocusModel, RowsChangeRowByRow_NeverAReset)
{
    load({"하나", "둘", "셋"});
    int resets = 0, removed = 0, moved = 0;
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(model.get(), &QAbstractItemModel::rowsMoved, [&] { ++moved; });
    runSync(model->complete(item("둘")));
    runSync(model->move(item("셋").id, 0));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(model->data(model->index(0), MenuBarFocusViewModel::DisplayTitleRole).toString(), "셋");
}

TEST_F(FocusModel, SubmitTitle_AnswersItsOwnTicket)
{
    load({});
    std::optional<std::pair<int, bool>> finished;
    QObject::connect(model.get(), &MenuBarFocusViewModel::addFinished,
                     [&](int ticket, bool created) { finished = {ticket, created}; });
    const int ticket = model->submitTitle(QStringLiteral("버튼으로"));
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }));
    EXPECT_EQ(finished->first, ticket);
    EXPECT_TRUE(finished->second);
}
