#include "todos/NewTodoDraft.h"
#include "todos/TodoDraft.h"
#include "todos/TodoPatch.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QUuid user(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
const QUuid goal(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));

QDateTime kst(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second, ms), QTimeZone(9 * 3600));
}

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

NewTodoDraft draft(const QString& title = QStringLiteral("보고서 쓰기"))
{
    return NewTodoDraft::starting(title, kst(15, 9, 30, 45));
}

QJsonObject payload(const NewTodoDraft& d, bool includeCategory = true)
{
    return NewTodoPayload::make(d, user, includeCategory).toJson();
}

} // namespace

TEST(NewTodoPayload, MembersOnlyWithAValue)
{
    const QString userText = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    {
        SCOPED_TRACE("bare draft: trimmed title, status, no null and no false focus");
        NewTodoDraft d = draft(QStringLiteral("  보고서 쓰기\n"));
        d.memo = QStringLiteral("   ");
        d.reminder = TodoReminderChoice::OneHour; // without a due date
        EXPECT_EQ(payload(d), (QJsonObject{{"user_id", userText}, {"title", "보고서 쓰기"}, {"status", "active"}}));
    }
    {
        SCOPED_TRACE("whole day with reminder");
        NewTodoDraft d = draft();
        d.hasDueDate = true;
        d.reminder = TodoReminderChoice::AtTime;
        d.status = TodoTriageStatus::Someday;
        d.isFocus = true;
        d.urgency = TodoUrgency::Important;
        d.category = QStringLiteral(" 업무 ");
        d.memo = QStringLiteral(" 메모 ");
        EXPECT_EQ(payload(d), (QJsonObject{{"user_id", userText},
                                           {"title", "보고서 쓰기"},
                                           {"status", "someday"},
                                           {"memo", "메모"},
                                           {"due_date", "2025-03-15T14:59:00.000Z"},
                                           {"urgency", "important"},
                                           {"category", " 업무 "},
                                           {"reminder_offset", "at_time"},
                                           {"reminder_source", "server"},
                                           {"is_active", true}}));
        EXPECT_FALSE(payload(d, false).contains(QStringLiteral("category")));
    }
    {
        SCOPED_TRACE("timed: seconds dropped");
        NewTodoDraft d = draft();
        d.hasDueDate = true;
        d.specifiesTime = true;
        EXPECT_EQ(payload(d).value(QStringLiteral("due_date")), QJsonValue("2025-03-15T00:30:00.000Z"));
        EXPECT_FALSE(payload(d).contains(QStringLiteral("reminder_offset")));
    }
}

TEST(NewTodoDraft, DueAndReminderTimes_InKoreanTime)
{
    NewTodoDraft d = draft();
    EXPECT_EQ(d.effectiveDueDate(), std::nullopt);
    d.hasDueDate = true;
    d.dueDate = kst(15, 10, 0);
    d.specifiesTime = true;
    d.reminder = TodoReminderChoice::ThirtyMinutes;
    EXPECT_EQ(d.reminderFireDate(), kst(15, 9, 30));
    d.specifiesTime = false;
    d.reminder = TodoReminderChoice::OneDay;
    EXPECT_EQ(d.reminderFireDate(), kst(14, 23, 59));
    // 00:30 Korean time is still the previous day in UTC and in the machine's zone.
    d.dueDate = kst(16, 0, 30);
    EXPECT_EQ(d.effectiveDueDate(), kst(16, 23, 59));

    NewTodoDraft other = d;
    other.specifiesTime = true;
    EXPECT_NE(d, other);
    EXPECT_EQ(todoTitleValidationMessage(QStringLiteral(" \n\t ")), QStringLiteral("할일 내용을 적어주세요"));
    EXPECT_EQ(todoTitleValidationMessage(QStringLiteral(" 할일 ")), std::nullopt);
}

TEST(TodoPatch, EachRecordNamesExactlyItsColumns)
{
    struct Case {
        const char* name;
        QJsonObject body;
        const char* expected;
    };
    const Case cases[] = {
        {"completed", TodoPatch::Completed{true}.toJson(), R"({"is_completed":true})"},
        {"urgency set", TodoPatch::Urgency{TodoUrgency::Urgent}.toJson(), R"({"urgency":"urgent"})"},
        {"urgency cleared", TodoPatch::Urgency{}.toJson(), R"({"urgency":null})"},
        {"due whole day", TodoPatch::DueDate{kst(15, 23, 59)}.toJson(), R"({"due_date":"2025-03-15T14:59:00.000Z"})"},
        {"due cleared", TodoPatch::DueDate{}.toJson(), R"({"due_date":null})"},
        {"active only", TodoPatch::Active{false, false, {}}.toJson(), R"({"is_active":false})"},
        {"active clearing category at a position", TodoPatch::Active{true, true, 2.5}.toJson(),
         R"({"is_active":true,"category":null,"position":2.5})"},
        {"position", TodoPatch::Position{3}.toJson(), R"({"position":3})"},
        {"status", TodoPatch::Status{"someday", kst(15, 9, 0, 0, 7)}.toJson(),
         R"({"status":"someday","status_changed_at":"2025-03-15T00:00:00.007Z"})"},
        {"category set", TodoPatch::Category{QStringLiteral("업무")}.toJson(), R"({"category":"업무"})"},
        {"category cleared", TodoPatch::Category{}.toJson(), R"({"category":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body, json(c.expected));
    }
}

TEST(TodoDraft, MakeUpdate_SendsOnlyWhatChanged)
{
    Todo stored;
    stored.id = QUuid::createUuid();
    stored.title = QStringLiteral("보고서");
    stored.memo = QStringLiteral("초안");
    stored.dueDate = kst(15, 23, 59);
    stored.urgency = TodoUrgency::Urgent;
    stored.category = QStringLiteral("업무");
    stored.goalId = goal;

    const TodoDraft opened = TodoDraft::fromTodo(stored, kst(1, 8, 0));
    EXPECT_TRUE(opened.hasDueDate);
    EXPECT_FALSE(opened.specifiesTime);

    struct Case {
        const char* name;
        std::function<void(TodoDraft&, Todo&)> edit;
        const char* expected;
        bool includeCategory = true;
    };
    const Case cases[] = {
        {"nothing changed, whole day kept", [](TodoDraft&, Todo&) {}, "{}"},
        {"only surrounding blanks added to the title", [](TodoDraft& d, Todo&) { d.title = QStringLiteral("  보고서 "); },
         "{}"},
        {"blank memo clears", [](TodoDraft& d, Todo&) { d.memo = QStringLiteral("   "); }, R"({"memo":null})"},
        {"blank memo over none sends nothing",
         [](TodoDraft& d, Todo& s) {
             s.memo.reset();
             d.memo = QStringLiteral("  ");
         },
         "{}"},
        {"goal removed", [](TodoDraft& d, Todo&) { d.goalId.reset(); }, R"({"goal_id":null})"},
        {"goal set, upper-case id",
         [](TodoDraft& d, Todo& s) {
             s.goalId.reset();
             d.goalId = goal;
         },
         R"({"goal_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"})"},
        {"phone-set seconds resent cut to the minute",
         [](TodoDraft& d, Todo& s) {
             s.dueDate = kst(15, 10, 20, 30);
             d = TodoDraft::fromTodo(s, kst(1, 8, 0));
         },
         R"({"due_date":"2025-03-15T01:20:00.000Z"})"},
        {"sub-second difference sends nothing",
         [](TodoDraft& d, Todo& s) {
             s.dueDate = kst(15, 10, 20, 0, 400);
             d = TodoDraft::fromTodo(s, kst(1, 8, 0));
         },
         "{}"},
        {"due removed, urgency cleared, category changed",
         [](TodoDraft& d, Todo&) {
             d.hasDueDate = false;
             d.urgency.reset();
             d.category = QStringLiteral("집");
         },
         R"({"due_date":null,"urgency":null,"category":"집"})"},
        {"category not offered", [](TodoDraft& d, Todo&) { d.category.reset(); }, "{}", false},
        {"title and urgency set",
         [](TodoDraft& d, Todo&) {
             d.title = QStringLiteral(" 최종 보고서 ");
             d.urgency = TodoUrgency::Important;
         },
         R"({"title":"최종 보고서","urgency":"important"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Todo s = stored;
        TodoDraft d = opened;
        c.edit(d, s);
        const TodoUpdate update = d.makeUpdate(s, c.includeCategory);
        EXPECT_EQ(update.toJson(), json(c.expected));
        EXPECT_EQ(update.isEmpty(), update.toJson().isEmpty());
    }
}

TEST(TodoDraft, TimedDueAt2359OpensAsWholeDay)
{
    Todo stored;
    stored.dueDate = kst(15, 23, 59);
    TodoDraft d = TodoDraft::fromTodo(stored, kst(1, 8, 0));
    EXPECT_FALSE(d.specifiesTime);
    stored.dueDate.reset();
    d = TodoDraft::fromTodo(stored, kst(1, 8, 0));
    EXPECT_FALSE(d.hasDueDate);
    EXPECT_EQ(d.dueDate, kst(1, 8, 0));
    EXPECT_EQ(d.makeUpdate(stored, true).toJson(), QJsonObject());
}

TEST(TodoReminder, LabelsAndPhoneReminder)
{
    EXPECT_EQ(reminderOffsetLabel(QStringLiteral("at_time")), QStringLiteral("마감 시"));
    EXPECT_EQ(reminderOffsetLabel(QStringLiteral("1d")), QStringLiteral("하루 전"));
    EXPECT_EQ(reminderOffsetLabel(QStringLiteral("custom")), QStringLiteral("직접 지정"));
    EXPECT_EQ(reminderOffsetLabel(QStringLiteral("2h")), std::nullopt);
    EXPECT_EQ(reminderOffsetLabel(std::nullopt), std::nullopt);

    Todo t;
    t.reminderOffset = QStringLiteral("custom");
    EXPECT_FALSE(t.hasPhoneReminder());
    t.dueDate = kst(15, 10, 0);
    EXPECT_TRUE(t.hasPhoneReminder());
    t.reminderOffset.reset();
    EXPECT_FALSE(t.hasPhoneReminder());
}
