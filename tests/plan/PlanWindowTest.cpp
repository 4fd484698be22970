#include "FitsWindow.h"
#include "InputMethodKeys.h"
#include "PlanViewFixture.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QPointer>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString longTitle = QStringLiteral(
    "분기 보고서 초안을 팀 회의 전에 마무리하고, 지난달 숫자와 비교한 표를 붙인 다음, 검토 요청 메일을 보내고, "
    "받은 의견을 정리해서 금요일까지 최종본으로 올리기, 그리고 발표 자료도 같이 다듬어 두기, "
    "발표 전날에는 리허설을 한 번 하고 질문 받을 만한 것들을 미리 적어 두기, 끝나면 회의록을 공유하고 "
    "다음 분기 계획에 넣을 것들을 따로 모아서 월요일 아침에 팀장님께 먼저 보여 드리기");

// The rows of the list as laid out, top to bottom.
QList<QQuickItem*> shownRows(QQuickItem* view)
{
    QList<QQuickItem*> rows;
    const auto walk = [&](auto&& self, QQuickItem* item) -> void {
        if (!item->isVisible()) return;
        if (item->objectName().startsWith(QStringLiteral("row-"))) rows << item;
        for (QQuickItem* child : item->childItems()) self(self, child);
    };
    walk(walk, view);
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return rows;
}

} // namespace

// The page as the dashboard shows it: the window's width less the sidebar.
class PlanWindow : public PlanViewTest {
protected:
    static constexpr QSize pageSize {kDefaultWindowSize.width() - 220, kDefaultWindowSize.height() - 30};
};

// A row is as tall as what it shows from the first frame on: a title that wraps and a due line
// push the rows below down, and no row draws over the next. A long title shows at most three
// lines in the list and on a board card; the inspector shows it whole.
TEST_F(PlanWindow, RowsTakeTheirTitlesHeightAndLongTitlesAreClamped)
{
    const QUuid milk = seed(QStringLiteral("우유 사기"));
    seed(QStringLiteral("빨래 개기"));
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        auto fresh = makePlan();
        PlanPageModel page(*fresh, nullptr);
        QmlScene scene(appearance, pageSize);
        QQuickItem* view = load(scene, page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list"); }));
        scene.settle(100);
        // Rows that come while the list shows: a long title added, a due date set on a row.
        if (appearance == Appearance::Light) {
            page.setDraftTitle(longTitle);
            page.submitQuickAdd();
            page.setDue(milk.toString(QUuid::WithoutBraces), QStringLiteral("tomorrow"));
            ASSERT_TRUE(waitUntil([&] { return !fresh->isAdding() && fresh->inFlight().isEmpty(); }));
            scene.settle(500); // the rows moving aside end
        }
        scene.settle(100);
        const QList<QQuickItem*> rows = shownRows(view);
        ASSERT_EQ(rows.size(), 3);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QQuickItem* title = findItem(rows[i], QStringLiteral("titleText"));
            QQuickItem* meta = findItem(rows[i], QStringLiteral("metaLine"));
            const qreal rowBottom = rows[i]->mapToScene({0, rows[i]->height()}).y();
            const qreal titleBottom = title->mapToScene({0, title->height()}).y();
            EXPECT_LE(titleBottom, rowBottom + 0.5) << rows[i]->objectName().toStdString();
            if (meta->isVisible()) {
                EXPECT_LE(meta->mapToScene({0, meta->height()}).y(), rowBottom + 0.5);
            }
            if (i + 1 < rows.size()) {
                EXPECT_LE(rowBottom, rows[i + 1]->mapToScene({0, 0}).y() + 0.5);
            }
        }
        QQuickItem* longRow = findItem(view, QStringLiteral("row-") + longTitle);
        ASSERT_NE(longRow, nullptr);
        const QString longId = longRow->property("todoId").toString();
        QQuickItem* title = findItem(longRow, QStringLiteral("titleText"));
        EXPECT_EQ(title->property("lineCount").toInt(), 3);
        EXPECT_TRUE(title->property("truncated").toBool());
        scene.screenshot(QStringLiteral("PlanWindow-long-title"));

        page.setViewMode(QStringLiteral("board"));
        scene.settle(100);
        QQuickItem* card = findItem(view, QStringLiteral("card-") + longTitle);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(findItem(card, QStringLiteral("titleText"))->property("lineCount").toInt(), 3);
        EXPECT_LT(card->height(), 120);
        scene.screenshot(QStringLiteral("PlanWindow-long-title-board"));
        page.setViewMode(QStringLiteral("list"));
        scene.settle(50);

        page.open(longId);
        ASSERT_TRUE(waitUntil([&] { return page.editModel() && page.editModel()->state().isLoaded(); }));
        scene.settle(100);
        QQuickItem* field = findItem(findItem(view, QStringLiteral("inspector")), QStringLiteral("titleField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->property("text").toString(), longTitle);
        EXPECT_GE(field->property("lineCount").toInt(), 4);
        EXPECT_GE(field->height(), field->property("contentHeight").toReal());
        scene.screenshot(QStringLiteral("PlanWindow-long-title-inspector"));
        page.editModel()->close();
        scene.settle(50);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// The add sheet opened and closed many times, each way it closes, with Korean typed through an
// input method: the form lets go of its model only after it is gone, so no binding of it ever
// reads a model that is no longer there.
TEST_F(PlanWindow, AddSheetOpensAndClosesCleanlyManyTimes)
{
    seed(QStringLiteral("우유 사기"));
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, pageSize);
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list"); }));
    scene.settle(50);
    QQuickItem* overlay = scene.window().contentItem();
    for (int round = 0; round < 12; ++round) {
        page.openAddSheetWithDraft();
        scene.settle(30);
        QPointer<QQuickItem> title = findItem(overlay, QStringLiteral("titleField"));
        ASSERT_NE(title, nullptr) << round;
        title->forceActiveFocus();
        sendInputMethod(scene.window(), QString(), QStringLiteral("회"));
        sendInputMethod(scene.window(), QStringLiteral("회"), QStringLiteral("의"));
        switch (round % 3) {
        case 0: // 취소 while a syllable composes: the draft is asked about, then dropped
            scene.click(*findItem(overlay, QStringLiteral("closeButton")));
            scene.settle(10);
            ASSERT_NE(page.addModel(), nullptr);
            page.addModel()->discard();
            break;
        case 1: // added
            sendInputMethod(scene.window(), QStringLiteral("의"), QString());
            scene.click(*findItem(overlay, QStringLiteral("addButton")));
            ASSERT_TRUE(waitUntil([&] { return !page.isPresentingAdd(); }));
            break;
        case 2: // the page closes it
            page.addSheetClosed();
            break;
        }
        // The input method commits what it still composes as the field goes, a moment later.
        if (title) {
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(QStringLiteral("요"));
            QCoreApplication::sendEvent(title, &commit);
        }
        // What the running program's event loop does between two frames.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scene.settle(30);
        EXPECT_FALSE(page.isPresentingAdd()) << round;
    }
    ASSERT_TRUE(waitUntil([&] { return plan->inFlight().isEmpty() && !plan->isAdding(); }));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// On the backend this computer runs, which no phone reaches, the page promises nothing of the
// phone: not in its empty state, not in its delete question.
TEST_F(PlanWindow, OnTheBackendOfThisComputerNothingIsSaidOfThePhone)
{
    for (const bool local : {false, true}) {
        auto fresh = makePlan();
        PlanPageModel page(*fresh, nullptr);
        page.setBackendOnThisComputer(local);
        QmlScene scene(Appearance::Light, pageSize);
        QQuickItem* view = load(scene, page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("empty"); }));
        scene.settle(50);
        QQuickItem* empty = findItem(view, QStringLiteral("emptyState"));
        QStringList texts;
        for (QQuickItem* child : empty->childItems()) texts << child->property("text").toString();
        EXPECT_EQ(texts.join(u' ').contains(QStringLiteral("폰")), !local) << texts.join(u'|').toStdString();
        QObject* dialog = view->findChild<QObject*>(QStringLiteral("deleteDialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->property("message").toString().contains(QStringLiteral("폰")), !local);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// At the end of a list longer than the page, the completed row's link is clear of the floating
// new-to-do button and a click on it opens the archive.
TEST_F(PlanWindow, CompletedRowsLinkAtTheListsEndIsClearOfTheNewTodoButton)
{
    for (int i = 1; i <= 20; ++i) seed(QStringLiteral("할일 %1").arg(i));
    seed(QStringLiteral("어제 끝낸 일"), {{"is_completed", true}, {"updated_at", "2026-03-14T01:00:00.000Z"}});
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, pageSize);
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("list"); }));
    scene.settle(50);
    QQuickItem* list = findItem(view, QStringLiteral("planList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << "the list must scroll";
    // As far down as the wheel goes: the end of the content and the room under it (once the last
    // rows are made, the list knows its height).
    for (int pass = 0; pass < 3; ++pass) {
        list->setProperty("contentY", list->property("originY").toReal() + list->property("contentHeight").toReal()
                                          + list->property("bottomMargin").toReal() - list->height());
        scene.settle(50);
    }

    QQuickItem* completed = findItem(view, QStringLiteral("completedButton"));
    ASSERT_NE(completed, nullptr);
    QQuickItem* link = visibleItemWithText(completed, QStringLiteral("전체 보기"));
    QQuickItem* newTodo = findItem(view, QStringLiteral("newTodoButton"));
    ASSERT_TRUE(link && newTodo && newTodo->isVisible());
    const QRectF linkRect = link->mapRectToScene(link->boundingRect());
    EXPECT_FALSE(linkRect.intersects(newTodo->mapRectToScene(newTodo->boundingRect())));
    EXPECT_TRUE(list->mapRectToScene(list->boundingRect()).contains(linkRect));
    scene.screenshot(QStringLiteral("PlanWindow-list-end"));

    scene.click(*link);
    scene.settle(50);
    EXPECT_TRUE(page.showingCompleted());
    EXPECT_FALSE(page.isPresentingAdd());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The add sheet with every detail open is taller than the window: its form scrolls and its
// buttons stay whole inside the sheet.
TEST_F(PlanWindow, AddSheetTallerThanTheWindowKeepsItsButtonsWhole)
{
    h.categories.names = {QStringLiteral("집")};
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, pageSize);
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("empty"); }));
    page.openAddSheetWithDraft();
    scene.settle(100);
    QQuickItem* overlay = scene.window().contentItem();
    scene.click(*findItem(overlay, QStringLiteral("disclosureHeader")));
    scene.settle(50);
    scene.click(*findItem(overlay, QStringLiteral("dueToggle")));
    scene.settle(50);
    scene.click(*findItem(overlay, QStringLiteral("reminderToggle")));
    scene.settle(300);

    auto* popup = view->findChild<QObject*>(QStringLiteral("addPopup"));
    ASSERT_NE(popup, nullptr);
    auto* frame = popup->property("background").value<QQuickItem*>();
    ASSERT_NE(frame, nullptr);
    const QRectF sheetRect = frame->mapRectToScene(frame->boundingRect());
    EXPECT_LE(sheetRect.bottom(), pageSize.height());
    for (const char* name : {"closeButton", "addButton"}) {
        QQuickItem* button = findItem(overlay, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(sheetRect.contains(button->mapRectToScene(button->boundingRect()))) << name;
    }
    scene.screenshot(QStringLiteral("PlanWindow-add-sheet-details"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}
