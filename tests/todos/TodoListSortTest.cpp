#include "todos/TodoListSort.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvel;

namespace {

QDateTime day(int d, int hour = 12)
{
    return QDateTime(QDate(2026, 3, d), QTime(hour, 0), QTimeZone(9 * 3600));
}

Todo todo(const QString& title, std::optional<TodoUrgency> urgency = {}, std::optional<QDateTime> due = {},
          QDateTime created = day(1))
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.urgency = urgency;
    t.dueDate = due;
    t.createdAt = created;
    return t;
}

QStringList titlesOf(const QList<Todo>& todos)
{
    QStringList out;
    for (const Todo& t : todos) out << t.title;
    return out;
}

} // namespace

TEST(TodoListSort, WireTexts_UnknownReadsAsStandard)
{
    EXPECT_EQ(todoListSortFromWire(u"newest"), TodoListSort::Newest);
    EXPECT_EQ(todoListSortFromWire(u"due"), TodoListSort::Due);
    EXPECT_EQ(todoListSortFromWire(u"standard"), TodoListSort::Standard);
    EXPECT_EQ(todoListSortFromWire(u"Due"), TodoListSort::Standard);
    EXPECT_EQ(todoListSortFromWire(u"created"), TodoListSort::Standard);
    EXPECT_EQ(toWire(TodoListSort::Newest), QStringLiteral("newest"));
}

TEST(TodoListSort, PairsPerOrder)
{
    const auto urgent = TodoUrgency::Urgent;
    const auto important = TodoUrgency::Important;
    struct Case {
        const char* name;
        TodoListSort sort;
        Todo first;
        Todo second;
    };
    const Case cases[] = {
        {"standard: important due tomorrow before plain due today", TodoListSort::Standard,
         todo("a", important, day(16)), todo("b", std::nullopt, day(15))},
        {"standard: among urgent the earlier due first", TodoListSort::Standard, todo("a", urgent, day(15)),
         todo("b", urgent, day(16))},
        {"standard: urgent with due before urgent without", TodoListSort::Standard, todo("a", urgent, day(20)),
         todo("b", urgent)},
        {"standard: urgent without due before important with due", TodoListSort::Standard, todo("a", urgent),
         todo("b", important, day(2))},
        {"standard: same keys, newer created first", TodoListSort::Standard, todo("a", {}, {}, day(5)),
         todo("b", {}, {}, day(4))},
        {"newest: newer created first whatever the urgency", TodoListSort::Newest, todo("a", {}, {}, day(5)),
         todo("b", urgent, day(2), day(4))},
        {"newest: no creation time sorts last", TodoListSort::Newest, todo("a", {}, {}, day(1)),
         todo("b", {}, {}, Todo::distantPast())},
        {"due: plain due today before urgent due tomorrow", TodoListSort::Due, todo("a", {}, day(15)),
         todo("b", urgent, day(16))},
        {"due: same instant, urgent before important", TodoListSort::Due, todo("a", urgent, day(15)),
         todo("b", important, day(15))},
        {"due: same instant, important before none", TodoListSort::Due, todo("a", important, day(15)),
         todo("b", {}, day(15))},
        {"due: undated last, by urgency among themselves", TodoListSort::Due, todo("a", urgent),
         todo("b", {}, {}, day(9))},
        {"due: dated before undated", TodoListSort::Due, todo("a", {}, day(28)), todo("b", urgent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titlesOf(sorted(c.sort, {c.first, c.second})), (QStringList{"a", "b"}));
        EXPECT_EQ(titlesOf(sorted(c.sort, {c.second, c.first})), (QStringList{"a", "b"}));
    }
}

TEST(TodoListSort, FullTies_KeepInputOrderAlsoReversed)
{
    QList<Todo> ties;
    for (const char* title : {"1", "2", "3", "4"}) ties << todo(title, TodoUrgency::Important, day(15));
    QList<Todo> reversed = ties;
    std::reverse(reversed.begin(), reversed.end());
    for (const TodoListSort sort : allTodoListSorts) {
        EXPECT_EQ(titlesOf(sorted(sort, ties)), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(titlesOf(sorted(sort, reversed)), (QStringList{"4", "3", "2", "1"}));
    }
    EXPECT_EQ(titlesOf(sortTodosByLastChange(ties)), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(titlesOf(sortTodosByLastChange(reversed)), (QStringList{"4", "3", "2", "1"}));
    EXPECT_TRUE(sorted(TodoListSort::Due, {}).isEmpty());
}

TEST(TodoListSort, LastChange_UpdateTimeElseCreationTime)
{
    Todo updatedYesterday = todo("updated yesterday", {}, {}, day(1));
    updatedYesterday.updatedAt = day(14);
    const Todo createdToday = todo("created today", {}, {}, day(15));
    const Todo never = todo("never dated", {}, {}, Todo::distantPast());
    EXPECT_EQ(titlesOf(sortTodosByLastChange({never, updatedYesterday, createdToday})),
              (QStringList{"created today", "updated yesterday", "never dated"}));
}
