#include "FitsWindow.h"
#include "GoalsPageBackendTest.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"

#include "core/NotificationCenter.h"
#include "goals/GoalDetailPresenter.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// The texts that `root` and the items under it show.
QStringList shownTexts(QQuickItem* root)
{
    QStringList texts;
    if (!root->isVisible()) return texts;
    if (const QString text = root->property("text").toString(); !text.isEmpty()) texts << text;
    for (QQuickItem* child : root->childItems()) texts << shownTexts(child);
    return texts;
}

const QString goalA = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C01");
const QString goalB = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C02");
const QString goalC = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C03");
const QString goalD = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C04");
const QString goalE = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C05");
const QString projectP = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
const QString hanilH = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

void sendKey(QQuickWindow& window, int key, const QString& text = {})
{
    for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &event);
    }
}

} // namespace

class GoalsView : public GoalsPageBackendTest, public ::testing::WithParamInterface<Appearance> {
protected:
    QQuickItem* show()
    {
        makePage();
        QQuickItem* view = scene.load("goals/GoalsView.qml", { { "page", QVariant::fromValue(page.get()) } }, true);
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        return view;
    }

    // The goals, then every side load (projects, minutes, counts) that fills the cards in.
    void waitShown()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->showsLoading() && !page->viewModel()->isRefreshing(); }));
        drainRequests();
        scene.settle(150);
    }

    void expectClean() { EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString(); }

    // The page where the dashboard lays it out in its default window.
    QQuickItem* showAtDefaultSize()
    {
        scene.window().resize(kDefaultWindowSize);
        makePage();
        QQuickItem* view = scene.load("goals/GoalsView.qml", { { "page", QVariant::fromValue(page.get()) } });
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        if (view) placeAsDefaultPage(*view);
        return view;
    }

    // Nothing shown reaches past the window; the screenshot is kept.
    void expectFits(const QString& name)
    {
        scene.settle(200);
        scene.screenshot(name);
        const QStringList off = itemsOffWindow(scene.window());
        EXPECT_TRUE(off.isEmpty()) << name.toStdString() << ":\n" << off.join('\n').toStdString();
    }

    static QRectF sceneRect(const QQuickItem& item) { return item.mapRectToScene(item.boundingRect()); }

    QQuickItem* item(const QString& name) { return findItem(scene.window().contentItem(), name); }
    // Whether the named item exists and shows.
    bool shows(const QString& name)
    {
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name.toStdString() << ": " << scene.warnings().join('\n').toStdString();
        return found && found->isVisible();
    }

    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        scene.click(*target);
        scene.settle(100);
    }

    // Every kind of card: percentage with a linked project and a deadline to confirm, complete,
    // monthly with records and a description, unsupported, a percentage goal without its number,
    // no title; the aligned card from a week of minutes on the linked project.
    void seedGrid()
    {
        addGoals({ goalRow(goalA, "책 한 권 쓰기", { { "target_date", "2025-06-30" }, { "target_date_source", "ai" },
                                                   { "priority_rank", 1 } }),
                   goalRow(goalB, "<b>x</b>", { { "percentage", 100 }, { "priority_rank", 2 } }),
                   goalRow(goalC, "매일 운동", { { "type", "monthly" }, { "description", "아침 30분" }, { "priority_rank", 3 },
                                                 { "monthly_status", QJsonArray { "complete", "partial", "failed" } },
                                                 { "target_date", "2025-12-31" }, { "target_date_source", "ai" } }),
                   goalRow(goalD, "", { { "type", "other" }, { "priority_rank", 4 } }),
                   goalRow(goalE, "측정 불가", { { "percentage", QJsonValue::Null }, { "priority_rank", 5 } }) });
        backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", projectP }, { "user_id", owner() }, { "name", "원고" },
                                                                        { "color", "#4F7CFF" }, { "goal_id", goalA } } });
        backend.insertRows("hanil", QJsonArray { QJsonObject { { "id", hanilH }, { "user_id", owner() }, { "name", "원고 쓰기" },
                                                               { "kind", "work" }, { "status", "active" }, { "project_id", projectP },
                                                               { "total_minutes", 90 } } });
        // Ninety minutes over two hours.
        backend.insertRows("hanil_minutes", QJsonArray { QJsonObject { { "user_id", owner() }, { "hanil_id", hanilH },
                                                                       { "day", "2025-03-13" }, { "hour", 10 }, { "minutes", 45 } },
                                                         QJsonObject { { "user_id", owner() }, { "hanil_id", hanilH },
                                                                       { "day", "2025-03-13" }, { "hour", 11 }, { "minutes", 45 } } });
        backend.insertRows("year_goal_texts", QJsonArray { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                                         { "user_id", owner() }, { "year", 2025 },
                                                                         { "content", "<p>천천히, 그러나 꾸준히</p>" } } });
    }

    int eventRows(const char* type) const
    {
        int n = 0;
        for (const QJsonValue& row : backend.rows("companion_events"))
            if (row["event_type"].toString() == QLatin1String(type)) ++n;
        return n;
    }

    QmlScene scene { GetParam(), { 1100, 900 } };
};

TEST_P(GoalsView, LoadingThenFailedWithARetryOfTheGoalsAlone)
{
    signIn();
    // The goals' answer waits for the test, however long the page takes to show: only then fails.
    backend.holdAnswers("/rest/v1/goals");
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    scene.settle(100);
    ASSERT_TRUE(page->showsLoading());
    EXPECT_TRUE(shows("goalsLoading"));
    EXPECT_FALSE(shows("addGoalButton"));
    scene.screenshot("goals-loading");

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/goals");
    backend.releaseHeld();
    waitShown();
    ASSERT_TRUE(page->showsFailed());
    scene.screenshot("goals-failed");
    // The first show goes on past the failed goals, one read after another, and ends with the
    // week's minutes; on a loaded machine that can be after the failure shows. Only the retry counts.
    ASSERT_TRUE(waitUntil([&] { return requestedTables().contains(QStringLiteral("hanil")); }));
    drainRequests();
    backend.clearRequests();
    QQuickItem* failed = item("goalsFailed");
    ASSERT_TRUE(failed);
    QQuickItem* retry = nullptr;
    for (QQuickItem* child : failed->findChildren<QQuickItem*>())
        if (child->property("text").toString() == QStringLiteral("다시 시도")) retry = child;
    ASSERT_TRUE(retry);
    scene.click(*retry);
    ASSERT_TRUE(waitUntil([&] { return page->showsGoalSections(); }));
    scene.settle(200);
    EXPECT_EQ(requestedTables(), QStringList { "goals" });
    expectClean();
}

TEST_P(GoalsView, SignedOut)
{
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    EXPECT_TRUE(shows("goalsSignedOut"));
    EXPECT_FALSE(shows("addGoalButton"));
    scene.screenshot("goals-signed-out");
    NotificationCenter::instance().post(Notifications::newGoal);
    scene.settle(100);
    EXPECT_TRUE(shows("goalTitleField"));
    page->cancelCreate();
    expectClean();
}

TEST_P(GoalsView, SignedInWithoutGoals)
{
    signIn();
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    EXPECT_TRUE(shows("goalsEmpty"));
    EXPECT_FALSE(shows("addGoalButton"));
    expectClean();
    scene.screenshot("goals-none");
    // The empty page offers the first goal: its button opens the create sheet.
    click("goalsEmptyAction");
    EXPECT_TRUE(page->isCreatingGoal());
    expectClean();
}

// A linked project's "×" on a card unlinks it: only the link is written, the card lets the
// project go, and the panel stays closed.
TEST_P(GoalsView, CardUnlinksAProjectWithItsCross)
{
    signIn();
    seedGrid();
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    ASSERT_TRUE(shows("unlink-" + projectP));
    backend.clearRequests();
    click("unlink-" + projectP);
    ASSERT_TRUE(waitUntil([&] { return page->viewModel()->projects().size() == 1 && !page->viewModel()->projects()[0].goalId; }));
    const auto writes = backend.requestsTo("/rest/v1/focus_projects");
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes[0].method, QByteArray("PATCH"));
    EXPECT_EQ(writes[0].json().toObject(), (QJsonObject { { "goal_id", QJsonValue() } }));
    EXPECT_EQ(page->viewModel()->toast()->message(), QStringLiteral("원고의 목표 연결을 끊었어요"));
    drainRequests();
    scene.settle(150);
    QQuickItem* cross = item("unlink-" + projectP);
    EXPECT_TRUE(!cross || !cross->isVisible());
    EXPECT_EQ(page->detail(), nullptr) << "the press on the cross also opened the card";
    scene.screenshot("goals-unlinked-undo");

    // The toast's "되돌리기" links it back to the goal it left.
    ASSERT_TRUE(shows("toastAction"));
    EXPECT_EQ(page->viewModel()->toastActionTitle(), QStringLiteral("되돌리기"));
    backend.clearRequests();
    click("toastAction");
    ASSERT_TRUE(waitUntil([&] { return page->viewModel()->projects().size() == 1 && page->viewModel()->projects()[0].goalId; }));
    const auto relinks = backend.requestsTo("/rest/v1/focus_projects");
    ASSERT_FALSE(relinks.isEmpty());
    EXPECT_TRUE(relinks[0].json().toObject().value("goal_id").isString());
    EXPECT_EQ(page->viewModel()->toast()->message(), QStringLiteral("되돌렸어요"));
    EXPECT_EQ(page->viewModel()->toastActionTitle(), QString());
    drainRequests();
    expectClean();
}

TEST_P(GoalsView, GridCreateSheetAndPanel)
{
    signIn();
    seedGrid();
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    ASSERT_TRUE(page->showsGoalSections());
    EXPECT_TRUE(shows("alignedCard"));
    EXPECT_TRUE(shows("monthLegend"));
    EXPECT_EQ(page->columnCount(), 2);
    // The percentage goal without its number shows its title and no number.
    QQuickItem* unmeasured = item("goalCard-" + goalE);
    ASSERT_TRUE(unmeasured);
    const QStringList texts = shownTexts(unmeasured);
    EXPECT_TRUE(texts.contains(QStringLiteral("측정 불가")));
    EXPECT_FALSE(texts.join(u' ').contains(u'%')) << texts.join(u'|').toStdString();
    expectClean();
    scene.screenshot("goals-grid");

    // A click on a card opens its panel; "닫기" closes it.
    QQuickItem* card = item("goalCard-" + goalC);
    ASSERT_TRUE(card);
    scene.click(*card);
    scene.settle(150);
    ASSERT_TRUE(page->detail());
    EXPECT_EQ(page->detail()->monthsMode(), QStringLiteral("dots"));
    EXPECT_TRUE(shows("goalDetailPanel"));
    scene.screenshot("goals-panel");
    click("detailClose");
    EXPECT_EQ(page->detail(), nullptr);

    // A percentage goal's panel: twelve month bars side by side across the row.
    scene.click(*item("goalCard-" + goalA));
    scene.settle(150);
    ASSERT_TRUE(page->detail());
    ASSERT_EQ(page->detail()->monthsMode(), QStringLiteral("bars"));
    QQuickItem* bars = item("monthBars");
    ASSERT_TRUE(bars && bars->isVisible());
    QList<QQuickItem*> months;
    for (QQuickItem* child : bars->childItems())
        if (child->isVisible() && child->width() > 0) months << child;
    ASSERT_EQ(months.size(), 12);
    EXPECT_GT(months.first()->height(), 46);
    for (qsizetype i = 1; i < months.size(); ++i) {
        EXPECT_NEAR(months[i]->width(), months.first()->width(), 1.0);
        EXPECT_GT(months[i]->x(), months[i - 1]->x() + months[i - 1]->width());
    }
    EXPECT_NEAR(months.last()->x() + months.last()->width(), bars->width(), 0.5);
    scene.screenshot("goals-panel-bars");
    click("detailClose");

    // The capsule opens the sheet; a title and "추가" send one insert and close it.
    click("addGoalButton");
    ASSERT_TRUE(page->isCreatingGoal());
    QQuickItem* title = item("goalTitleField");
    ASSERT_TRUE(title);
    title->forceActiveFocus();
    for (const QChar c : QStringLiteral("새 목표"))
        sendKey(scene.window(), 0, QString(c));
    scene.settle(50);
    EXPECT_EQ(page->draft()->title(), QStringLiteral("새 목표"));
    scene.screenshot("goals-create-sheet");
    backend.clearRequests();
    click("goalCreateSave");
    ASSERT_TRUE(waitUntil([&] { return !page->isCreatingGoal(); }));
    int posts = 0;
    for (const FakeRequest& r : backend.requestsTo("/rest/v1/goals"))
        if (r.method == "POST") ++posts;
    EXPECT_EQ(posts, 1);
    scene.settle(150);
    QQuickItem* field = item("goalTitleField");
    EXPECT_TRUE(!field || !field->isVisible());

    // Opened again, the sheet has the keyboard in its title: Escape closes it, as "취소" does,
    // but not while a syllable is still composing there.
    click("addGoalButton");
    ASSERT_TRUE(page->isCreatingGoal());
    scene.settle(150);
    title = item("goalTitleField");
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->hasActiveFocus());
    sendInputMethod(scene.window(), QString(), QStringLiteral("책"));
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_TRUE(page->isCreatingGoal()) << "Escape closed the sheet while a syllable composed";
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !page->isCreatingGoal(); }));
    expectClean();
}

// At the default window size the page fits with its panel and sheets open; the year's line
// wraps whole, a long title takes three lines on its card and all of them in the panel.
// Without a phone beside the backend a goal is edited and deleted from its panel, with the
// create sheet and a question; with one, the panel offers neither.
TEST_P(GoalsView, WithoutAPhoneThePanelEditsAndDeletesTheGoal)
{
    signIn();
    addGoals({ goalRow(goalA, "책 쓰기기", { { "target_value", 12 }, { "target_unit", "권" } }) });
    backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", projectP }, { "user_id", owner() }, { "name", "원고" },
                                                                    { "color", "#4F7CFF" }, { "goal_id", goalA } } });
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    scene.click(*item("goalCard-" + goalA));
    scene.settle(150);
    ASSERT_TRUE(page->detail());
    EXPECT_FALSE(shows("goalEditRow"));
    page->openEdit(goalA);
    page->requestDelete(goalA);
    EXPECT_FALSE(page->isCreatingGoal());
    EXPECT_EQ(page->deleteRequestTitle(), QString());

    page->setHasPhone(false);
    scene.settle(100);
    ASSERT_TRUE(shows("goalEditRow"));
    click("goalEditButton");
    ASSERT_TRUE(page->isCreatingGoal());
    ASSERT_TRUE(page->draft());
    EXPECT_TRUE(page->draft()->isEditing());
    EXPECT_EQ(page->draft()->title(), QStringLiteral("책 쓰기기"));
    EXPECT_EQ(page->draft()->targetText(), QStringLiteral("12"));
    EXPECT_EQ(page->draft()->unit(), QStringLiteral("권"));
    EXPECT_FALSE(shows("goalProjectPicker"));
    EXPECT_FALSE(shows("goalPhoneNote"));
    scene.screenshot("goals-edit-sheet");
    page->draft()->setTitle(QStringLiteral("책 쓰기"));
    backend.clearRequests();
    click("goalCreateSave");
    ASSERT_TRUE(waitUntil([&] { return !page->isCreatingGoal(); }));
    const auto patches = backend.requestsTo("/rest/v1/goals");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].method, "PATCH");
    EXPECT_EQ(patches[0].json().toObject(),
              (QJsonObject { { "title", "책 쓰기" }, { "target_value", 12 }, { "target_unit", "권" } }));
    EXPECT_EQ(backend.rows("goals")[0].toObject().value("title").toString(), QStringLiteral("책 쓰기"));
    EXPECT_EQ(page->detail()->title(), QStringLiteral("책 쓰기"));
    EXPECT_EQ(page->viewModel()->toast()->message(), QStringLiteral("저장했어요"));

    const auto dialogButton = [&](const char* button) -> QQuickItem* {
        auto* popup = view->findChild<QObject*>(QStringLiteral("goalDeleteDialog"));
        auto* footer = popup ? popup->property("footer").value<QQuickItem*>() : nullptr;
        return footer ? findItem(footer, QString::fromLatin1(button)) : nullptr;
    };
    click("goalDeleteButton");
    EXPECT_EQ(page->deleteRequestTitle(), QStringLiteral("책 쓰기"));
    auto* dialog = view->findChild<QObject*>(QStringLiteral("goalDeleteDialog"));
    ASSERT_TRUE(dialog && dialog->property("visible").toBool());
    scene.settle(200);
    scene.screenshot("goals-delete-question");
    ASSERT_TRUE(dialogButton("cancelButton"));
    scene.click(*dialogButton("cancelButton"));
    scene.settle(300);
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(page->deleteRequestTitle(), QString());
    EXPECT_EQ(backend.rows("goals")[0].toObject().value("status").toString(), QStringLiteral("active"));
    click("goalDeleteButton");
    scene.settle(200);
    ASSERT_TRUE(dialogButton("confirmButton"));
    scene.click(*dialogButton("confirmButton"));
    const auto archived = [&] { return backend.rows("goals")[0].toObject().value("status").toString() == u"archived"; };
    ASSERT_TRUE(waitUntil([&] { return archived() && page->viewModel()->toast()->message() == u"목표를 지웠어요"; }))
        << page->viewModel()->toast()->message().toStdString();
    // Its project no longer points at it.
    ASSERT_TRUE(waitUntil([&] { return backend.rows("focus_projects")[0].toObject().value("goal_id").isNull(); }));
    drainRequests();
    scene.settle(150);
    EXPECT_EQ(page->detail(), nullptr);
    EXPECT_TRUE(page->showsNoGoals());
    expectClean();
}

TEST_P(GoalsView, DefaultWindow_PagePanelAndSheetsFit)
{
    signIn();
    seedGrid();
    QString longTitle;
    for (int i = 0; i < 40; ++i)
        longTitle += QStringLiteral("아주 긴 목표 제목 ");
    longTitle = longTitle.trimmed();
    const QString longGoal = QStringLiteral("0B8E5C1E-3F7A-4C2B-9D11-2A6F0E4B7C06");
    addGoals({ goalRow(longGoal, longTitle, { { "priority_rank", 0 } }) });
    QJsonArray years = backend.rows("year_goal_texts");
    QJsonObject year = years[0].toObject();
    year["content"] = QStringLiteral("<p>올해는 천천히, 그러나 꾸준히. 매일 조금씩 쓰고, 일주일에 세 번 달리고, 한 달에 한 번은 "
                                     "지난 달을 돌아보며 다음 달을 계획해요. 몸과 마음을 함께 돌보는 한 해로 만들어요. 새로 배우는 "
                                     "것 하나, 끝까지 마치는 것 하나, 사람들과 나누는 것 하나를 해마다 남기고, 연말에는 "
                                     "그 셋을 한 장에 적어 둘 거예요. 바쁜 달에도 한 줄이라도 남기고, 쉬는 날은 마음 놓고 "
                                     "쉬어요. 그렇게 열두 달을 지나면 올해의 나를 조금 더 좋아하게 될 거예요.</p>");
    backend.clearRows("year_goal_texts");
    backend.insertRows("year_goal_texts", QJsonArray { year });
    QQuickItem* view = showAtDefaultSize();
    ASSERT_TRUE(view);
    waitShown();
    ASSERT_TRUE(page->showsGoalSections());
    QQuickItem* yearText = item("yearText");
    ASSERT_TRUE(yearText && yearText->isVisible());
    EXPECT_GT(yearText->property("lineCount").toInt(), 2);
    EXPECT_FALSE(yearText->property("truncated").toBool());
    QQuickItem* card = item("goalCard-" + longGoal);
    ASSERT_TRUE(card);
    QQuickItem* cardTitle = findItem(card, "goalCardTitle");
    ASSERT_TRUE(cardTitle);
    EXPECT_EQ(cardTitle->property("lineCount").toInt(), 3);
    EXPECT_TRUE(cardTitle->property("truncated").toBool());
    expectFits("goals-default-grid");

    scene.click(*card);
    scene.settle(200);
    ASSERT_TRUE(page->detail());
    QQuickItem* panelTitle = visibleItemWithText(item("goalDetailPanel"), longTitle);
    ASSERT_TRUE(panelTitle);
    EXPECT_GT(panelTitle->property("lineCount").toInt(), 3);
    EXPECT_FALSE(panelTitle->property("truncated").toBool());
    expectFits("goals-default-panel");
    click("detailClose");

    click("addGoalButton");
    ASSERT_TRUE(page->isCreatingGoal());
    EXPECT_EQ(item("goalCreateSave")->property("text").toString(), QStringLiteral("추가"));
    EXPECT_EQ(item("goalCreateCancel")->property("text").toString(), QStringLiteral("취소"));
    expectFits("goals-default-create-sheet");
    page->cancelCreate();
    scene.settle(200);

    QQuickItem* confirm = findItem(item("goalCard-" + goalA), "confirmDeadlineButton");
    ASSERT_TRUE(confirm);
    scene.click(*confirm);
    ASSERT_TRUE(waitUntil([&] { return page->showsDeadlineSheet(); }));
    expectFits("goals-default-deadline-sheet");
    click("deadlineChange");
    expectFits("goals-default-deadline-picker");
    page->cancelDeadline();
    drainRequests();
    scene.settle(150);
    expectClean();
}

// The toast of an unlink, with the panel open beside a narrow list, sits above the add button.
TEST_P(GoalsView, UnlinkToastStaysClearOfTheAddButton)
{
    signIn();
    seedGrid();
    QQuickItem* view = showAtDefaultSize();
    ASSERT_TRUE(view);
    waitShown();
    scene.click(*item("goalCard-" + goalC));
    scene.settle(200);
    ASSERT_TRUE(page->detail());
    click("unlink-" + projectP);
    ASSERT_TRUE(waitUntil([&] { return page->viewModel()->toast()->isShown(); }));
    drainRequests();
    scene.settle(400);
    QQuickItem* message = visibleItemWithText(view, QStringLiteral("원고의 목표 연결을 끊었어요"));
    ASSERT_TRUE(message);
    QQuickItem* add = item("addGoalButton");
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_LE(sceneRect(*message).bottom(), sceneRect(*add).top());
    expectFits("goals-default-unlink-toast");
    expectClean();
}

TEST_P(GoalsView, DeadlineSheetAnswersAndEscape)
{
    signIn();
    seedGrid();
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();

    // "마감 확인하기" → "맞아요": one write, one accepted row.
    QQuickItem* cardA = item("goalCard-" + goalA);
    ASSERT_TRUE(cardA);
    QQuickItem* confirm = findItem(cardA, "confirmDeadlineButton");
    ASSERT_TRUE(confirm);
    scene.click(*confirm);
    ASSERT_TRUE(waitUntil([&] { return page->showsDeadlineSheet(); }));
    scene.settle(200);
    EXPECT_EQ(item("deadlineQuestion")->property("text").toString(), QStringLiteral("이 목표 마감이 6월 30일 맞나요?"));
    scene.screenshot("goals-deadline-sheet");
    backend.clearRequests();
    click("deadlineSame");
    ASSERT_TRUE(waitUntil([&] { return eventRows("accepted") == 1; }));
    int patches = 0;
    for (const FakeRequest& r : backend.requestsTo("/rest/v1/goals"))
        if (r.method == "PATCH") ++patches;
    EXPECT_EQ(patches, 1);
    EXPECT_FALSE(page->showsDeadlineSheet());

    // Another goal, the picker shown, then Escape: one dismissed row, the sheet closed by the model.
    drainRequests();
    scene.settle(100);
    QQuickItem* cardC = item("goalCard-" + goalC);
    QQuickItem* confirmC = cardC ? findItem(cardC, "confirmDeadlineButton") : nullptr;
    ASSERT_TRUE(confirmC);
    scene.click(*confirmC);
    ASSERT_TRUE(waitUntil([&] { return page->showsDeadlineSheet(); }));
    scene.settle(200);
    click("deadlineChange");
    EXPECT_TRUE(shows("deadlinePicker"));
    scene.screenshot("goals-deadline-picker");
    sendKey(scene.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return eventRows("dismissed") == 1; }));
    EXPECT_FALSE(page->showsDeadlineSheet());
    scene.settle(150);
    expectClean();
}

TEST_P(GoalsView, SessionNoticeOpensSettingsOnce)
{
    signIn();
    addGoals({ goalRow(goalA, "책") });
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    // The sign-in is refused from now on.
    backend.expireAccessTokens();
    backend.revokeSessions(userId);
    runSync(page->viewModel()->loadGoals());
    scene.settle(150);
    ASSERT_FALSE(page->viewModel()->sessionNotice().value_or(QString()).isEmpty());
    EXPECT_TRUE(shows("sessionNotice"));
    scene.screenshot("goals-session-notice");

    int opened = 0;
    QObject observer;
    NotificationCenter::instance().observe(Notifications::openSettings, &observer, [&](const QVariant&) { ++opened; });
    click("openSettingsButton");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(page->viewModel()->sessionNotice());
    expectClean();
}

// Scrolled to its end in a short window, the list's last card lies clear above the add button.
TEST_P(GoalsView, LastCardScrollsClearOfTheAddButton)
{
    signIn();
    seedGrid();
    scene.window().resize(1100, 520);
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitShown();
    ASSERT_TRUE(page->showsGoalSections());
    QQuickItem* list = item("goalsList");
    ASSERT_TRUE(list);
    QQuickItem* add = item("addGoalButton");
    ASSERT_TRUE(add && add->isVisible());
    const auto lastBottom = [&] {
        qreal bottom = 0;
        for (const QString& id : { goalA, goalB, goalC, goalD, goalE })
            if (QQuickItem* card = item("goalCard-" + id); card && card->isVisible())
                bottom = std::max(bottom, card->mapRectToScene(card->boundingRect()).bottom());
        return bottom;
    };
    // Asked again while the list still lays out (the shorter window, cards made as they come into
    // view): its end moves until then.
    const bool clear = waitUntil([&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        return lastBottom() > 0 && lastBottom() <= add->mapRectToScene(add->boundingRect()).top();
    });
    EXPECT_TRUE(clear) << "last card's bottom " << lastBottom() << ", add button's top "
                       << add->mapRectToScene(add->boundingRect()).top();
    scene.screenshot("goals-list-end");
    expectClean();
}

INSTANTIATE_TEST_SUITE_P(Appearances, GoalsView, ::testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto& info) { return info.param == Appearance::Light ? "Light" : "Dark"; });
