#include "todos/Todo.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QString idText = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

QJsonObject jsonObject(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::optional<Todo> decode(const QJsonObject& object)
{
    const std::optional<TodoRow> row = TodoRow::fromJson(object);
    return row ? Todo::fromRow(*row) : std::nullopt;
}

} // namespace

TEST(Todo, RowWithOnlyId_TakesEveryDefault)
{
    const std::optional<Todo> todo = decode({{"id", idText.toLower()}});
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->id, QUuid(idText));
    EXPECT_EQ(todo->title, QString());
    EXPECT_EQ(todo->source, QStringLiteral("user"));
    EXPECT_FALSE(todo->isCompleted);
    EXPECT_FALSE(todo->isActive);
    EXPECT_FALSE(todo->memo || todo->urgency || todo->dueDate || todo->category || todo->goalId
                 || todo->reminderOffset || todo->status || todo->updatedAt || todo->position);
    EXPECT_EQ(todo->createdAt, Todo::distantPast());
}

TEST(Todo, FullRow_ReadsEveryMember)
{
    const std::optional<Todo> todo = decode(jsonObject(R"({
        "id": "6f9619ff-8b86-d011-b42d-00c04fc964ff", "title": "보고서", "memo": " ",
        "is_completed": true, "urgency": "important", "due_date": "2026-03-15T14:59:00.123456+00:00",
        "category": "업무", "goal_id": "00000000-0000-0000-0000-000000000001", "source": "",
        "reminder_offset": "2h", "status": "someday", "created_at": "2026-03-01T00:00:00Z",
        "updated_at": "2026-03-02T01:02:03.5Z", "is_active": true, "position": 3,
        "user_id": "ignored", "status_changed_at": 17 })"));
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->title, QStringLiteral("보고서"));
    EXPECT_EQ(todo->memo, QStringLiteral(" ")); // a blank memo stays
    EXPECT_TRUE(todo->isCompleted);
    EXPECT_EQ(todo->urgency, TodoUrgency::Important);
    EXPECT_EQ(todo->dueDate, QDateTime(QDate(2026, 3, 15), QTime(14, 59, 0, 123), Qt::UTC));
    EXPECT_EQ(todo->category, QStringLiteral("업무"));
    EXPECT_EQ(todo->goalId, QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));
    EXPECT_EQ(todo->source, QString()); // an empty source stays empty
    EXPECT_EQ(todo->reminderOffset, QStringLiteral("2h"));
    EXPECT_EQ(todo->status, QStringLiteral("someday"));
    EXPECT_EQ(todo->createdAt, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(todo->updatedAt, QDateTime(QDate(2026, 3, 2), QTime(1, 2, 3, 500), Qt::UTC));
    EXPECT_TRUE(todo->isActive);
    EXPECT_EQ(todo->position, 3.0);
}

TEST(Todo, LenientMembers_FallBackWithoutDroppingTheRow)
{
    struct Case {
        const char* what;
        const char* row;
        std::function<bool(const Todo&)> check;
    } cases[] = {
        {"empty memo and category", R"({"id":"%1","memo":"","category":""})",
         [](const Todo& t) { return !t.memo && !t.category; }},
        {"other spellings of urgency", R"({"id":"%1","urgency":"Urgent"})", [](const Todo& t) { return !t.urgency; }},
        {"unknown urgency", R"({"id":"%1","urgency":"low"})", [](const Todo& t) { return !t.urgency; }},
        {"null urgency", R"({"id":"%1","urgency":null})", [](const Todo& t) { return !t.urgency; }},
        {"malformed goal id", R"({"id":"%1","goal_id":"goal-1"})", [](const Todo& t) { return !t.goalId; }},
        {"bare due date", R"({"id":"%1","due_date":"2026-03-15"})", [](const Todo& t) { return !t.dueDate; }},
        {"unreadable creation time", R"({"id":"%1","created_at":"yesterday"})",
         [](const Todo& t) { return t.createdAt == Todo::distantPast(); }},
        {"unreadable update time", R"({"id":"%1","updated_at":"soon"})", [](const Todo& t) { return !t.updatedAt; }},
    };
    for (const Case& c : cases) {
        const std::optional<Todo> todo = decode(jsonObject(QString::fromLatin1(c.row).arg(idText).toUtf8()));
        ASSERT_TRUE(todo) << c.what;
        EXPECT_TRUE(c.check(*todo)) << c.what;
    }
}

TEST(Todo, RowsThatDoNotDecodeOrGiveNoTodo)
{
    // Wrong JSON types fail the row itself.
    for (const char* row : {R"({"title":"no id"})", R"({"id":7})", R"({"id":"%1","position":"3"})",
                            R"({"id":"%1","is_completed":"true"})", R"({"id":"%1","title":5})"}) {
        EXPECT_FALSE(TodoRow::fromJson(jsonObject(QString::fromLatin1(row).arg(idText).toUtf8()))) << row;
    }
    // An id that is not UUID text decodes as a row but gives no to-do.
    const std::optional<TodoRow> row = TodoRow::fromJson(jsonObject(R"({"id":"todo-1"})"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(Todo::fromRow(*row));
}

TEST(Todo, Equality_ComparesEveryField)
{
    const Todo a = *decode({{"id", idText}});
    Todo b = a;
    EXPECT_EQ(a, b); // both positions absent
    b.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_NE(a, b);
    b = a;
    b.position = 0.0;
    EXPECT_NE(a, b);
}

TEST(TodoUrgency, WireTextsOrderAndBulkMessage)
{
    EXPECT_EQ(toWire(TodoUrgency::Urgent), QStringLiteral("urgent"));
    EXPECT_EQ(toWire(TodoUrgency::Important), QStringLiteral("important"));
    EXPECT_EQ(allTodoUrgencies[0], TodoUrgency::Urgent);
    for (TodoUrgency u : allTodoUrgencies) EXPECT_EQ(todoUrgencyFromWire(toWire(u)), u);
    EXPECT_EQ(todoUrgencyFromWire(u"IMPORTANT"), std::nullopt);
    EXPECT_EQ(bulkChangedMessage(TodoUrgency::Urgent, 3), QStringLiteral("3개를 긴급으로 바꿨어요"));
    EXPECT_EQ(bulkChangedMessage(TodoUrgency::Important, 12), QStringLiteral("12개를 중요로 바꿨어요"));
    EXPECT_EQ(bulkChangedMessage(TodoUrgency::Important, 1234), QStringLiteral("1234개를 중요로 바꿨어요"));
}

TEST(Todo, DueBadge_ByKoreanCalendarDay)
{
    // Korean time (+09:00) of 2026, as the caller and the row would give it.
    auto kst = [](int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone(9 * 3600));
    };
    const QString red = QStringLiteral("#EF4444"), amber = QStringLiteral("#F59E0B"),
                  grey = QStringLiteral("#9AA0A6");
    const QDateTime tenOClock = kst(3, 15, 10, 0);
    struct Case {
        const char* what;
        QDateTime now;
        QDateTime due;
        const char* label;
        QString color;
    } cases[] = {
        {"end of today", tenOClock, kst(3, 15, 23, 59), "오늘까지", amber},
        {"earlier today", tenOClock, kst(3, 15, 9, 0), "오늘 09:00 지남", red},
        {"later today", tenOClock, kst(3, 15, 11, 0), "오늘 11:00까지", amber},
        {"due this very moment is not past", tenOClock, kst(3, 15, 10, 0), "오늘 10:00까지", amber},
        {"just after midnight tomorrow", tenOClock, kst(3, 16, 0, 30), "내일 00:30까지", grey},
        {"end of tomorrow", tenOClock, kst(3, 16, 23, 59), "내일까지", grey},
        {"yesterday drops its time", tenOClock, kst(3, 14, 18, 0), "3/14 지남", red},
        {"no leading zeros", tenOClock, kst(3, 5, 8, 0), "3/5 지남", red},
        {"end of a later day", tenOClock, kst(3, 20, 23, 59), "3/20까지", grey},
        {"a later day with a time", tenOClock, kst(3, 18, 8, 0), "3/18 08:00까지", grey},
        {"seconds do not make a time", tenOClock, kst(3, 18, 23, 59, 30), "3/18까지", grey},
        {"an end-of-day date holds through its last minute", kst(3, 15, 23, 59, 50), kst(3, 15, 23, 59),
         "오늘까지", amber},
        {"and is past from the next day", kst(3, 16, 0, 0, 10), kst(3, 15, 23, 59), "3/15 지남", red},
        {"across the year", kst(12, 31, 22, 0), QDateTime(QDate(2027, 1, 1), QTime(9, 0), QTimeZone(9 * 3600)),
         "내일 09:00까지", grey},
        {"a day of an earlier year says its year", tenOClock, QDateTime(QDate(2023, 8, 1), QTime(23, 59), QTimeZone(9 * 3600)),
         "2023/8/1 지남", red},
        {"and of a later year", tenOClock, QDateTime(QDate(2027, 2, 3), QTime(8, 0), QTimeZone(9 * 3600)),
         "2027/2/3 08:00까지", grey},
        // 23:30 in Korea is still the morning before in New York: the Korean day counts.
        {"the machine's zone plays no part", kst(3, 15, 23, 30).toTimeZone(QTimeZone("America/New_York")),
         kst(3, 16, 0, 10).toUTC(), "내일 00:10까지", grey},
    };
    for (const Case& c : cases) {
        const auto badge = Todo::dueBadge(c.due, c.now);
        ASSERT_TRUE(badge) << c.what;
        EXPECT_EQ(badge->label, QString::fromUtf8(c.label)) << c.what;
        EXPECT_EQ(badge->colorHex, c.color) << c.what;
    }
    EXPECT_EQ(Todo::dueBadge(std::nullopt, tenOClock), std::nullopt);
}
