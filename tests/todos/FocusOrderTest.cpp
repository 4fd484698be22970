#include "todos/FocusOrder.h"

#include <gtest/gtest.h>

using namespace corvel;

namespace {

Todo focus(const QString& title, std::optional<double> position, int createdDay = 1)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.isActive = true;
    t.position = position;
    t.createdAt = QDateTime(QDate(2026, 3, createdDay), QTime(9, 0), Qt::UTC);
    return t;
}

QStringList titles(const QList<Todo>& todos)
{
    QStringList out;
    for (const Todo& t : todos) out << t.title;
    return out;
}

} // namespace

TEST(FocusOrder, Membership_ActiveOpenAndActiveStatusOnly)
{
    Todo someday = focus("someday", 1);
    someday.status = QStringLiteral("someday");
    Todo upper = focus("Active", 2);
    upper.status = QStringLiteral("Active");
    Todo done = focus("done", 3);
    done.isCompleted = true;
    Todo off = focus("off", 4);
    off.isActive = false;
    Todo explicitActive = focus("active", 5);
    explicitActive.status = QStringLiteral("active");
    EXPECT_EQ(titles(FocusOrder::focusTodos({someday, upper, done, off, explicitActive, focus("plain", 6)})),
              (QStringList{"active", "plain"}));
    EXPECT_TRUE(FocusOrder::focusTodos({}).isEmpty());
}

TEST(FocusOrder, Order_PositionThenCreationThenInput)
{
    EXPECT_EQ(titles(FocusOrder::focusTodos({focus("3", 3), focus("none", {}), focus("1", 1)})),
              (QStringList{"1", "3", "none"}));
    EXPECT_EQ(titles(FocusOrder::focusTodos({focus("newer", 2, 5), focus("older", 2, 4)})), (QStringList{"older", "newer"}));
    EXPECT_EQ(titles(FocusOrder::focusTodos({focus("newer", {}, 5), focus("older", {}, 4)})),
              (QStringList{"older", "newer"}));
    EXPECT_EQ(titles(FocusOrder::focusTodos({focus("a", 2), focus("b", 2)})), (QStringList{"a", "b"}));
    EXPECT_EQ(titles(FocusOrder::focusTodos({focus("b", 2), focus("a", 2)})), (QStringList{"b", "a"}));
}

TEST(FocusOrder, PositionWrites_OnlyWhatDiffersFromOneTwoThree)
{
    const Todo a = focus("a", 1), b = focus("b", 2), c = focus("c", 3), e = focus("e", 5), half = focus("h", 2.5);
    EXPECT_TRUE(FocusOrder::positionWrites({a, b, c}).isEmpty());
    EXPECT_EQ(FocusOrder::positionWrites({a, b, e}), (QList<FocusOrder::PositionWrite>{{e.id, 3.0}}));
    EXPECT_EQ(FocusOrder::positionWrites({b, a}), (QList<FocusOrder::PositionWrite>{{b.id, 1.0}, {a.id, 2.0}}));
    EXPECT_EQ(FocusOrder::positionWrites({a, half}), (QList<FocusOrder::PositionWrite>{{half.id, 2.0}}));
    const Todo none = focus("n", {});
    EXPECT_EQ(FocusOrder::positionWrites({a, b, none}), (QList<FocusOrder::PositionWrite>{{none.id, 3.0}}));
}

TEST(FocusOrder, NextPosition_LargestPlusOneElseUnixTime)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC).addMSecs(500);
    EXPECT_EQ(FocusOrder::nextPosition({focus("", 1), focus("", 2), focus("", 7)}, QUuid::createUuid(), now), 8.0);
    EXPECT_EQ(FocusOrder::nextPosition({focus("", 1.5), focus("", 2.25)}, QUuid::createUuid(), now), 3.25);

    const Todo largest = focus("", 9);
    Todo done = focus("", 20);
    done.isCompleted = true;
    Todo inactive = focus("", 30);
    inactive.isActive = false;
    Todo someday = focus("", 4);
    someday.status = QStringLiteral("someday");
    EXPECT_EQ(FocusOrder::nextPosition({focus("", 2), largest, done, inactive}, largest.id, now), 3.0);
    EXPECT_EQ(FocusOrder::nextPosition({focus("", 2), someday}, QUuid::createUuid(), now), 5.0);
    EXPECT_EQ(FocusOrder::nextPosition({focus("", {})}, QUuid::createUuid(), now), 1'760'000'001.5);
    EXPECT_EQ(FocusOrder::nextPosition({}, QUuid::createUuid(), now), 1'760'000'001.5);
}
