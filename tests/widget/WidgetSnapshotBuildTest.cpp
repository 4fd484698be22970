#include "widget/bridge/WidgetBridge.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvel;

namespace {

const QDateTime builtAt = QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::UTC);

Todo focusTodo(int n)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = QStringLiteral("할일 %1").arg(n);
    t.isActive = true;
    t.position = n;
    t.createdAt = builtAt.addDays(-1);
    return t;
}

QList<Todo> focusTodos(int count)
{
    QList<Todo> out;
    for (int i = 1; i <= count; ++i)
        out << focusTodo(i);
    return out;
}

NowActivity editor()
{
    NowActivity a;
    a.appName = QStringLiteral("Editor");
    a.title = QStringLiteral("notes.txt");
    a.projectName = QStringLiteral("CorvelFocus");
    a.colorHex = QStringLiteral("#4F7CFF");
    a.startedAt = builtAt.addSecs(-300);
    return a;
}

LiveActivityLabel label(double endedSecondsAgo, std::optional<QUuid> todoId = std::nullopt)
{
    LiveActivityLabel l;
    l.summary = QStringLiteral("보고서 쓰는 중");
    l.endedAt = builtAt.addMSecs(-qint64(endedSecondsAgo * 1000));
    l.todoId = todoId;
    return l;
}

WidgetSnapshotInputs signedInWith(QList<Todo> todos)
{
    WidgetSnapshotInputs in;
    in.signedIn = true;
    in.focusLoaded = true;
    in.focusItems = std::move(todos);
    in.summary.totalMinutes = 95;
    in.summary.focusMinutes = 80;
    in.now = editor();
    return in;
}

} // namespace

TEST(WidgetSnapshotBuild, FieldsFromTheModels)
{
    struct Case {
        const char* name;
        std::function<void(WidgetSnapshotInputs&)> arrange;
        std::function<void(const WidgetSnapshotInputs&, const WidgetSnapshot&)> check;
    };
    const QList<Case> cases{
        {"signed out: no focus rows, activity still there",
         [](WidgetSnapshotInputs& in) {
             in.signedIn = false;
             in.live = label(10, in.focusItems[0].id);
         },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_FALSE(s.isSignedIn);
             EXPECT_FALSE(s.focusLoaded);
             EXPECT_TRUE(s.focus.isEmpty());
             EXPECT_EQ(s.focusTotal, 0);
             EXPECT_FALSE(s.nowTodoId);
             EXPECT_TRUE(s.now);
             EXPECT_EQ(s.totalMinutes, 80);
         }},
        {"fifteen to-dos: the first twelve, total fifteen",
         [](WidgetSnapshotInputs& in) { in.focusItems = focusTodos(15); },
         [](const WidgetSnapshotInputs& in, const WidgetSnapshot& s) {
             ASSERT_EQ(s.focus.size(), 12);
             EXPECT_EQ(s.focus.first().id, in.focusItems[0].id);
             EXPECT_EQ(s.focus.last().id, in.focusItems[11].id);
             EXPECT_EQ(s.focusTotal, 15);
         }},
        {"completed and inactive to-dos are no focus rows",
         [](WidgetSnapshotInputs& in) {
             in.focusItems[0].isCompleted = true;
             in.focusItems[1].isActive = false;
             in.focusItems[2].urgency = TodoUrgency::Urgent;
         },
         [](const WidgetSnapshotInputs& in, const WidgetSnapshot& s) {
             ASSERT_EQ(s.focus.size(), 1);
             EXPECT_EQ(s.focus[0].id, in.focusItems[2].id);
             EXPECT_EQ(s.focus[0].urgency, QStringLiteral("urgent"));
             EXPECT_EQ(s.focusTotal, 1);
         }},
        {"a label 600 s old still heads the activity",
         [](WidgetSnapshotInputs& in) { in.live = label(600, in.focusItems[1].id); },
         [](const WidgetSnapshotInputs& in, const WidgetSnapshot& s) {
             EXPECT_EQ(s.nowTodoId, in.focusItems[1].id);
             EXPECT_EQ(s.now->headline, QStringLiteral("보고서 쓰는 중"));
             EXPECT_EQ(s.now->subtitle, QStringLiteral("Editor · CorvelFocus"));
         }},
        {"a label 600.5 s old is dropped",
         [](WidgetSnapshotInputs& in) { in.live = label(600.5, in.focusItems[1].id); },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_FALSE(s.nowTodoId);
             EXPECT_EQ(s.now->headline, QStringLiteral("notes.txt"));
         }},
        {"a label 601 s old is dropped",
         [](WidgetSnapshotInputs& in) { in.live = label(601, in.focusItems[1].id); },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_FALSE(s.nowTodoId);
             EXPECT_EQ(s.now->headline, QStringLiteral("notes.txt"));
         }},
        {"a label naming the fourteenth to-do",
         [](WidgetSnapshotInputs& in) {
             in.focusItems = focusTodos(15);
             in.live = label(0, in.focusItems[13].id);
         },
         [](const WidgetSnapshotInputs& in, const WidgetSnapshot& s) { EXPECT_EQ(s.nowTodoId, in.focusItems[13].id); }},
        {"a label naming a to-do outside the list",
         [](WidgetSnapshotInputs& in) { in.live = label(0, QUuid::createUuid()); },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_FALSE(s.nowTodoId);
             EXPECT_EQ(s.now->headline, QStringLiteral("보고서 쓰는 중"));
         }},
        {"paused: no activity, the to-do still current",
         [](WidgetSnapshotInputs& in) {
             in.isPaused = true;
             in.live = label(0, in.focusItems[0].id);
         },
         [](const WidgetSnapshotInputs& in, const WidgetSnapshot& s) {
             EXPECT_TRUE(s.isPaused);
             EXPECT_FALSE(s.now);
             EXPECT_EQ(s.nowTodoId, in.focusItems[0].id);
         }},
        {"away with a fresh label",
         [](WidgetSnapshotInputs& in) {
             in.now->isAway = true;
             in.live = label(0);
         },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) { EXPECT_EQ(s.now->headline, QStringLiteral("자리를 비웠어요")); }},
        {"an empty title and no label: the application",
         [](WidgetSnapshotInputs& in) { in.now->title = QString(); },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) { EXPECT_EQ(s.now->headline, QStringLiteral("Editor")); }},
        {"a notice ending one second later stands",
         [](WidgetSnapshotInputs& in) {
             in.notice = QStringLiteral("순서를 저장하지 못했어요");
             in.noticeUntil = builtAt.addSecs(1);
         },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_EQ(s.notice, QStringLiteral("순서를 저장하지 못했어요"));
             EXPECT_EQ(s.noticeUntil, builtAt.addSecs(1));
         }},
        {"a notice ending now is gone",
         [](WidgetSnapshotInputs& in) {
             in.notice = QStringLiteral("순서를 저장하지 못했어요");
             in.noticeUntil = builtAt;
         },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_FALSE(s.notice);
             EXPECT_FALSE(s.noticeUntil);
         }},
        {"focus minutes 0 win over the total",
         [](WidgetSnapshotInputs& in) { in.summary.focusMinutes = 0; },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) { EXPECT_EQ(s.totalMinutes, 0); }},
        {"no focus minutes: the total",
         [](WidgetSnapshotInputs& in) { in.summary.focusMinutes.reset(); },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) { EXPECT_EQ(s.totalMinutes, 95); }},
        {"seven projects: the first five in order",
         [](WidgetSnapshotInputs& in) {
             for (int i = 1; i <= 7; ++i)
                 in.summary.topProjects << TodaySummary::ProjectTime{QStringLiteral("P%1").arg(i), 100 - i, "#00C2A8"};
         },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             ASSERT_EQ(s.topProjects.size(), 5);
             EXPECT_EQ(s.topProjects[0], (WidgetSnapshot::ProjectTime{"P1", 99, "#00C2A8"}));
             EXPECT_EQ(s.topProjects[4].name, QStringLiteral("P5"));
         }},
        {"signed in before the first load",
         [](WidgetSnapshotInputs& in) { in.focusLoaded = false; },
         [](const WidgetSnapshotInputs&, const WidgetSnapshot& s) {
             EXPECT_TRUE(s.isSignedIn);
             EXPECT_FALSE(s.focusLoaded);
             EXPECT_EQ(s.focus.size(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSnapshotInputs in = signedInWith(focusTodos(3));
        c.arrange(in);
        const WidgetSnapshot s = WidgetBridge::buildSnapshot(in, builtAt);
        EXPECT_EQ(s.generatedAt, builtAt);
        c.check(in, s);
    }
}
