#include "PlanViewFixture.h"
#include "RunSync.h"

#include "core/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QJsonObject completedBody{{"is_completed", true}};

// Shoots the scene in the light and then the dark look, and goes back to light.
void shootBoth(QmlScene& scene, const QString& name)
{
    scene.settle(80);
    scene.screenshot(name);
    scene.setAppearance(Appearance::Dark);
    scene.settle(80);
    scene.screenshot(name);
    scene.setAppearance(Appearance::Light);
    scene.settle(20);
}

// A button of a dialog's footer, by its object name.
QQuickItem* dialogButton(QQuickItem* view, const char* dialog, const char* button)
{
    auto* popup = view->findChild<QObject*>(QString::fromLatin1(dialog));
    if (!popup) return nullptr;
    auto* footer = popup->property("footer").value<QQuickItem*>();
    return footer ? findItem(footer, QString::fromLatin1(button)) : nullptr;
}

bool dialogVisible(QQuickItem* view, const char* dialog)
{
    auto* popup = view->findChild<QObject*>(QString::fromLatin1(dialog));
    return popup && popup->property("visible").toBool();
}

class PlanSelectionView : public PlanViewTest {
protected:
    void SetUp() override
    {
        PlanViewTest::SetUp();
        laundry = seed("빨래 개기");
        dishes = seed("설거지", {{"urgency", "important"}});
        shopping = seed("장보기", {{"memo", "우유, 달걀"}});
        page = std::make_unique<PlanPageModel>(*plan, nullptr);
        view = load(scene, *page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->content() == QStringLiteral("list"); }));
        plan->setIsSelecting(true);
        scene.settle(100);
        backend.clearRequests();
    }

    QList<FakeRequest> requestsOf(const QByteArray& method) const
    {
        QList<FakeRequest> out;
        for (const FakeRequest& r : writes())
            if (r.method == method) out << r;
        return out;
    }

    // Clicks a row's leading control, which in selection mode ticks the row.
    void tick(const QString& title)
    {
        QQuickItem* row = findItem(view, "row-" + title);
        ASSERT_NE(row, nullptr);
        scene.click(*findItem(row, "checkControl"));
        scene.settle(20);
    }

    QUuid laundry, dishes, shopping;
    QmlScene scene{Appearance::Light, {760, 620}};
    std::unique_ptr<PlanPageModel> page;
    QQuickItem* view = nullptr;
};

} // namespace

TEST_F(PlanSelectionView, BarComplete_OnePatchPerSelectedRow)
{
    shootBoth(scene, QStringLiteral("PlanView-selection-empty"));
    EXPECT_FALSE(findItem(view, "bulkActionRow")->isEnabled());

    tick("빨래 개기");
    tick("장보기");
    EXPECT_EQ(plan->selection(), (QSet<QUuid>{laundry, shopping}));
    EXPECT_TRUE(writes().isEmpty()); // ticking is no completion
    EXPECT_TRUE(findItem(view, "bulkActionRow")->isEnabled());
    shootBoth(scene, QStringLiteral("PlanView-selection-idle"));

    scene.click(*findItem(view, "bulkCompleteButton"));
    ASSERT_TRUE(waitUntil([&] { return requestsOf("PATCH").size() == 2 && !plan->bulkProgress(); }));
    QSet<QString> ids;
    for (const FakeRequest& r : requestsOf("PATCH")) {
        EXPECT_EQ(r.json().toObject(), completedBody);
        ids << r.queryValue("id").toUpper();
    }
    EXPECT_EQ(ids, (QSet<QString>{"EQ." + canonicalUuidText(laundry), "EQ." + canonicalUuidText(shopping)}));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanSelectionView, RunProgressThenFailureLine_RetrySendsOnlyTheFailedOne)
{
    plan->selectAllVisible();
    backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
    scene.click(*findItem(view, "bulkCompleteButton"));
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 3; }));
    backend.releaseFirstHeld(1);
    ASSERT_TRUE(waitUntil([&] { return plan->bulkProgress() && plan->bulkProgress()->settled == 1; }));
    scene.settle(50);
    EXPECT_EQ(findItem(view, "bulkProgress")->property("text").toString(), QStringLiteral("저장 중… 1/3"));
    EXPECT_FALSE(findItem(view, "bulkCompleteButton")->isVisible());
    shootBoth(scene, QStringLiteral("PlanView-selection-running"));

    // One of the two still out fails.
    backend.respond(FakeResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "boom"}}),
                    QStringLiteral("/rest/v1/todos"));
    backend.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !plan->bulkProgress(); }));
    ASSERT_TRUE(plan->bulkFailure());
    ASSERT_EQ(plan->bulkFailure()->failedIds.size(), 1);
    const QUuid failed = plan->bulkFailure()->failedIds.first();
    scene.settle(50);
    EXPECT_TRUE(findItem(view, "bulkFailureLine")->isVisible());
    shootBoth(scene, QStringLiteral("PlanView-selection-failed"));

    backend.clearRequests();
    scene.click(*findItem(view, "bulkRetryButton"));
    ASSERT_TRUE(waitUntil([&] { return requestsOf("PATCH").size() == 1 && !plan->bulkProgress(); }));
    EXPECT_EQ(requestsOf("PATCH")[0].queryValue("id").toUpper(), "EQ." + canonicalUuidText(failed));
    EXPECT_FALSE(plan->bulkFailure());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanSelectionView, Keys_SpaceGoesToQuickAddButCompletesOutsideIt)
{
    page->toggleSelection(canonicalUuidText(laundry));
    page->toggleSelection(canonicalUuidText(dishes));
    QQuickItem* field = findItem(view, "quickAddField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    key(scene, Qt::Key_Space, QStringLiteral(" "));
    key(scene, Qt::Key_F, QStringLiteral("f"));
    scene.settle(20);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral(" f"));
    EXPECT_TRUE(writes().isEmpty());

    view->forceActiveFocus();
    scene.settle(20);
    EXPECT_TRUE(page->selectionKeysEnabled());
    key(scene, Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(waitUntil([&] { return requestsOf("PATCH").size() == 2 && !plan->bulkProgress(); }));
    for (const FakeRequest& r : requestsOf("PATCH")) EXPECT_EQ(r.json().toObject(), completedBody);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanSelectionView, DeleteKey_AsksFirst_KeepDeletesNothing_DeleteSendsTwo)
{
    page->toggleSelection(canonicalUuidText(laundry));
    page->toggleSelection(canonicalUuidText(shopping));
    view->forceActiveFocus();
    key(scene, Qt::Key_Delete);
    scene.settle(100);
    ASSERT_TRUE(dialogVisible(view, "bulkDeleteDialog"));
    auto* dialog = view->findChild<QObject*>(QStringLiteral("bulkDeleteDialog"));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("선택한 2개를 삭제할까요?"));
    shootBoth(scene, QStringLiteral("PlanView-bulk-delete"));

    QQuickItem* keep = dialogButton(view, "bulkDeleteDialog", "cancelButton");
    ASSERT_NE(keep, nullptr);
    scene.click(*keep);
    scene.settle(300);
    EXPECT_FALSE(dialogVisible(view, "bulkDeleteDialog"));
    EXPECT_FALSE(plan->isConfirmingBulkDelete());
    EXPECT_EQ(plan->selectionCount(), 2);
    EXPECT_TRUE(writes().isEmpty());

    key(scene, Qt::Key_Backspace);
    scene.settle(100);
    ASSERT_TRUE(dialogVisible(view, "bulkDeleteDialog"));
    QQuickItem* remove = dialogButton(view, "bulkDeleteDialog", "confirmButton");
    ASSERT_NE(remove, nullptr);
    scene.click(*remove);
    ASSERT_TRUE(waitUntil([&] { return requestsOf("DELETE").size() == 2 && !plan->bulkProgress(); }));
    EXPECT_EQ(writes().size(), 2);
    scene.settle(300);
    EXPECT_FALSE(dialogVisible(view, "bulkDeleteDialog"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(PlanSelectionView, Inspector_OpeningAnotherRowAsksFirst_KeepEditingKeepsTheDraft)
{
    plan->endSelection();
    scene.settle(50);
    scene.click(*findItem(findItem(view, "row-빨래 개기"), "rowArea"));
    ASSERT_NE(page->editModel(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->editModel()->state().isLoaded(); }));
    TodoEditViewModel* form = page->editModel();
    form->setMemo(QStringLiteral("건조기 말고 빨랫대"));
    scene.settle(50);

    scene.click(*findItem(findItem(view, "row-장보기"), "rowArea"));
    scene.settle(150);
    EXPECT_TRUE(page->wantsSwitch());
    // The question belongs to the open form.
    QObject* question = nullptr;
    for (QQuickItem* item = findItem(view, "form"); item && !question; item = item->parentItem())
        question = item->findChild<QObject*>(QStringLiteral("discardDialog"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->property("visible").toBool());
    EXPECT_EQ(question->property("title").toString(), QStringLiteral("고친 내용을 버릴까요?"));
    shootBoth(scene, QStringLiteral("PlanView-inspector-switch"));

    auto* footer = question->property("footer").value<QQuickItem*>();
    QQuickItem* keep = findItem(footer, "cancelButton");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->property("text").toString(), QStringLiteral("계속 고치기"));
    scene.click(*keep);
    scene.settle(300);
    EXPECT_FALSE(question->property("visible").toBool());
    EXPECT_FALSE(page->wantsSwitch());
    EXPECT_EQ(page->editModel(), form);
    EXPECT_EQ(form->todoId(), laundry);
    EXPECT_EQ(form->memo(), QStringLiteral("건조기 말고 빨랫대"));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// The list ends with room for the selection bar while the bar shows, and for the new-to-do
// button, which takes the bar's place at the foot of the list, once selection ends.
TEST_F(PlanSelectionView, ListBottomPadding_64ForTheSelectionBarOrTheNewTodoButton)
{
    QQuickItem* list = findItem(view, "planList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("bottomMargin").toReal(), 64);
    plan->endSelection();
    scene.settle(50);
    QQuickItem* newTodo = findItem(view, "newTodoButton");
    ASSERT_TRUE(newTodo && newTodo->isVisible());
    EXPECT_EQ(list->property("bottomMargin").toReal(), 64);
    EXPECT_LE(newTodo->height() + 20, 64);
    plan->setIsSelecting(true);
    scene.settle(50);
    EXPECT_EQ(list->property("bottomMargin").toReal(), 64);
}

// A row's delete asks the question the edit form asks, in the same words.
TEST_F(PlanSelectionView, SingleDelete_AsksTheEditFormsQuestion)
{
    plan->endSelection();
    page->requestDelete(canonicalUuidText(laundry));
    scene.settle(100);
    ASSERT_TRUE(dialogVisible(view, "deleteDialog"));
    auto* dialog = view->findChild<QObject*>(QStringLiteral("deleteDialog"));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("이 할일을 삭제할까요?"));
    EXPECT_EQ(dialog->property("message").toString(), QStringLiteral("지우면 폰에서도 사라져요."));
    shootBoth(scene, QStringLiteral("PlanView-delete"));
    QQuickItem* keep = dialogButton(view, "deleteDialog", "cancelButton");
    ASSERT_NE(keep, nullptr);
    scene.click(*keep);
    scene.settle(300);
    EXPECT_FALSE(dialogVisible(view, "deleteDialog"));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Escape closes the inspector wherever the focus is, asking first when the form holds changes;
// the floating new-to-do button stays clear of the inspector's buttons, and a toast of both.
TEST_F(PlanSelectionView, Inspector_EscapeClosesItOrAsksFirst_NewTodoButtonBesideIt)
{
    plan->endSelection();
    scene.settle(50);
    const struct {
        const char* name;
        QString memo; // empty: no change
        bool closes;
    } cases[] = {
        {"unchanged form", QString(), true},
        {"changed memo", QStringLiteral("건조기 말고 빨랫대"), false},
    };
    for (const auto& c : cases) {
        scene.click(*findItem(findItem(view, "row-빨래 개기"), "rowArea"));
        ASSERT_NE(page->editModel(), nullptr) << c.name;
        ASSERT_TRUE(waitUntil([&] { return page->editModel()->state().isLoaded(); })) << c.name;
        if (!c.memo.isEmpty()) page->editModel()->setMemo(c.memo);
        view->forceActiveFocus();
        scene.settle(100);

        QQuickItem* inspector = findItem(view, "inspector");
        QQuickItem* newTodo = findItem(view, "newTodoButton");
        ASSERT_TRUE(inspector && newTodo);
        const QRectF inspectorRect = inspector->mapRectToScene(inspector->boundingRect());
        const QRectF buttonRect = newTodo->mapRectToScene(newTodo->boundingRect());
        EXPECT_TRUE(newTodo->isVisible()) << c.name;
        EXPECT_FALSE(inspectorRect.intersects(buttonRect)) << c.name;
        // Nor does a toast cover the button.
        page->toast()->show(QStringLiteral("할일을 추가했어요"));
        scene.settle(300);
        QQuickItem* toast = findItem(view, "toastBox");
        ASSERT_NE(toast, nullptr);
        EXPECT_FALSE(toast->mapRectToScene(toast->boundingRect()).intersects(buttonRect)) << c.name;
        EXPECT_FALSE(toast->mapRectToScene(toast->boundingRect()).intersects(inspectorRect)) << c.name;
        page->toast()->dismiss();

        key(scene, Qt::Key_Escape);
        scene.settle(100);
        if (c.closes) {
            EXPECT_EQ(page->editModel(), nullptr) << c.name;
        } else {
            ASSERT_NE(page->editModel(), nullptr) << c.name;
            EXPECT_TRUE(page->editModel()->isConfirmingDiscard()) << c.name;
            shootBoth(scene, QStringLiteral("PlanView-inspector-escape"));
            page->editModel()->close();
            scene.settle(100);
            EXPECT_EQ(page->editModel(), nullptr) << c.name;
        }
    }
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}
