#include "QmlScene.h"
#include "ScopedTimeZone.h"
#include "SignalCounter.h"

#include "plan/TodoRowPresenter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QTimeZone kstZone(9 * 3600);
// 10:00 on 15 March 2026 in Korea.
const QDateTime rowNow = QDateTime(QDate(2026, 3, 15), QTime(10, 0), kstZone).toUTC();

QDateTime rowKst(int m, int d, int h, int min)
{
    return QDateTime(QDate(2026, m, d), QTime(h, min), kstZone).toUTC();
}

Todo todo(const QString& title)
{
    Todo t;
    t.id = QUuid::createUuid();
    t.title = title;
    return t;
}

QStringList texts(const QList<TodoRowPresenter::MetaPart>& parts)
{
    QStringList out;
    for (const auto& p : parts) out << p.text;
    return out;
}

void rightClickItem(QmlScene& scene, QQuickItem& item)
{
    const QPointF at = item.mapToScene(QPointF(item.width() - 30, item.height() / 2));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
        QMouseEvent event(type, at, at, scene.window().mapToGlobal(at.toPoint()), Qt::RightButton, buttons,
                          Qt::NoModifier);
        QGuiApplication::sendEvent(&scene.window(), &event);
    }
}

} // namespace

// Days are Korean days whatever the machine's zone says.
TEST(TodoRowPresenter, MetaLineAndLabelTable)
{
    ScopedTimeZone zone("America/Los_Angeles");
    struct Case {
        const char* name;
        std::function<void(TodoRowInputs&)> setUp;
        QStringList meta;
        QString label;
    };
    const Case cases[] = {
        {"nothing", [](TodoRowInputs&) {}, {}, "보고서, 미완료"},
        {"memo only", [](TodoRowInputs& in) { in.todo.memo = "자료 모으기"; }, {"자료 모으기"}, "보고서, 미완료"},
        {"goal only", [](TodoRowInputs& in) { in.goalTitle = "책 쓰기"; }, {"목표 · 책 쓰기"},
         "보고서, 목표 책 쓰기, 미완료"},
        {"due today and memo",
         [](TodoRowInputs& in) {
             in.todo.dueDate = rowKst(3, 15, 23, 59);
             in.todo.memo = "메모";
         },
         {"오늘까지", "·", "메모"}, "보고서, 오늘까지, 미완료"},
        {"every part",
         [](TodoRowInputs& in) {
             in.todo.dueDate = rowKst(3, 16, 9, 30);
             in.todo.urgency = TodoUrgency::Urgent;
             in.todo.category = "회사";
             in.goalTitle = "승진";
             in.todo.memo = "메모";
             in.nowText = "하는 중 12분째";
             in.isSelecting = true;
             in.isSelected = true;
             in.hasFailedWrite = true;
             in.showsReminderHint = true;
         },
         {"내일 09:30까지", "·", "목표 · 승진", "·", "메모"},
         "선택됨, 보고서, 긴급, 내일 09:30까지, 회사, 목표 승진, 하는 중 12분째, 미완료, 안 보냈어요, 폰 알림은 폰에서 꺼주세요"},
        {"completed keeps goal and memo",
         [](TodoRowInputs& in) {
             in.todo.isCompleted = true;
             in.todo.dueDate = rowKst(3, 10, 23, 59);
             in.goalTitle = "운동";
             in.todo.memo = "메모";
             in.isSelecting = true;
         },
         {"목표 · 운동", "·", "메모"}, "선택 안 됨, 보고서, 목표 운동, 완료"},
        {"ticked while the backend is away", [](TodoRowInputs& in) {
             in.todo.isCompleted = true;
             in.isWaiting = true;
         },
         {}, "보고서, 완료, 연결되면 보내요"},
        {"empty title, auto category", [](TodoRowInputs& in) {
             in.todo.title.clear();
             in.isAutoCategorized = true;
         },
         {}, "제목 없는 할일, 미완료"},
    };
    for (const Case& c : cases) {
        TodoRowInputs in{todo("보고서"), rowNow};
        c.setUp(in);
        EXPECT_EQ(texts(TodoRowPresenter::metaParts(in.todo, in.now, in.goalTitle)), c.meta) << c.name;
        EXPECT_EQ(TodoRowPresenter::accessibilityLabel(in), c.label) << c.name;
    }
    Todo auto_ = todo("");
    EXPECT_EQ(TodoRowPresenter::displayTitle(auto_, true), QStringLiteral("✨ 제목 없는 할일"));
    Todo spaces = todo("   ");
    EXPECT_EQ(TodoRowPresenter::displayTitle(spaces, false), QStringLiteral("   "));

    // The badge keeps its own colour; the rest of the line takes the secondary one.
    Todo overdue = todo("x");
    overdue.dueDate = rowKst(3, 14, 23, 59);
    const auto parts = TodoRowPresenter::metaParts(overdue, rowNow, std::nullopt);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].text, QStringLiteral("3/14 지남"));
    EXPECT_EQ(parts[0].color, QColor(QStringLiteral("#EF4444")));
}

class TodoRowViewTest : public ::testing::Test {
protected:
    QQuickItem* load(QmlScene& scene, const TodoRowInputs& in)
    {
        QVariantMap properties = TodoRowPresenter::viewProperties(in);
        properties.insert("width", 440);
        QQuickItem* row = scene.load(QStringLiteral("plan/TodoRowView.qml"), properties);
        EXPECT_NE(row, nullptr) << joined(scene.warnings()).toStdString();
        return row;
    }
};

TEST_F(TodoRowViewTest, EveryLook_LightAndDark)
{
    struct Look {
        const char* name;
        std::function<void(TodoRowInputs&)> setUp;
    };
    const Look looks[] = {
        {"open",
         [](TodoRowInputs& in) {
             in.todo.dueDate = rowKst(3, 15, 23, 59);
             in.todo.urgency = TodoUrgency::Important;
             in.goalTitle = "책 쓰기";
             in.todo.memo = "한 줄로 잘리는 아주 긴 메모가 여기에 들어가서 줄 끝에서 잘려야 해요 정말로 길게 길게";
             in.hasFlameAction = true;
             in.showsFlameButton = true;
             in.todo.isActive = true;
             in.nowText = "하는 중 12분째";
         }},
        {"pending", [](TodoRowInputs& in) { in.isPendingCompletion = true; }},
        {"completed", [](TodoRowInputs& in) { in.todo.isCompleted = true; in.todo.memo = "메모"; }},
        {"busy-failed-hint",
         [](TodoRowInputs& in) {
             in.isBusy = true;
             in.hasFailedWrite = true;
             in.showsReminderHint = true;
             in.isAutoCategorized = true;
         }},
        {"selected", [](TodoRowInputs& in) { in.isSelecting = true; in.isSelected = true; }},
        {"editing", [](TodoRowInputs& in) { in.isEditing = true; }},
        {"waiting", [](TodoRowInputs& in) { in.isWaiting = true; in.todo.isCompleted = true; }},
    };
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        for (const Look& look : looks) {
            QmlScene scene(appearance, {440, 110});
            TodoRowInputs in{todo("기획서 초안 쓰기"), rowNow};
            look.setUp(in);
            QQuickItem* row = load(scene, in);
            ASSERT_NE(row, nullptr);
            scene.settle();
            scene.screenshot(QStringLiteral("TodoRowView-%1").arg(QLatin1String(look.name)));
            // A change kept for the backend's return says so under the title.
            if (in.isWaiting) {
                QQuickItem* link = findItem(row, "retryLink");
                ASSERT_TRUE(link && link->isVisible()) << look.name;
                EXPECT_EQ(link->property("text").toString(), QStringLiteral("연결되면 보내요"));
            }
            EXPECT_TRUE(scene.warnings().isEmpty()) << look.name << joined(scene.warnings()).toStdString();
        }
    }
}

TEST_F(TodoRowViewTest, ClicksReachTheRightCallback)
{
    for (const bool selecting : {false, true}) {
        QmlScene scene(Appearance::Light, {440, 110});
        TodoRowInputs in{todo("보고서"), rowNow};
        in.isSelecting = selecting;
        QQuickItem* row = load(scene, in);
        ASSERT_NE(row, nullptr);
        SignalCounter calls(row, {"toggled", "opened", "selectionToggled"});
        scene.click(*findItem(row, "checkControl"));
        EXPECT_EQ(calls.count("toggled"), selecting ? 0 : 1);
        EXPECT_EQ(calls.count("selectionToggled"), selecting ? 1 : 0);
        scene.click(*findItem(row, "titleText"));
        EXPECT_EQ(calls.count("opened"), selecting ? 0 : 1);
        EXPECT_EQ(calls.count("selectionToggled"), selecting ? 2 : 0);
        EXPECT_EQ(calls.count("toggled"), selecting ? 0 : 1);

        // No menu at all while selecting (none is even made).
        rightClickItem(scene, *row);
        scene.settle();
        const QObject* menu = row->property("contextMenu").value<QObject*>();
        EXPECT_EQ(menu && menu->property("visible").toBool(), !selecting);
    }
}

TEST_F(TodoRowViewTest, ContextMenuFollowsReminderAndMoves)
{
    struct Case {
        bool reminder;
        bool up, down;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}}) {
        QmlScene scene(Appearance::Light, {440, 420});
        TodoRowInputs in{todo("약 먹기"), rowNow};
        if (c.reminder) {
            in.todo.dueDate = rowKst(3, 15, 21, 0);
            in.todo.reminderOffset = "30m";
            // As the plan page marks it where a phone shares the backend and holds the due time.
            in.dueLocked = true;
        }
        in.canMoveUp = c.up;
        in.canMoveDown = c.down;
        QQuickItem* row = load(scene, in);
        ASSERT_NE(row, nullptr);
        rightClickItem(scene, *row);
        scene.settle();
        QObject* menu = row->property("contextMenu").value<QObject*>();
        ASSERT_TRUE(menu && menu->property("visible").toBool());
        QHash<QString, QQuickItem*> items;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->property("text").isValid()) items.insert(item->property("text").toString(), item);
        }
        ASSERT_TRUE(items.contains("마감") && items.contains("중요도"));
        // The due menu is off only where the row's due time is locked by a phone's reminder.
        EXPECT_EQ(items["마감"]->isEnabled(), !c.reminder);
        EXPECT_TRUE(items["중요도"]->isEnabled());
        const bool moves = c.up || c.down;
        EXPECT_EQ(items["위로 옮기기"]->isVisible(), moves);
        EXPECT_FALSE(items["위로 옮기기"]->isEnabled());
        EXPECT_EQ(items["아래로 옮기기"]->isEnabled(), c.down);
        if (c.reminder) scene.screenshot(QStringLiteral("TodoRowView-menu"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}
