#include "PlanViewFixture.h"
#include "RunSync.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The right button's press and release, which the scene's own mouse does not send.
void rightButton(QQuickWindow& window, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
    QMouseEvent event(type, at, window.mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &event);
}

QPointF centreOf(QQuickItem& item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
}

// Waits until `a` and `b` have held still for a while. On a loaded machine the board may still
// be moving into place after it appears, and a drag begun meanwhile starts from where the card
// was, not where the pointer took it.
bool waitUntilStill(QQuickItem& a, QQuickItem& b)
{
    QRectF placed;
    QElapsedTimer still;
    return waitUntil([&] {
        const QRectF now = a.mapRectToScene(a.boundingRect()) | b.mapRectToScene(b.boundingRect());
        if (!still.isValid() || now != placed) {
            placed = now;
            still.start();
        }
        return still.elapsed() >= 200;
    });
}

// Presses on `from`, moves the pointer in small steps onto `to` and lets go there.
void dragOnto(QmlScene& scene, QQuickItem& from, QQuickItem& to)
{
    ASSERT_TRUE(waitUntilStill(from, to));
    const QPointF start = centreOf(from);
    const QPointF end = centreOf(to);
    scene.mouse(QEvent::MouseButtonPress, start);
    for (int i = 1; i <= 20; ++i) {
        scene.mouse(QEvent::MouseMove, start + (end - start) * (i / 20.0));
        scene.settle(5);
    }
    scene.mouse(QEvent::MouseButtonRelease, end);
    scene.settle(20);
}

void rightClick(QmlScene& scene, QQuickItem& item)
{
    const QPointF at = centreOf(item);
    rightButton(scene.window(), QEvent::MouseButtonPress, at);
    rightButton(scene.window(), QEvent::MouseButtonRelease, at);
    scene.settle(100);
}

// The menu's item at `index` (separators count).
QQuickItem* menuItem(QObject* menu, int index)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

class PlanBoardView : public PlanViewTest {
protected:
    QList<FakeRequest> patches() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : writes())
            if (r.method == "PATCH") out << r;
        return out;
    }

    // Wide enough for five columns and the hidden columns' panel.
    QmlScene scene{Appearance::Light, {1700, 560}};
};

} // namespace

TEST_F(PlanBoardView, EmptyBoard_ThreeColumnsAndNoHintInCompleted)
{
    runSync(plan->refresh(PlanRefreshTrigger::Appeared));
    PlanPageModel page(*plan, nullptr);
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene shot(appearance, {960, 360});
        QQuickItem* board = shot.load(QStringLiteral("plan/PlanBoardView.qml"), {{"page", QVariant::fromValue(&page)}}, true);
        ASSERT_NE(board, nullptr) << joined(shot.warnings()).toStdString();
        shot.settle(100);
        shot.screenshot(QStringLiteral("PlanBoard-empty"));
        for (const char* id : {"focus", "category:미지정", "completed"}) {
            QQuickItem* column = findItem(board, QStringLiteral("boardColumn-") + QString::fromUtf8(id));
            ASSERT_NE(column, nullptr) << id;
            EXPECT_EQ(findItem(column, "dropHint")->isVisible(), QByteArray(id) != "completed") << id;
        }
        EXPECT_FALSE(findItem(board, "hiddenColumnsPanel")->isVisible());
        EXPECT_TRUE(shot.warnings().isEmpty()) << joined(shot.warnings()).toStdString();
    }
}

// A card carried as its own picture, held where it was pressed, down and across the page (the
// page's list must not take it for a scroll), and let go below every column's end: the column
// under the pointer lights up there and takes the card.
TEST_F(PlanBoardView, CardDroppedBelowAShortColumnsEndLandsOnIt)
{
    for (const char* title : {"빨래 개기", "설거지", "청소", "분리수거"}) seed(title);
    h.categories.names = {"집"};
    plan->setViewMode(PlanViewModel::PlanViewMode::Board);
    PlanPageModel page(*plan, nullptr);
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("board") && plan->categories().size() == 1; }));
    scene.settle(150);
    backend.clearRequests();

    QQuickItem* card = findItem(view, "card-빨래 개기");
    QQuickItem* tall = findItem(view, "boardColumn-category:미지정");
    QQuickItem* shortColumn = findItem(view, "boardColumn-category:집");
    QQuickItem* proxy = findItem(view, "dragProxy");
    ASSERT_TRUE(card && tall && shortColumn && proxy);
    ASSERT_TRUE(waitUntilStill(*card, *shortColumn));
    const QRectF shortRect = shortColumn->mapRectToScene(shortColumn->boundingRect());
    const QRectF tallRect = tall->mapRectToScene(tall->boundingRect());
    ASSERT_GT(tallRect.bottom(), shortRect.bottom() + 40) << "the columns are not of different heights";
    const QPointF held = QPointF(card->width() * 0.6, card->height() / 2);
    const QPointF press = card->mapToScene(held);
    const QPointF drop(shortRect.center().x(), tallRect.bottom() + 150);
    ASSERT_LT(drop.y(), scene.window().height() - 20);

    // In steps of a few points, as a hand moves a mouse.
    scene.mouse(QEvent::MouseButtonPress, press);
    for (int i = 1; i <= 100; ++i) {
        scene.mouse(QEvent::MouseMove, press + (drop - press) * (i / 100.0));
        scene.settle(2);
    }
    scene.settle(50);
    EXPECT_TRUE(shortColumn->property("isTargeted").toBool()) << "no sign that the drop lands";
    EXPECT_EQ(proxy->size(), card->size()) << "the card's picture, not its title";
    EXPECT_NEAR(proxy->mapToScene(held).x(), drop.x(), 1);
    EXPECT_NEAR(proxy->mapToScene(held).y(), drop.y(), 1);
    scene.screenshot(QStringLiteral("PlanBoard-dropBelowAShortColumn"));
    scene.mouse(QEvent::MouseButtonRelease, drop);

    ASSERT_TRUE(waitUntil([&] { return patches().size() == 1 && plan->inFlight().isEmpty(); }));
    EXPECT_EQ(patches()[0].json().toObject(), (QJsonObject{{"category", "집"}}));
    scene.settle(100);
    EXPECT_NE(findItem(findItem(view, "boardColumn-category:집"), "card-빨래 개기"), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanBoardView, CardDraggedOntoCategory_RenameHideAndShowFromTheHeader)
{
    seed("빨래 개기");
    seed("장보기", {{"category", "집"}, {"urgency", "urgent"}});
    seed("첫 집중", {{"is_active", true}, {"position", 1}});
    seed("어제 끝낸 일", {{"is_completed", true}, {"updated_at", "2026-03-14T01:00:00.000Z"}});
    h.categories.names = {"집", "회사"};
    QJsonObject renameParams;
    backend.onRpc(QStringLiteral("rename_todo_category"), [&](const FakeRequest& r, std::optional<QUuid>) {
        renameParams = r.json().toObject();
        return FakeResponse::json(200, QJsonValue(1));
    });
    plan->setViewMode(PlanViewModel::PlanViewMode::Board);
    PlanPageModel page(*plan, nullptr);
    QQuickItem* view = load(scene, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("board") && plan->categories().size() == 2; }));
    scene.settle(150);
    scene.screenshot(QStringLiteral("PlanBoard-cards"));
    backend.clearRequests();

    // A card from "미지정" onto "회사".
    QQuickItem* card = findItem(view, "card-빨래 개기");
    QQuickItem* work = findItem(view, "boardColumn-category:회사");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(work, nullptr);
    dragOnto(scene, *card, *work);
    ASSERT_TRUE(waitUntil([&] { return patches().size() == 1 && plan->inFlight().isEmpty(); }));
    EXPECT_EQ(patches()[0].json().toObject(), (QJsonObject{{"category", "회사"}}));
    scene.settle(100);
    EXPECT_NE(findItem(findItem(view, "boardColumn-category:회사"), "card-빨래 개기"), nullptr);

    // Rename "집" from its header's menu; blanks around the new name go.
    QQuickItem* home = findItem(view, "boardColumn-category:집");
    ASSERT_NE(home, nullptr);
    rightClick(scene, *findItem(home, "columnHeader"));
    QObject* menu = home->findChild<QObject*>(QStringLiteral("columnMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_FALSE(menuItem(menu, 2)->isEnabled()); // "왼쪽으로 옮기기" on the first category
    EXPECT_TRUE(menuItem(menu, 3)->isEnabled());
    scene.click(*menuItem(menu, 0));
    scene.settle(150);
    auto* sheet = view->findChild<QObject*>(QStringLiteral("renameSheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->property("visible").toBool());
    QQuickItem* field = findItem(sheet->property("contentItem").value<QQuickItem*>(), "renameField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("집"));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_FALSE(sheet->property("canSave").toBool());
    field->setProperty("text", QStringLiteral("  집안일  "));
    scene.settle(20);
    scene.screenshot(QStringLiteral("PlanBoard-rename"));
    key(scene, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(waitUntil([&] { return !renameParams.isEmpty() && page.renamingColumn().isEmpty(); }));
    EXPECT_EQ(renameParams, (QJsonObject{{"old_name", "집"}, {"new_name", "집안일"}}));

    // Hide "회사" from its menu, then bring it back from the panel.
    QQuickItem* workColumn = findItem(view, "boardColumn-category:회사");
    rightClick(scene, *findItem(workColumn, "columnHeader"));
    QObject* workMenu = workColumn->findChild<QObject*>(QStringLiteral("columnMenu"));
    ASSERT_TRUE(workMenu->property("visible").toBool());
    scene.click(*menuItem(workMenu, 5));
    ASSERT_TRUE(waitUntil([&] {
        scene.settle(10);
        return findItem(view, "boardColumn-category:회사") == nullptr;
    }));
    QQuickItem* panel = findItem(view, "hiddenColumnsPanel");
    ASSERT_TRUE(panel && panel->isVisible());
    scene.settle(100);
    scene.screenshot(QStringLiteral("PlanBoard-hidden"));
    scene.setAppearance(Appearance::Dark);
    scene.settle(100);
    scene.screenshot(QStringLiteral("PlanBoard-hidden"));
    scene.setAppearance(Appearance::Light);
    EXPECT_EQ(plan->hiddenColumnNames(), (QSet<QString>{"회사"}));

    scene.click(*findItem(findItem(panel, "hidden-회사"), "showButton"));
    ASSERT_TRUE(waitUntil([&] {
        scene.settle(10);
        return findItem(view, "boardColumn-category:회사") != nullptr;
    }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(plan->hiddenColumnNames().isEmpty());

    // Escape closes the sheet without a rename.
    renameParams = {};
    page.beginRename(QStringLiteral("회사"));
    scene.settle(150);
    ASSERT_TRUE(sheet->property("visible").toBool());
    key(scene, Qt::Key_Escape);
    scene.settle(300);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(page.renamingColumn(), QString());
    EXPECT_TRUE(renameParams.isEmpty());

    // The completed column's title opens the archive.
    scene.click(*findItem(findItem(view, "boardColumn-completed"), "openCompletedButton"));
    EXPECT_TRUE(page.showingCompleted());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

namespace {

// One notch of a mouse wheel at `at` (a negative `notches` scrolls down), with `modifiers` held.
void wheel(QQuickWindow& window, QPointF at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&window, &event);
}

} // namespace

// Many columns: only those in sight are made; the board moves sideways with a plain wheel over
// a column's title, Shift+wheel over cards that scroll themselves, and a drag of its background;
// and a column is found by its name.
TEST_F(PlanBoardView, ManyColumns_MadeAsTheyShow_ScrolledEveryWayAndFoundByName)
{
    QStringList names;
    for (int i = 1; i <= 40; ++i) names << QStringLiteral("칸 %1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& name : names) seed(QStringLiteral("%1의 할일").arg(name), {{"category", name}});
    // A tall first column whose cards scroll inside it.
    for (int i = 0; i < 30; ++i) seed(QStringLiteral("긴 칸 %1").arg(i), {{"category", names[0]}});
    h.categories.names = names;
    plan->setViewMode(PlanViewModel::PlanViewMode::Board);
    PlanPageModel page(*plan, nullptr);
    QmlScene shot(Appearance::Light, {960, 700});
    QQuickItem* view = load(shot, page);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.content() == QStringLiteral("board") && plan->categories().size() == 40; }));
    shot.settle(200);
    QQuickItem* list = findItem(view, "boardColumns");
    ASSERT_NE(list, nullptr);
    const auto made = [&] {
        int count = 0;
        for (QQuickItem* item : list->property("contentItem").value<QQuickItem*>()->childItems())
            if (item->objectName().startsWith(QStringLiteral("boardColumn-"))) ++count;
        return count;
    };
    EXPECT_LE(made(), 6) << "columns out of sight were made";
    shot.screenshot(QStringLiteral("PlanBoard-manyColumns"));
    const auto contentX = [&] { return list->property("contentX").toReal(); };

    // A plain wheel over the first column's title moves the board, not the page.
    QQuickItem* first = findItem(view, "boardColumn-focus");
    ASSERT_NE(first, nullptr);
    QQuickItem* header = findItem(findItem(view, "boardColumn-category:칸 01"), "columnHeader");
    ASSERT_NE(header, nullptr);
    double before = contentX();
    wheel(shot.window(), centreOf(*header), -1);
    shot.settle(50);
    EXPECT_GT(contentX(), before + 40) << "a wheel over a title left the board in place";

    // Over the tall column's cards a plain wheel scrolls the cards; Shift+wheel the board.
    QQuickItem* tallCards = findItem(findItem(view, "boardColumn-category:칸 01"), "cards");
    ASSERT_NE(tallCards, nullptr);
    ASSERT_TRUE(tallCards->property("interactive").toBool());
    before = contentX();
    const double cardsBefore = tallCards->property("contentY").toReal();
    wheel(shot.window(), centreOf(*tallCards), -1);
    shot.settle(50);
    EXPECT_EQ(contentX(), before);
    EXPECT_GT(tallCards->property("contentY").toReal(), cardsBefore);
    wheel(shot.window(), centreOf(*tallCards), -1, Qt::ShiftModifier);
    shot.settle(50);
    EXPECT_GT(contentX(), before + 40) << "Shift+wheel left the board in place";

    // A drag of the background, below the short columns, moves it too.
    before = contentX();
    const QPointF press(list->mapToScene(QPointF(list->width() * 0.75, list->height() - 40)));
    shot.mouse(QEvent::MouseButtonPress, press);
    for (int i = 1; i <= 20; ++i) {
        shot.mouse(QEvent::MouseMove, press - QPointF(15 * i, 0));
        shot.settle(5);
    }
    shot.mouse(QEvent::MouseButtonRelease, press - QPointF(300, 0));
    shot.settle(300);
    EXPECT_GT(contentX(), before + 100) << "dragging the background left the board in place";

    // "칸 찾기": typed, then Enter, brings the column into sight.
    QQuickItem* find = findItem(view, "findColumnButton");
    ASSERT_TRUE(find && find->isVisible());
    shot.click(*find);
    shot.settle(100);
    auto* picker = view->findChild<QObject*>(QStringLiteral("columnPicker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->property("visible").toBool());
    QQuickItem* search = findItem(picker->property("contentItem").value<QQuickItem*>(), "pickerSearch");
    ASSERT_TRUE(search && search->hasActiveFocus());
    search->setProperty("text", QStringLiteral("칸 37"));
    shot.settle(50);
    shot.screenshot(QStringLiteral("PlanBoard-findColumn"));
    key(shot, Qt::Key_Return, QStringLiteral("\r"));
    shot.settle(200);
    EXPECT_FALSE(picker->property("visible").toBool());
    QQuickItem* found = findItem(view, "boardColumn-category:칸 37");
    ASSERT_NE(found, nullptr);
    const QRectF shown = found->mapRectToItem(list, found->boundingRect());
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), list->width());
    EXPECT_LE(made(), 8);
    EXPECT_TRUE(shot.warnings().isEmpty()) << joined(shot.warnings()).toStdString();
}
