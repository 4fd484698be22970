// Drags as a user makes them in the real program on the local backend: a to-do from the day
// plan's panel onto its timeline, a project card below the parked column, a to-do card below a
// short column of the plan board; the quick-add panel and widget mode closed every way; and the
// pages opened by their menu keys. The
// pointer and keys go through the X server (XTEST), places are found on screen by the OCR, and
// each change is found stored.

#include "SignedInAppTest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class AppDrags : public SignedInAppTest {
protected:
    // A board's columns stand 268 points wide, 12 apart: the same place in the next column.
    static constexpr int columnPitch = 268 + 12;
};

QByteArray todoRows(const QString& id, const QString& title)
{
    return QStringLiteral(R"({"todos": {"rows": [{"id": "%1", "user_id": "%2", "title": "%3", "is_active": false,
        "is_completed": false, "status": "active", "source": "user", "created_at": "${at-1 09:00}",
        "updated_at": "${at-1 09:00}"}]}})")
        .arg(id, seededUser, title)
        .toUtf8();
}

} // namespace

TEST_F(AppDrags, TodoDraggedFromTheDayPlanPanelOntoTheTimelineIsStoredAsABlockWhereItLands)
{
    const QString todoId = QStringLiteral("5A0C1D2E-0000-4000-8000-00000000D0A1");
    const QString title = QStringLiteral("Write report %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("dayPlan"), todoRows(todoId, title)));

    // The panel is the page's right-hand 330 points; the timeline fills the rest of the page.
    const QRect panel(window.right() - 330, window.top() + 40, 330, window.height() - 140);
    const QRect timeline(window.left() + 210, window.top() + 40, window.width() - 210 - 340, window.height() - 60);
    const auto from = waitForText(panel, title, QStringLiteral("drag-dayplan-panel"));
    ASSERT_TRUE(from) << "the to-do is not in the panel:\n" << screen.lastMiss.toStdString();
    const QPoint to(timeline.left() + timeline.width() / 2, timeline.top() + timeline.height() / 2 + 40);

    ASSERT_TRUE(input.drag(*from, to, windowId)) << "the program never caught up with the drag";
    QJsonObject block;
    ASSERT_TRUE(waitFor([&] {
        block = rowWhere("daily_time_blocks", "todo_id", todoId);
        return !block.isEmpty();
    })) << "no block was stored for the dragged to-do";
    const int start = block.value("start_minute").toInt();
    EXPECT_EQ(start % 30, 0) << start;
    EXPECT_EQ(block.value("end_minute").toInt() - start, 30);

    // The block stands on the timeline where the to-do was let go.
    const QRect band(timeline.left(), to.y() - 60, timeline.width(), 120);
    const auto landed = waitForText(band, title, QStringLiteral("drag-dayplan-landed"));
    ASSERT_TRUE(landed) << "the block is not where the to-do was let go:\n" << screen.lastMiss.toStdString();
    EXPECT_LE(std::abs(landed->y() - to.y()), 40);
}

TEST_F(AppDrags, ProjectCardLetGoBelowTheParkedColumnIsStoredOnHold)
{
    const QString name = QStringLiteral("Garden Shed %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("projects"), QStringLiteral(R"({"focus_projects": {"rows": [
        {"id": "5A0C1D2E-0000-4000-8000-00000000D0B1", "user_id": "%1", "name": "%2", "color": "#4F7CFF",
         "status": "active", "stage": "go", "priority": "focus", "sort_order": 1, "tracked": true,
         "created_at": "${at-1 09:00}"}]}})").arg(seededUser, name).toUtf8()));
    const QRect board(window.left() + 210, window.top() + 40, window.width() - 210, window.height() - 60);
    const auto card = waitForText(board, name, QStringLiteral("drag-projects-board"));
    ASSERT_TRUE(card) << "the card is not on the board:\n" << screen.lastMiss.toStdString();

    // From the focus column to the parked one, the fourth, and down past its end.
    ASSERT_TRUE(input.drag(*card, *card + QPoint(3 * columnPitch, 260), windowId)) << "the program never caught up with the drag";
    ASSERT_TRUE(waitFor([&] { return rowWhere("focus_projects", "name", name).value("stage").toString() == "hold"; }))
        << "the project's stage was not stored: "
        << QJsonDocument(rowWhere("focus_projects", "name", name)).toJson().toStdString();
}

TEST_F(AppDrags, PlanCardLetGoBelowAShortColumnIsStoredInThatColumn)
{
    const QString title = QStringLiteral("Buy paint %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("plan"), todoRows(QStringLiteral("5A0C1D2E-0000-4000-8000-00000000D0C1"), title),
                                    { { QStringLiteral("focus.plan.viewMode"), QStringLiteral("board") } }));
    const QRect board(window.left() + 210, window.top() + 40, window.width() - 210, window.height() - 60);
    const auto card = waitForText(board, title, QStringLiteral("drag-plan-board"));
    ASSERT_TRUE(card) << "the card is not on the board:\n" << screen.lastMiss.toStdString();

    // From "미지정" to the focus column before it, down and far below its placeholder, where the
    // column itself has ended.
    ASSERT_TRUE(input.drag(*card, *card + QPoint(-columnPitch, 260), windowId)) << "the program never caught up with the drag";
    ASSERT_TRUE(waitFor([&] { return rowWhere("todos", "title", title).value("is_active").toBool(); }))
        << "the to-do did not enter the focus list";
}

// Ctrl+Shift+3 and Ctrl+Shift+2 as typed on a US keyboard, where Shift turns the digit into its
// symbol: each opens its page.
TEST_F(AppDrags, PageKeysOpenTheirPages)
{
    const QString todo = QStringLiteral("Buy paint %1").arg(QCoreApplication::applicationPid());
    const QString project = QStringLiteral("Garden Shed %1").arg(QCoreApplication::applicationPid());
    ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("plan"), QStringLiteral(R"({"todos": {"rows": [{"id":
        "5A0C1D2E-0000-4000-8000-00000000D0D1", "user_id": "%1", "title": "%2", "is_active": false, "is_completed": false,
        "status": "active", "source": "user", "created_at": "${at-1 09:00}", "updated_at": "${at-1 09:00}"}]},
        "focus_projects": {"rows": [{"id": "5A0C1D2E-0000-4000-8000-00000000D0D2", "user_id": "%1", "name": "%3",
        "color": "#4F7CFF", "status": "active", "stage": "go", "priority": "focus", "sort_order": 1, "tracked": true,
        "created_at": "${at-1 09:00}"}]}})").arg(seededUser, todo, project).toUtf8()));
    const QRect page(window.left() + 210, window.top() + 40, window.width() - 210, window.height() - 60);
    ASSERT_TRUE(waitForText(page, todo, QStringLiteral("keys-plan"))) << "the to-do is not listed:\n"
                                                                      << screen.lastMiss.toStdString();
    ASSERT_TRUE(clickForKeys(input, window.topLeft() + QPoint(100, 450), { QStringLiteral("Corvel Focus") }))
        << "the dashboard never took the keys";
    input.chord({ XK_Control_L, XK_Shift_L, XK_3 });
    ASSERT_TRUE(waitForText(page, project, QStringLiteral("keys-projects")))
        << "Ctrl+Shift+3 did not open the projects:\n" << screen.lastMiss.toStdString();
    input.chord({ XK_Control_L, XK_Shift_L, XK_2 });
    ASSERT_TRUE(waitForText(page, todo, QStringLiteral("keys-plan-again")))
        << "Ctrl+Shift+2 did not open the to-dos:\n" << screen.lastMiss.toStdString();
}

// The quick-add panel closed by Escape and by an added to-do, the widget-mode window closed by
// the keys that opened it and by its close button: each goes without a word from the QML.
TEST_F(AppDrags, QuickAddAndWidgetModeCloseQuietly)
{
    ASSERT_NO_FATAL_FAILURE(startOn(QStringLiteral("dayPlan"), "{}"));
    const auto openQuickAdd = [&] {
        ASSERT_NO_FATAL_FAILURE(openLink(QStringLiteral("corvelfocus://add")));
        ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Quick Add").has_value(); })) << "no quick-add panel";
        ASSERT_TRUE(giveKeysTo(input, "Corvel Focus Quick Add")) << "the quick-add panel never took the keys";
    };
    ASSERT_NO_FATAL_FAILURE(openQuickAdd());
    input.type(QStringLiteral("draft"));
    input.chord({ XK_Escape });
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Quick Add"); })) << "Escape left the panel open";
    ASSERT_NO_FATAL_FAILURE(openQuickAdd());
    const QString title = QStringLiteral("Call back %1").arg(QCoreApplication::applicationPid());
    input.type(title);
    input.chord({ XK_Return });
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Quick Add"); })) << "the panel stayed after the add";
    EXPECT_FALSE(rowWhere("todos", "title", title).isEmpty());

    // The menu command's keys open and close widget mode; a click on the sidebar's empty middle
    // gives the app the keys, and they go out once one of its windows has them.
    const auto toggleWidgetMode = [&] {
        ASSERT_TRUE(clickForKeys(input, window.topLeft() + QPoint(100, 450), {"Corvel Focus", "Corvel Focus Widget"}))
            << "the app never took the keys";
        input.chord({ XK_Control_L, XK_Alt_L, XK_m });
    };
    ASSERT_NO_FATAL_FAILURE(toggleWidgetMode());
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Widget").has_value(); })) << "no widget-mode window";
    ASSERT_NO_FATAL_FAILURE(toggleWidgetMode());
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Widget"); })) << "the keys left widget mode open";
    ASSERT_NO_FATAL_FAILURE(toggleWidgetMode());
    ASSERT_TRUE(waitFor([&] { return viewableWindow("Corvel Focus Widget").has_value(); }));
    // Its close button leads the header row, in the window's top left corner.
    const QRect widget = *viewableWindow("Corvel Focus Widget");
    screen.read(widget, QStringLiteral("widget-mode"));
    input.click(widget.topLeft() + QPoint(13, 13));
    ASSERT_TRUE(waitFor([&] { return !viewableWindow("Corvel Focus Widget"); })) << "its close button left widget mode open";
}
