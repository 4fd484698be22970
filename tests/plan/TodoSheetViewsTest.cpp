#include "TodoBackendTest.h"
#include "InputMethodKeys.h"
#include "PlanFakes.h"
#include "QmlScene.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "plan/TodoAddViewModel.h"
#include "plan/TodoCompletedListModel.h"
#include "plan/TodoEditViewModel.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QTimeZone korea(9 * 3600);

QDateTime sheetKst(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), korea).toUTC();
}

void pressKey(QmlScene& scene, int code, const QString& text = {})
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, Qt::NoModifier, text);
        QGuiApplication::sendEvent(&scene.window(), &event);
    }
}

void type(QmlScene& scene, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&scene.window(), &press);
}

// The sheets and the archive through their QML, against the real to-do repository on the fake
// backend, at 10:00 on 15 March 2026 in Korea.
class SheetViews : public TodoBackendTest {
protected:
    void SetUp() override
    {
        TodoBackendTest::SetUp();
        clock.set(sheetKst(2026, 3, 15, 10, 0));
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
    }

    std::unique_ptr<TodoAddViewModel> addModel(const QString& prefill = {})
    {
        TodoAddViewModel::Actions actions;
        actions.onCreated = [this](const Todo&) { ++createdCount; };
        return std::make_unique<TodoAddViewModel>(NewTodoDraft::starting(prefill, clock.now()), *repository,
                                                  QStringList{"집", "회사"}, clock.now(), std::move(actions));
    }

    QUuid seed(QJsonObject extra) { return TodoBackendTest::seed(QStringLiteral("보고서 쓰기"), std::move(extra)); }

    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> repository;
    int createdCount = 0;
};

} // namespace

TEST_F(SheetViews, AddSheet_EnterSendsExactlyTheDraft)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        backend.clearRequests();
        auto model = addModel();
        QmlScene scene(appearance, {420, 760});
        QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                       {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        QQuickItem* title = findItem(sheet, "titleField");
        ASSERT_TRUE(title->hasActiveFocus()); // the caret starts in the title
        type(scene, QStringLiteral("치과 예약"));
        EXPECT_EQ(model->title(), QStringLiteral("치과 예약"));
        scene.click(*findItem(sheet, "disclosureHeader"));
        scene.settle();
        scene.click(*findItem(sheet, "dueToggle"));
        scene.settle();
        scene.click(*findItem(sheet, "reminderToggle"));
        scene.click(*findItem(sheet, "segment-긴급"));
        scene.settle();
        EXPECT_EQ(findItem(sheet, "ringLine")->property("text").toString(),
                  QStringLiteral("3월 15일 오후 11:29에 울려요 · 알림은 폰으로 가요."));
        scene.screenshot(QStringLiteral("TodoAddSheet"));

        title->forceActiveFocus();
        pressKey(scene, Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(waitUntil([&] { return !model->isSaving() && writes().size() == 1; }));
        const QJsonObject body = bodyBesideNewId(writes()[0]);
        EXPECT_EQ(body, (QJsonObject{{"user_id", userId.toString(QUuid::WithoutBraces).toUpper()},
                                     {"title", "치과 예약"},
                                     {"status", "active"},
                                     {"due_date", "2026-03-15T14:59:00.000Z"},
                                     {"urgency", "urgent"},
                                     {"reminder_offset", "30m"},
                                     {"reminder_source", "server"}}));
        EXPECT_EQ(createdCount, appearance == Appearance::Light ? 1 : 2);
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// Korean through an input method: Escape while a syllable composes drops the syllable, not the
// sheet; Return while one composes saves once it is committed, with it.
TEST_F(SheetViews, AddSheet_ComposingSyllableIsNeitherLostByReturnNorClosedByEscape)
{
    auto model = addModel();
    QmlScene scene(Appearance::Light, {420, 760});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                   {{"model", QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle();
    ASSERT_TRUE(findItem(sheet, "titleField")->hasActiveFocus());
    QQuickWindow& window = scene.window();

    sendInputMethod(window, QString(), QStringLiteral("회"));
    sendInputMethod(window, QStringLiteral("회"), QStringLiteral("의"));
    corvel::test::pressKey(window, Qt::Key_Escape);
    scene.settle();
    EXPECT_FALSE(model->isConfirmingDiscard()) << "Escape reached the sheet while a syllable composed";
    EXPECT_EQ(model->title(), QStringLiteral("회"));

    sendInputMethod(window, QString(), QStringLiteral("의"));
    corvel::test::pressKey(window, Qt::Key_Return);
    scene.settle();
    EXPECT_TRUE(writes().isEmpty()) << "saved without the composing syllable";
    sendInputMethod(window, QStringLiteral("의"), QString());
    ASSERT_TRUE(waitUntil([&] { return !model->isSaving() && writes().size() == 1; }));
    EXPECT_EQ(bodyBesideNewId(writes()[0]).value("title").toString(), QStringLiteral("회의"));
    EXPECT_EQ(createdCount, 1);
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// A click on the sheet's main button while the title's last syllable composes sends the title
// with it, and the memo's the same: the add sheet's "추가", the edit sheet's and the inspector's
// "저장".
TEST_F(SheetViews, Sheets_AClickOnTheMainButtonWhileComposingKeepsTheSyllable)
{
    // The add sheet: 회 typed, 의 composing.
    {
        auto model = addModel();
        QmlScene scene(Appearance::Light, {420, 760});
        QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                       {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        ASSERT_TRUE(findItem(sheet, "titleField")->hasActiveFocus());
        sendInputMethod(scene.window(), QString(), QStringLiteral("회"));
        sendInputMethod(scene.window(), QStringLiteral("회"), QStringLiteral("의"));
        scene.click(*findItem(sheet, "addButton"));
        ASSERT_TRUE(waitUntil([&] { return !model->isSaving() && writes().size() == 1; }));
        EXPECT_EQ(bodyBesideNewId(writes()[0]).value("title").toString(), QStringLiteral("회의"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }

    // The edit sheet and the inspector: the title, then the memo, replaced by 회의, 의 composing.
    for (const bool inspector : {false, true}) {
        for (const auto& [field, key] : {std::pair{"titleField", "title"}, std::pair{"memoField", "memo"}}) {
            backend.clearRequests();
            const QUuid id = seed({});
            TodoEditViewModel model(id, *repository, {"집"}, nullptr, clock.now(), {});
            QmlScene scene(Appearance::Light, {inspector ? 340 : 420, 720});
            QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoEditSheet.qml"),
                                           {{"model", QVariant::fromValue(&model)}, {"isInspector", inspector}}, true);
            ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
            ASSERT_TRUE(waitUntil([&] { return model.state().isLoaded(); }));
            scene.settle();
            QQuickItem* edited = findItem(sheet, field);
            edited->forceActiveFocus();
            QMetaObject::invokeMethod(edited, "selectAll");
            sendInputMethod(scene.window(), QString(), QStringLiteral("회"));
            sendInputMethod(scene.window(), QStringLiteral("회"), QStringLiteral("의"));
            scene.click(*findItem(sheet, "saveButton"));
            ASSERT_TRUE(waitUntil([&] { return !model.isSaving() && writes().size() == 1; })) << field << inspector;
            const QJsonObject body = writes()[0].json().toObject();
            EXPECT_EQ(body.keys(), QStringList{QString::fromLatin1(key)}) << field << inspector;
            EXPECT_EQ(body.value(key).toString(), QStringLiteral("회의")) << field << inspector;
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
    }
}

// The sheet asks for a title first: one field and 취소/추가 in view, every other group behind
// one disclosure line, which opens on its own when the draft already holds one of them.
TEST_F(SheetViews, AddSheet_AsksForATitleFirst)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        auto model = addModel();
        QmlScene scene(appearance, {420, 760});
        QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                       {{"model", QVariant::fromValue(model.get())}}, true);
        ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        const auto shown = [&](const char* name) {
            QQuickItem* item = findItem(sheet, QString::fromLatin1(name));
            return item && item->isVisible();
        };
        EXPECT_TRUE(shown("titleField"));
        EXPECT_TRUE(shown("addButton"));
        EXPECT_TRUE(shown("closeButton"));
        EXPECT_TRUE(shown("detailsDisclosure"));
        for (const char* hidden : {"statusControl", "memoField", "dueToggle", "urgencyControl", "flameButton", "categoryMenu"})
            EXPECT_FALSE(shown(hidden)) << hidden;
        EXPECT_EQ(findItem(sheet, "closeButton")->property("text").toString(), QStringLiteral("취소"));
        EXPECT_EQ(findItem(sheet, "addButton")->property("text").toString(), QStringLiteral("추가"));
        // Short enough to sit in the middle of the window with room around it.
        EXPECT_LT(sheet->implicitHeight(), 260);
        scene.screenshot(QStringLiteral("TodoAddSheet-title-first"));

        scene.click(*findItem(sheet, "disclosureHeader"));
        scene.settle();
        for (const char* name : {"statusControl", "memoField", "dueToggle", "urgencyControl", "flameButton", "categoryMenu"})
            EXPECT_TRUE(shown(name)) << name;
        scene.screenshot(QStringLiteral("TodoAddSheet-details"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }

    auto dated = addModel();
    dated->setHasDueDate(true);
    QmlScene scene(Appearance::Light, {420, 760});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"), {{"model", QVariant::fromValue(dated.get())}}, true);
    ASSERT_NE(sheet, nullptr);
    scene.settle();
    EXPECT_TRUE(findItem(sheet, "dueToggle")->isVisible());
}

// A paragraph pasted into a title lands as one line, its breaks and the blanks around them one
// space each, and is sent so; the field keeps following the model afterwards.
TEST_F(SheetViews, TitleFields_PastedLinesBecomeOneLine)
{
    auto model = addModel();
    QmlScene scene(Appearance::Light, {420, 760});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"), {{"model", QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle();
    QQuickItem* title = findItem(sheet, "titleField");
    ASSERT_TRUE(title->hasActiveFocus());
    QMetaObject::invokeMethod(title, "insert", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("치과 예약\n\n  보험증 챙기기 ")));
    scene.settle();
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("치과 예약 보험증 챙기기 "));
    EXPECT_EQ(model->title(), QStringLiteral("치과 예약 보험증 챙기기 "));
    model->setTitle(QStringLiteral("치과"));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("치과")); // still bound
    model->setTitle(QStringLiteral("치과 예약\r\n보험증"));
    pressKey(scene, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(waitUntil([&] { return !model->isSaving() && writes().size() == 1; }));
    EXPECT_EQ(bodyBesideNewId(writes()[0]).value("title").toString(), QStringLiteral("치과 예약 보험증"));

    // The one-line field of the kit does the same.
    QmlScene field(Appearance::Light, {300, 60});
    QQuickItem* line = field.loadText(R"(
        import QtQuick
        import CorvelFocus
        CorvelTextField { property string model: "처음"; text: model; onTextEdited: model = text }
    )");
    ASSERT_NE(line, nullptr) << joined(field.warnings()).toStdString();
    QMetaObject::invokeMethod(line, "insert", Q_ARG(int, 2), Q_ARG(QString, QStringLiteral("\n둘째 줄\n")));
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("처음 둘째 줄"));
    EXPECT_EQ(line->property("model").toString(), QStringLiteral("처음 둘째 줄"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    EXPECT_TRUE(field.warnings().isEmpty()) << joined(field.warnings()).toStdString();
}

TEST_F(SheetViews, AddSheet_EscapeWithAPrefillAsksFirst)
{
    auto model = addModel(QStringLiteral("우유 사기"));
    QmlScene scene(Appearance::Light, {420, 760});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                   {{"model", QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle();
    EXPECT_EQ(findItem(sheet, "titleField")->property("text").toString(), QStringLiteral("우유 사기"));
    pressKey(scene, Qt::Key_Escape);
    scene.settle();
    EXPECT_TRUE(model->isConfirmingDiscard());
    QObject* dialog = sheet->findChild<QObject*>("discardDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    // The question has no message: no band is left between its title and its buttons.
    auto* header = dialog->property("header").value<QQuickItem*>();
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    ASSERT_TRUE(header && footer);
    EXPECT_LE(footer->mapToScene({0, 0}).y() - header->mapToScene({0, header->height()}).y(), 0.5);
    scene.screenshot(QStringLiteral("TodoAddSheet-discard"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(SheetViews, AddSheet_DayPickedUnderForeignZoneIsThatKoreanDay)
{
    ScopedTimeZone zone("America/Los_Angeles");
    auto model = addModel(QStringLiteral("서류 내기"));
    QmlScene scene(Appearance::Light, {420, 760});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoAddSheet.qml"),
                                   {{"model", QVariant::fromValue(model.get())}}, true);
    ASSERT_NE(sheet, nullptr);
    scene.click(*findItem(sheet, "disclosureHeader"));
    scene.settle();
    scene.click(*findItem(sheet, "dueToggle"));
    scene.settle();
    scene.click(*findItem(findItem(sheet, "dayPicker"), "dayPickerField"));
    scene.settle();
    QQuickItem* cell = findItem(scene.window().contentItem(), "day-2026-3-18");
    ASSERT_NE(cell, nullptr);
    scene.click(*cell);
    scene.settle();
    EXPECT_EQ(model->draft().effectiveDueDate(), sheetKst(2026, 3, 18, 23, 59));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

TEST_F(SheetViews, EditSheet_ChangedMemoSavesOnlyTheMemo)
{
    for (const bool inspector : {false, true}) {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            backend.clearRequests();
            const QUuid id = seed({{"memo", "자료"}, {"due_date", "2026-03-20T05:00:00.000Z"}, {"reminder_offset", "1d"}});
            int saves = 0;
            TodoEditViewModel::Actions actions;
            actions.onSaved = [&](const Todo&) { ++saves; };
            TodoEditViewModel model(id, *repository, {"집"}, nullptr, clock.now(), std::move(actions));
            QmlScene scene(appearance, {inspector ? 340 : 420, 720});
            QQuickItem* sheet = scene.load(
                QStringLiteral("plan/TodoEditSheet.qml"),
                {{"model", QVariant::fromValue(&model)},
                 {"isInspector", inspector},
                 {"focusControl", QVariantMap{{"isOn", true}, {"order", 3}}}},
                true);
            ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
            ASSERT_TRUE(waitUntil([&] { return model.state().isLoaded(); }));
            scene.settle();
            QQuickItem* memo = findItem(sheet, "memoField");
            ASSERT_NE(memo, nullptr);
            memo->forceActiveFocus();
            memo->setProperty("cursorPosition", 2);
            type(scene, QStringLiteral(" 모으기"));
            EXPECT_EQ(model.memo(), QStringLiteral("자료 모으기"));
            scene.screenshot(inspector ? QStringLiteral("TodoEditSheet-inspector") : QStringLiteral("TodoEditSheet"));
            scene.click(*findItem(sheet, "saveButton"));
            ASSERT_TRUE(waitUntil([&] { return saves == 1; }));
            ASSERT_EQ(writes().size(), 1);
            EXPECT_EQ(writes()[0].method, "PATCH");
            EXPECT_EQ(writes()[0].json().toObject(), (QJsonObject{{"memo", "자료 모으기"}}));
            EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
        }
    }
}

TEST_F(SheetViews, EditSheet_LoadingAndMissingStates)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        int refreshes = 0;
        int closes = 0;
        TodoEditViewModel::Actions actions;
        actions.onRefreshList = [&] { ++refreshes; };
        actions.onClose = [&] { ++closes; };
        TodoEditViewModel model(QUuid::createUuid(), *repository, {}, nullptr, clock.now(), std::move(actions));
        backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
        QmlScene scene(appearance, {420, 360});
        QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoEditSheet.qml"),
                                       {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
        EXPECT_TRUE(model.state().isLoading());
        EXPECT_TRUE(findItem(sheet, "loadingBody")->isVisible());
        scene.settle();
        scene.screenshot(QStringLiteral("TodoEditSheet-loading"));
        ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
        backend.releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return model.state().isFailed(); }));
        scene.settle();
        EXPECT_FALSE(findItem(sheet, "form")->isVisible());
        EXPECT_TRUE(model.isMissingOnServer());
        scene.screenshot(QStringLiteral("TodoEditSheet-missing"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }
}

// The loading placeholder's bars at the heights they are given, not the bar's own default.
TEST_F(SheetViews, EditSheet_LoadingPlaceholderIsFourBarsOf34)
{
    TodoEditViewModel model(QUuid::createUuid(), *repository, {}, nullptr, clock.now(), {});
    backend.holdAnswers(QStringLiteral("/rest/v1/todos"));
    QmlScene scene(Appearance::Light, {420, 360});
    QQuickItem* sheet = scene.load(QStringLiteral("plan/TodoEditSheet.qml"), {{"model", QVariant::fromValue(&model)}}, true);
    ASSERT_NE(sheet, nullptr) << joined(scene.warnings()).toStdString();
    scene.settle();
    QList<qreal> heights;
    for (QQuickItem* child : findItem(sheet, "loadingBody")->childItems())
        if (QByteArray(child->metaObject()->className()).startsWith("SkeletonBar")) heights << child->height();
    EXPECT_EQ(heights, (QList<qreal>{34, 34, 34, 34}));
    ASSERT_TRUE(waitUntil([&] { return backend.heldCount() == 1; }));
    backend.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return model.state().isFailed(); }));
    EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
}

// Korean days whatever the machine's zone says.
TEST(TodoCompletedRows, GroupsAndSearchTable)
{
    ScopedTimeZone zone("America/Los_Angeles");
    const QDateTime now = sheetKst(2026, 3, 15, 10, 0);
    auto done = [](const char* title, QDateTime changed, std::optional<QString> category = std::nullopt) {
        Todo t = makeTodo(QString::fromUtf8(title));
        t.isCompleted = true;
        t.updatedAt = changed;
        t.category = category;
        t.memo = QStringLiteral("메모 단어");
        return t;
    };
    const QList<Todo> completed{
        done("Early Bird", sheetKst(2026, 3, 15, 0, 30)),
        done("미래", sheetKst(2026, 3, 16, 9, 0)),
        done("그제 밤", sheetKst(2026, 3, 13, 23, 59), QStringLiteral("회사 일")),
        done("어제 것", sheetKst(2026, 3, 14, 8, 5)),
    };
    const auto rows = TodoCompletedListModel::makeRows(completed, {}, {}, now);
    QStringList titles, days, times;
    for (const auto& r : rows) {
        titles << r.title;
        days << r.day;
        times << r.time;
    }
    EXPECT_EQ(titles, (QStringList{"미래", "Early Bird", "어제 것", "그제 밤"}));
    EXPECT_EQ(days, (QStringList{"2026-03-15", "2026-03-15", "2026-03-14", "2026-03-13"}));
    EXPECT_EQ(times, (QStringList{"09:00", "00:30", "08:05", "23:59"}));

    PlanHarness h;
    auto plan = h.makeModel();
    runSync(plan->tick(now));
    TodoCompletedListModel model(*plan);
    EXPECT_EQ(model.dayLabel("2026-03-15"), QStringLiteral("오늘"));
    EXPECT_EQ(model.dayLabel("2026-03-14"), QStringLiteral("어제"));
    EXPECT_EQ(model.dayLabel("2026-03-13"), QStringLiteral("3월 13일 금요일"));

    struct Search {
        const char* query;
        QStringList titles;
    };
    for (const Search& s : {Search{"EARLY", {"Early Bird"}}, Search{"회사", {"그제 밤"}}, Search{"단어", {}},
                            Search{" ", {"Early Bird", "어제 것", "그제 밤"}}}) {
        QStringList found;
        for (const auto& r : TodoCompletedListModel::makeRows(completed, QString::fromUtf8(s.query), {}, now))
            found << r.title;
        EXPECT_EQ(found, s.titles) << s.query;
    }
}

TEST_F(SheetViews, CompletedView_UntickSendsTheRowBack)
{
    seed({{"is_completed", true}, {"updated_at", "2026-03-15T00:30:00.000Z"}, {"category", "회사"}});
    seed({{"title", "어제 끝낸 일"}, {"is_completed", true}, {"updated_at", "2026-03-14T00:30:00.000Z"}});
    PlanHarness h;
    h.clock.set(clock.now());
    PlanViewModel::Dependencies d{*repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
    d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    PlanViewModel plan(std::move(d));
    runSync(plan.load());
    TodoCompletedListModel model(plan);
    ASSERT_EQ(model.rowCount(), 2);

    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        QmlScene scene(appearance, {640, 360});
        QQuickItem* view = scene.load(QStringLiteral("plan/TodoCompletedView.qml"),
                                      {{"model", QVariant::fromValue(&model)}}, true);
        ASSERT_NE(view, nullptr) << joined(scene.warnings()).toStdString();
        scene.settle();
        scene.screenshot(QStringLiteral("TodoCompletedView"));
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }

    QmlScene scene(Appearance::Light, {640, 360});
    QQuickItem* view = scene.load(QStringLiteral("plan/TodoCompletedView.qml"),
                                  {{"model", QVariant::fromValue(&model)}}, true);
    scene.settle();
    QQuickItem* row = findItem(view, "completed-보고서 쓰기");
    ASSERT_NE(row, nullptr);
    scene.click(*findItem(row, "untick"));
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 1 && plan.inFlight().isEmpty(); }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].json().toObject(), (QJsonObject{{"is_completed", false}}));
    EXPECT_EQ(model.totalCount(), 1);
}
