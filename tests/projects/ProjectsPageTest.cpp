#include "BackendTest.h"
#include "BoardFixtures.h"
#include "FitsWindow.h"
#include "Latch.h"
#include "LookChecks.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "RunSync.h"
#include "ScopedTimeZone.h"

#include "core/NotificationCenter.h"
#include "core/UuidText.h"
#include "goals/data/GoalsRepository.h"
#include "hanil/SupabaseHanilRepository.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/ProjectDetailModel.h"
#include "projects/review/ProjectReviewPresenter.h"
#include "projects/ProjectEditorDraft.h"
#include "projects/ProjectGoalTitles.h"
#include "projects/ProjectsPageModel.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "projects/SupabaseProjectBoardRepository.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLocale>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvel;
using namespace corvel::test;

namespace {

// Goals as a list in memory; each read notes how many board reads came before it.
class ListedGoals final : public GoalsRepository {
public:
    explicit ListedGoals(const FakeBackend& backend) : m_backend(backend) {}

    QCoro::Task<QList<Goal>> listActiveGoals() override
    {
        readsBefore << boardReads(m_backend);
        if (held)
            co_await qCoro(&gate, &Latch::opened);
        if (failing)
            throw std::runtime_error("goals unreachable");
        QList<Goal> copy = goals;
        co_return copy;
    }
    QCoro::Task<Goal> confirmDeadline(QUuid, std::optional<QDateTime>) override { throw std::logic_error("unused"); }
    QCoro::Task<QHash<QUuid, int>> openTodoLinks() override { throw std::logic_error("unused"); }
    QCoro::Task<Goal> createGoal(QString, std::optional<qint64>, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<Goal> updateGoal(QUuid, QString, std::optional<qint64>, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<void> archiveGoal(QUuid) override { throw std::logic_error("unused"); }

    static int boardReads(const FakeBackend& backend)
    {
        int count = 0;
        for (const FakeRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"))) {
            // A create's read-back of its own id (after a 5xx) is not a read of the board.
            if (request.method == "GET" && !request.hasQuery(QStringLiteral("id")))
                ++count;
        }
        return count;
    }

    QList<Goal> goals;
    bool failing = false;
    // Reads wait until the gate opens: the page stays in its loading state.
    bool held = false;
    Latch gate;
    QList<int> readsBefore;

private:
    const FakeBackend& m_backend;
};

Goal goal(const QString& title)
{
    Goal g;
    g.id = QUuid::createUuid();
    g.title = title;
    return g;
}

class ProjectsPage : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        clock.set(QDateTime(QDate(2025, 3, 12), QTime(20, 0), Qt::UTC));
        backend.onRpc(QStringLiteral("project_week_minutes"),
                      [](const FakeRequest&, auto) { return FakeResponse::json(200, QJsonArray{}); });
        storeSession();
        sync = makeSync();
        goals = std::make_shared<ListedGoals>(backend);
        page = std::make_unique<ProjectsPageModel>(std::make_shared<SupabaseProjectBoardRepository>(*sync, clock),
                                                   std::make_shared<SupabaseHanilRepository>(*sync), goals,
                                                   std::make_shared<SupabaseFocusProjectsRepository>(*sync), clock,
                                                   kLosAngeles);
    }

    // The goal's row in the backend too, for a project to point at.
    void storeGoal(const QUuid& id, const QString& title)
    {
        backend.insertRows(QStringLiteral("goals"), QJsonArray{QJsonObject{{"id", id.toString(QUuid::WithoutBraces)},
                                                                           {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                                           {"title", title}, {"type", "percentage"}, {"year", 2025}}});
    }

    QList<FakeRequest> posts() const
    {
        QList<FakeRequest> found;
        for (const FakeRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"))) {
            if (request.method == "POST")
                found << request;
        }
        return found;
    }

    // Until `done`, then until what the requests started has its answers.
    template <typename Done>
    void waitFor(Done done)
    {
        EXPECT_TRUE(waitUntil(done));
        drainRequests();
    }

    ScopedTimeZone tz{"America/Los_Angeles"};
    std::unique_ptr<SupabaseSync> sync;
    std::shared_ptr<ListedGoals> goals;
    std::unique_ptr<ProjectsPageModel> page;
};

TEST_F(ProjectsPage, Create_SendsTheCleanedValues_ToastsAndRefreshesGoalsFirst)
{
    const QUuid ruleA = QUuid::createUuid();
    const QUuid linked = QUuid::createUuid();
    storeGoal(linked, QStringLiteral("앱 출시"));
    struct Case {
        const char* label;
        QString name;
        QString color;
        std::optional<QUuid> goalId;
        QString area;
        QList<MappingRule> rules;
        QJsonObject body;
    };
    const QList<Case> cases{
        {"blanks and line breaks around the name, blank description",
         QStringLiteral(" \n독서\t\n"), QStringLiteral("#4F7CFF"), std::nullopt, QStringLiteral("   "), {},
         QJsonObject{{"name", "독서"}, {"color", "#4F7CFF"}, {"goal_id", QJsonValue::Null},
                     {"mapping_rules", QJsonArray{}}, {"status", "active"}, {"description", QJsonValue::Null}}},
        {"rules cleaned, colour and goal as given, description trimmed",
         QStringLiteral("코딩"), QStringLiteral("not-a-colour"), linked, QStringLiteral("  앱 개발 \n"),
         {{QUuid::createUuid(), QStringLiteral("app"), QStringLiteral("  \n")},
          {ruleA, QStringLiteral("URL"), QStringLiteral(" github.com ")},
          {QUuid::createUuid(), QStringLiteral("ocr"), QStringLiteral("Xcode")}},
         QJsonObject{{"name", "코딩"}, {"color", "not-a-colour"}, {"goal_id", linked.toString(QUuid::WithoutBraces).toUpper()},
                     {"mapping_rules", QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "github.com"}},
                                                  QJsonObject{{"field", "ocr"}, {"pattern", "Xcode"}}}},
                     {"status", "active"}, {"description", "앱 개발"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        backend.clearRequests();
        goals->readsBefore.clear();
        page->goals()->toast()->dismiss();
        runSync(page->createProject(c.name, c.color, c.goalId, c.area, c.rules));
        ASSERT_EQ(posts().size(), 1);
        QJsonObject body = bodyBesideNewId(posts()[0]);
        // The fake's wire form of the goal id is the repository's business; compare case-blind.
        if (body.value("goal_id").isString())
            body["goal_id"] = body.value("goal_id").toString().toUpper();
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(page->goals()->toast()->message(), ProjectsPageModel::createdMessage);
        // The refresh after the create: goals read before the board's own read.
        EXPECT_EQ(goals->readsBefore, QList<int>{0});
        EXPECT_EQ(ListedGoals::boardReads(backend), 1);
        EXPECT_TRUE(page->board()->status()->isLoaded());
    }
}

TEST_F(ProjectsPage, FailedCreate_ToastsAndStillRefreshes)
{
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_projects"), 1);
    runSync(page->createProject(QStringLiteral("독서"), QStringLiteral("#4F7CFF"), std::nullopt, QString(), {}));
    EXPECT_EQ(page->goals()->toast()->message(), ProjectsPageModel::createFailedMessage);
    EXPECT_EQ(goals->readsBefore.size(), 1);
    EXPECT_EQ(ListedGoals::boardReads(backend), 1);
}

TEST_F(ProjectsPage, NewProjectNotifiedTwice_OneSheet_SaveClosesItAndCreates)
{
    NotificationCenter::instance().post(Notifications::newProject);
    settleEvents();
    ProjectEditorDraft* first = page->draft();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("새 프로젝트"));
    EXPECT_EQ(first->colorHex(), QStringLiteral("#4F7CFF"));
    NotificationCenter::instance().post(Notifications::newProject);
    settleEvents();
    EXPECT_EQ(page->draft(), first);
    EXPECT_TRUE(page->isCreatingProject());

    // A name the editor refuses keeps the sheet open and writes nothing.
    first->setName(QStringLiteral("  "));
    first->save();
    EXPECT_TRUE(page->isCreatingProject());
    first->setName(QStringLiteral(" 독서 "));
    first->save();
    EXPECT_FALSE(page->isCreatingProject());
    waitFor([&] { return page->board()->status()->isLoaded(); });
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].json().toObject().value("name").toString(), QStringLiteral("독서"));
    EXPECT_TRUE(page->hasProjects());

    page->openNewProject();
    page->cancelNewProject();
    EXPECT_FALSE(page->isCreatingProject());
    EXPECT_EQ(posts().size(), 1);
}

TEST_F(ProjectsPage, Activation_ReloadsGoalsAndBoard_FailedGoalsLeaveNone)
{
    goals->goals = {goal(QStringLiteral("책 내기")), goal(QStringLiteral("건강"))};
    runSync(page->refreshNow());
    ASSERT_EQ(page->board()->goals().size(), 2);
    EXPECT_EQ(page->board()->goals()[1].title, QStringLiteral("건강"));

    goals->failing = true;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    waitFor([&] { return ListedGoals::boardReads(backend) == 2; });
    EXPECT_EQ(goals->readsBefore, (QList<int>{0, 1}));
    EXPECT_EQ(ListedGoals::boardReads(backend), 2);
    EXPECT_TRUE(page->goals()->all().isEmpty());
    EXPECT_TRUE(page->board()->goals().isEmpty());
    EXPECT_TRUE(page->goals()->toast()->message().isEmpty());

    // Going to the background reloads nothing.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    settleEvents();
    EXPECT_EQ(goals->readsBefore.size(), 2);
    drainRequests();
}

class ProjectsPageView : public ProjectsPage {
protected:
    QQuickItem* load(QmlScene& scene)
    {
        QQuickItem* view =
            scene.load("projects/ProjectsView.qml", {{"page", QVariant::fromValue(page.get())}}, true);
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        return view;
    }

    // The page where the dashboard lays it out in its default window.
    QQuickItem* loadAtDefaultSize(QmlScene& scene)
    {
        QQuickItem* view = scene.load("projects/ProjectsView.qml", {{"page", QVariant::fromValue(page.get())}});
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        if (view)
            placeAsDefaultPage(*view);
        return view;
    }

    // Nothing shown reaches past the window, in either appearance; both are kept as screenshots.
    static void expectFits(QmlScene& scene, const QString& name)
    {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            scene.setAppearance(appearance);
            scene.settle(150);
            scene.screenshot(name);
            const QStringList off = itemsOffWindow(scene.window());
            EXPECT_TRUE(off.isEmpty()) << name.toStdString() << ":\n" << off.join('\n').toStdString();
        }
        scene.setAppearance(Appearance::Light);
        scene.settle(50);
    }

    static void expectQuiet(const QmlScene& scene)
    {
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
    }
};

TEST_F(ProjectsPageView, LoadingFailedAndEmptyStates_InBothAppearances)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(appearance == Appearance::Light ? "light" : "dark");
        page = std::make_unique<ProjectsPageModel>(std::make_shared<SupabaseProjectBoardRepository>(*sync, clock),
                                                   nullptr, goals,
                                                   std::make_shared<SupabaseFocusProjectsRepository>(*sync), clock,
                                                   kLosAngeles);
        backend.clearRequests();
        backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_projects"), -1);
        goals->held = true;
        QmlScene scene(appearance, {1200, 760});
        QQuickItem* view = load(scene);
        ASSERT_NE(view, nullptr);
        scene.settle(100);
        EXPECT_NE(findItem(view, "projectsLoading"), nullptr);
        scene.screenshot("projects-loading");
        goals->held = false;
        goals->gate.open();

        waitFor([&] { return page->board()->status()->isFailed(); });
        scene.settle();
        QQuickItem* failed = findItem(view, "projectsFailed");
        ASSERT_NE(failed, nullptr);
        scene.screenshot("projects-failed");

        backend.clearFailures();
        QMetaObject::invokeMethod(failed, "retry");
        waitFor([&] { return page->board()->status()->isLoaded(); });
        scene.settle(300);
        ASSERT_NE(findItem(view, "projectsEmpty"), nullptr);
        scene.screenshot("projects-empty");
        expectQuiet(scene);
    }
}

// The new-project sheet opens with the keyboard in its name: Escape closes it, as "취소" does,
// but not while a syllable is still composing there.
TEST_F(ProjectsPageView, NewProjectSheet_EscapeClosesItUnlessASyllableComposes)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->board()->status()->isLoaded(); });
    scene.settle();
    page->openNewProject();
    scene.settle(300);
    QQuickItem* name = findItem(scene.window().contentItem(), "nameField");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasActiveFocus());
    sendInputMethod(scene.window(), QString(), QStringLiteral("독"));
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_TRUE(page->isCreatingProject()) << "Escape closed the sheet while a syllable composed";
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    scene.settle(50);
    EXPECT_FALSE(page->isCreatingProject());
    EXPECT_TRUE(posts().isEmpty());
    expectQuiet(scene);
}

// The sheet's fields take the appearance the desktop switches to while the program runs, open or
// not; the hint that an AI reads the area description shows only where the backend has one.
TEST_F(ProjectsPageView, ProjectSheet_FieldsFollowTheAppearance_AreaHintOnlyWithAnAI)
{
    for (const bool hasAI : {true, false}) {
        SCOPED_TRACE(hasAI ? "backend with an AI" : "backend without an AI");
        if (!hasAI) {
            backend.onFunction("ai-proxy", [](const FakeRequest&, std::optional<QUuid>) {
                return FakeResponse::json(501, QJsonObject{{"error", "없는 기능"}});
            });
        }
        page = std::make_unique<ProjectsPageModel>(std::make_shared<SupabaseProjectBoardRepository>(*sync, clock),
                                                   std::make_shared<SupabaseHanilRepository>(*sync), goals,
                                                   std::make_shared<SupabaseFocusProjectsRepository>(*sync), clock,
                                                   kLosAngeles);
        QmlScene scene(Appearance::Light, kDefaultWindowSize);
        QQuickItem* view = loadAtDefaultSize(scene);
        ASSERT_NE(view, nullptr);
        waitFor([&] { return page->board()->status()->isLoaded() && page->areasReadByAI() == hasAI; });

        // Light when opened, then dark and back while it stays open; dark before it opens.
        const auto fieldsAre = [&](Appearance appearance, const char* when) {
            SCOPED_TRACE(when);
            scene.settle(150);
            const QImage image = scene.grab();
            for (const char* name : {"nameField", "areaField"}) {
                QQuickItem* field = findItem(scene.window().contentItem(), name);
                ASSERT_NE(field, nullptr) << name;
                const QRect rect = imageRect(*field).adjusted(4, 4, -4, -4);
                const double l = luma(dominantColor(image, rect));
                if (appearance == Appearance::Dark)
                    EXPECT_LT(l, 0.3) << name << " stays light in the dark appearance";
                else
                    EXPECT_GT(l, 0.8) << name << " stays dark in the light appearance";
            }
        };
        page->openNewProject();
        fieldsAre(Appearance::Light, "opened in the light");
        QQuickItem* hint = findItem(scene.window().contentItem(), "areaHint");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->isVisible(), hasAI);
        scene.setAppearance(Appearance::Dark);
        fieldsAre(Appearance::Dark, "switched to the dark while open");
        scene.screenshot(hasAI ? "projects-sheet-dark-after-switch" : "projects-sheet-dark-no-ai");
        scene.setAppearance(Appearance::Light);
        fieldsAre(Appearance::Light, "switched back while open");
        page->cancelNewProject();
        scene.settle(100);
        scene.setAppearance(Appearance::Dark);
        page->openNewProject();
        fieldsAre(Appearance::Dark, "opened after a switch to the dark");
        page->cancelNewProject();
        expectQuiet(scene);
    }
}

TEST_F(ProjectsPageView, EmptyPage_CreateThroughTheSheet_CardAppears)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->board()->status()->isLoaded(); });
    scene.settle();
    QQuickItem* create = findItem(view, "createProjectButton");
    ASSERT_NE(create, nullptr);
    scene.click(*create);
    scene.settle(300);
    ASSERT_TRUE(page->isCreatingProject());
    QQuickItem* overlay = scene.window().contentItem();
    QQuickItem* name = findItem(overlay, "nameField");
    ASSERT_NE(name, nullptr);
    name->setProperty("text", QStringLiteral(" 독서 "));
    QMetaObject::invokeMethod(name, "textEdited");
    scene.settle(100);
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        scene.setAppearance(appearance);
        scene.settle(100);
        scene.screenshot("projects-new-sheet");
    }
    scene.setAppearance(Appearance::Light);
    QQuickItem* save = findItem(overlay, "saveButton");
    ASSERT_NE(save, nullptr);
    scene.click(*save);
    waitFor([&] { return page->hasProjects(); });
    scene.settle(300);
    EXPECT_FALSE(page->isCreatingProject());

    ASSERT_EQ(posts().size(), 1);
    const QJsonObject body = posts()[0].json().toObject();
    EXPECT_EQ(body.value("name").toString(), QStringLiteral("독서"));
    EXPECT_EQ(body.value("color").toString(), QStringLiteral("#4F7CFF"));
    const QUuid created = QUuid::fromString(backend.rows("focus_projects")[0].toObject().value("id").toString());
    EXPECT_NE(findItem(view, "card-" + upperId(created)), nullptr);
    EXPECT_EQ(page->goals()->toast()->message(), ProjectsPageModel::createdMessage);
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        scene.setAppearance(appearance);
        scene.settle(300);
        scene.screenshot("projects-board");
    }
    expectQuiet(scene);
}

// A filled board on the page: the backend's project table takes the board's columns too.
class ProjectsPageBoard : public ProjectsPageView {
protected:
    void SetUp() override
    {
        ProjectsPageView::SetUp();
        const QString user = userId.toString(QUuid::WithoutBraces);
        storeGoal(bookGoal.id, bookGoal.title);
        backend.insertRows("focus_projects",
                           QJsonArray{QJsonObject{{"id", upperId(focused)}, {"user_id", user}, {"name", "원고 쓰기"},
                                                  {"color", "#E5484D"}, {"stage", "go"}, {"priority", "focus"},
                                                  {"sort_order", 1}, {"goal_id", upperId(bookGoal.id)}},
                                      QJsonObject{{"id", upperId(normal)}, {"user_id", user}, {"name", "웹사이트"},
                                                  {"color", "#4F7CFF"}, {"stage", "go"}, {"priority", "normal"},
                                                  {"sort_order", 2}},
                                      QJsonObject{{"id", upperId(second)}, {"user_id", user}, {"name", "운동"},
                                                  {"stage", "go"}, {"priority", "normal"}, {"sort_order", 3}}});
        goals->goals = {bookGoal};
    }

    QList<QJsonObject> patches() const
    {
        QList<QJsonObject> bodies;
        for (const FakeRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"))) {
            if (request.method == "PATCH")
                bodies << request.json().toObject();
        }
        return bodies;
    }

    static QStringList sortedKeys(const QJsonObject& body)
    {
        QStringList keys = body.keys();
        keys.sort();
        return keys;
    }

    QUuid focused = QUuid::createUuid();
    QUuid normal = QUuid::createUuid();
    QUuid second = QUuid::createUuid();
    Goal bookGoal = goal(QStringLiteral("올해 책 내기"));
};

TEST_F(ProjectsPageBoard, SelectedProject_DetailBesideTheBoard_EachTab_FinishDrops)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Wednesday 12 March in Los Angeles: this week's minutes from Sunday on.
    const QString user = userId.toString(QUuid::WithoutBraces);
    const QUuid draft = QUuid::createUuid();
    backend.insertRows("hanil", QJsonArray{QJsonObject{{"id", upperId(draft)}, {"user_id", user}, {"name", "3장 초고"},
                                                       {"project_id", upperId(focused)}, {"kind", "work"}, {"status", "active"},
                                                       {"last_day", "2025-03-13"}, {"total_minutes", 125}}});
    backend.insertRows("hanil_minutes",
                       QJsonArray{QJsonObject{{"user_id", user}, {"hanil_id", upperId(draft)}, {"day", "2025-03-12"},
                                              {"hour", 9}, {"minutes", 50}},
                                  QJsonObject{{"user_id", user}, {"hanil_id", upperId(draft)}, {"day", "2025-03-12"},
                                              {"hour", 10}, {"minutes", 45}},
                                  QJsonObject{{"user_id", user}, {"hanil_id", upperId(draft)}, {"day", "2025-03-11"},
                                              {"hour", 14}, {"minutes", 30.4}}});
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    EXPECT_EQ(findItem(view, "detailPane")->property("active").toBool(), false);
    page->board()->setSelectedProjectId(focused);
    scene.settle(300);
    QQuickItem* pane = findItem(view, "detailPane");
    ASSERT_TRUE(pane->property("active").toBool());
    QQuickItem* name = findItem(pane, "detailName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("원고 쓰기"));
    waitFor([&] { return !backend.requestsTo(QStringLiteral("/rest/v1/hanil_minutes")).isEmpty(); });
    scene.settle(200);
    auto* detail = view->findChild<ProjectDetailModel*>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->hanilRows()->count(), 2);

    const char* tabs[] = {"todos", "hanil", "rules"};
    for (int tab = 0; tab < 3; ++tab) {
        QQuickItem* button = findItem(pane, QStringLiteral("tab%1").arg(tab));
        ASSERT_NE(button, nullptr);
        scene.click(*button);
        scene.settle(100);
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            scene.setAppearance(appearance);
            scene.settle(100);
            scene.screenshot(QStringLiteral("projects-detail-%1").arg(tabs[tab]));
        }
        scene.setAppearance(Appearance::Light);
    }

    backend.clearRequests();
    QQuickItem* finish = findItem(scene.window().contentItem(), "finishItem");
    if (!finish) {
        scene.click(*findItem(pane, "detailMenuButton"));
        scene.settle(200);
        finish = findItem(scene.window().contentItem(), "finishItem");
    }
    ASSERT_NE(finish, nullptr);
    QMetaObject::invokeMethod(finish, "triggered");
    waitFor([&] { return !patches().isEmpty(); });
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(sortedKeys(patches()[0]), (QStringList{"stage", "stage_changed_at"}));
    EXPECT_EQ(patches()[0].value("stage").toString(), QStringLiteral("drop"));
    const FakeRequest sent = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects")).last();
    EXPECT_EQ(sent.queryValue(QStringLiteral("id")).toUpper(), "EQ." + upperId(focused));
    expectQuiet(scene);
    QLocale::setDefault(QLocale::c());
}

// The detail panel closes by its button and by Escape, wherever the focus is; an open menu takes

// A name of thirty lines takes three on its card, cut with an ellipsis; the detail panel, at the
// default window size, shows all of it.
TEST_F(ProjectsPageBoard, LongName_ThreeLinesOnTheCard_WholeInTheDetail)
{
    const QUuid longId = QUuid::createUuid();
    QString name;
    for (int i = 0; i < 60; ++i)
        name += QStringLiteral("아주 긴 프로젝트 이름 ");
    name = name.trimmed();
    backend.insertRows("focus_projects",
                       QJsonArray{QJsonObject{{"id", upperId(longId)}, {"user_id", userId.toString(QUuid::WithoutBraces)},
                                              {"name", name}, {"stage", "go"}, {"priority", "focus"}, {"sort_order", 2}}});
    QmlScene scene(Appearance::Light, kDefaultWindowSize);
    QQuickItem* view = loadAtDefaultSize(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    scene.settle(300);
    QQuickItem* card = findItem(view, "card-" + upperId(longId));
    ASSERT_NE(card, nullptr);
    QQuickItem* cardName = findItem(card, "cardName");
    ASSERT_NE(cardName, nullptr);
    EXPECT_EQ(cardName->property("lineCount").toInt(), 3);
    EXPECT_TRUE(cardName->property("truncated").toBool());
    EXPECT_LT(card->height(), 200);

    page->board()->setSelectedProjectId(longId);
    scene.settle(300);
    QQuickItem* detailName = findItem(findItem(view, "detailPane"), "detailName");
    ASSERT_NE(detailName, nullptr);
    EXPECT_EQ(detailName->property("text").toString(), name);
    EXPECT_GT(detailName->property("lineCount").toInt(), 3);
    EXPECT_FALSE(detailName->property("truncated").toBool());
    expectFits(scene, "projects-default-long-name");
    expectQuiet(scene);
}

// Escape for itself first. The board keeps its scroll bar at the page's bottom.
TEST_F(ProjectsPageBoard, DetailPanel_CloseButtonAndEscapeCloseIt)
{
    QmlScene scene(Appearance::Light, {1100, 700});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    QQuickItem* board = findItem(view, "projectBoard");
    ASSERT_NE(board, nullptr);
    EXPECT_NEAR(board->mapRectToScene(board->boundingRect()).bottom(), 700, 1) << "the board reaches the bottom";

    const auto escape = [&] {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier);
            QGuiApplication::sendEvent(&scene.window(), &event);
        }
        scene.settle(150);
    };
    const auto open = [&] {
        page->board()->setSelectedProjectId(focused);
        scene.settle(300);
        return findItem(view, "detailPane")->property("active").toBool();
    };

    ASSERT_TRUE(open());
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        scene.setAppearance(appearance);
        scene.settle(100);
        scene.screenshot(QStringLiteral("projects-detail-close"));
    }
    scene.setAppearance(Appearance::Light);
    QQuickItem* close = findItem(findItem(view, "detailPane"), "detailCloseButton");
    ASSERT_NE(close, nullptr);
    scene.click(*close);
    scene.settle(150);
    EXPECT_FALSE(page->hasSelectedProject());

    ASSERT_TRUE(open());
    view->forceActiveFocus();
    escape();
    EXPECT_FALSE(page->hasSelectedProject());

    ASSERT_TRUE(open());
    scene.click(*findItem(findItem(view, "detailPane"), "detailMenuButton"));
    scene.settle(200);
    escape();
    EXPECT_TRUE(page->hasSelectedProject()) << "the menu closes first";
    escape();
    EXPECT_FALSE(page->hasSelectedProject());
    expectQuiet(scene);
}

// The detail panel's "수정" opens the project sheet on the stored project, rules and area
// included, and saves what was changed over it; the panel offers no to-do button it cannot
// carry out (a to-do belongs to no project).
TEST_F(ProjectsPageBoard, DetailMenuEdit_SheetOnTheStoredProjectSavesItWithItsRules)
{
    QJsonArray rows = backend.rows(QStringLiteral("focus_projects"));
    QJsonObject stored = rows[0].toObject();
    ASSERT_EQ(stored.value("id").toString(), focused.toString(QUuid::WithoutBraces));
    stored.insert("description", "소설 원고");
    stored.insert("mapping_rules", QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "Scrivener"}}});
    rows[0] = stored;
    backend.clearRows(QStringLiteral("focus_projects"));
    backend.insertRows(QStringLiteral("focus_projects"), rows);

    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    page->board()->setSelectedProjectId(focused);
    scene.settle(300);
    QQuickItem* pane = findItem(view, "detailPane");
    ASSERT_TRUE(pane && pane->property("active").toBool());
    EXPECT_EQ(visibleItemWithText(pane, QStringLiteral("이 프로젝트에 할일 적기")), nullptr);

    scene.click(*findItem(pane, "detailMenuButton"));
    scene.settle(200);
    QQuickItem* edit = findItem(scene.window().contentItem(), "editItem");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled());
    QMetaObject::invokeMethod(edit, "triggered");
    waitFor([&] { return page->isCreatingProject(); });
    scene.settle(300);
    ASSERT_NE(page->draft(), nullptr);
    EXPECT_EQ(page->draft()->title(), QStringLiteral("프로젝트 수정"));
    EXPECT_EQ(page->draft()->name(), QStringLiteral("원고 쓰기"));
    EXPECT_EQ(page->draft()->areaDescription(), QStringLiteral("소설 원고"));
    scene.screenshot(QStringLiteral("projects-edit-sheet"));

    QQuickItem* name = findItem(scene.window().contentItem(), "nameField");
    ASSERT_NE(name, nullptr);
    name->setProperty("text", QStringLiteral("장편 원고 "));
    QMetaObject::invokeMethod(name, "textEdited");
    backend.clearRequests();
    scene.click(*findItem(scene.window().contentItem(), "saveButton"));
    waitFor([&] { return !patches().isEmpty() && !page->isCreatingProject(); });
    ASSERT_EQ(patches().size(), 1);
    const QJsonObject body = patches()[0];
    EXPECT_EQ(body.value("name").toString(), QStringLiteral("장편 원고"));
    EXPECT_EQ(body.value("description").toString(), QStringLiteral("소설 원고"));
    EXPECT_EQ(body.value("goal_id").toString(), upperId(bookGoal.id));
    EXPECT_EQ(body.value("mapping_rules").toArray(),
              (QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "Scrivener"}}}));
    EXPECT_EQ(page->goals()->toast()->message(), QStringLiteral("저장했어요"));
    waitFor([&] { return page->board()->selectedProject() && page->board()->selectedProject()->name == QStringLiteral("장편 원고"); });
    expectQuiet(scene);
}

// The 분류 규칙 tab lists the project's stored rules, and a save's rules once it lands.
TEST_F(ProjectsPageBoard, RulesTab_ListsTheStoredRulesAndThoseJustSaved)
{
    QJsonArray rows = backend.rows(QStringLiteral("focus_projects"));
    QJsonObject stored = rows[0].toObject();
    ASSERT_EQ(stored.value("id").toString(), focused.toString(QUuid::WithoutBraces));
    stored.insert("mapping_rules", QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "Scrivener"}}});
    rows[0] = stored;
    backend.clearRows(QStringLiteral("focus_projects"));
    backend.insertRows(QStringLiteral("focus_projects"), rows);

    QmlScene scene(Appearance::Light, {960, 700});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    page->board()->setSelectedProjectId(focused);
    scene.settle(300);
    QQuickItem* pane = findItem(view, "detailPane");
    ASSERT_TRUE(pane && pane->property("active").toBool());
    scene.click(*findItem(pane, "tab2"));
    auto* detail = view->findChild<ProjectDetailModel*>();
    ASSERT_NE(detail, nullptr);
    waitFor([&] { return detail->ruleRows()->count() == 1; });
    scene.settle(100);
    EXPECT_NE(visibleItemWithText(pane, QStringLiteral("Scrivener")), nullptr);
    EXPECT_NE(visibleItemWithText(pane, QStringLiteral("앱 이름")), nullptr);
    EXPECT_FALSE(findItem(pane, "noRules")->isVisible());

    // A save that adds a rule shows it once the board is read again.
    std::optional<FocusProject> project;
    for (const FocusProject& p : runSync(page->goals()->projectsRepository()->fetchProjects()))
        if (p.id == focused) project = p;
    ASSERT_TRUE(project);
    project->mappingRules.append({QUuid::createUuid(), QStringLiteral("url"), QStringLiteral("docs.example.com")});
    runSync(page->updateProject(*project));
    waitFor([&] { return detail->ruleRows()->count() == 2; });
    scene.settle(100);
    EXPECT_NE(visibleItemWithText(pane, QStringLiteral("docs.example.com")), nullptr);
    scene.screenshot(QStringLiteral("projects-detail-rules-listed"));

    // Another project without rules says so.
    page->board()->setSelectedProjectId(normal);
    waitFor([&] { return detail->hasReadRules(); });
    scene.settle(100);
    EXPECT_EQ(detail->ruleRows()->count(), 0);
    EXPECT_TRUE(findItem(pane, "noRules")->isVisible());
    expectQuiet(scene);
}

TEST(ProjectDetailRules, FieldTitlesAsTheSheetNamesThem)
{
    EXPECT_EQ(ProjectDetailModel::ruleFieldTitle(QStringLiteral("app")), QStringLiteral("앱 이름"));
    EXPECT_EQ(ProjectDetailModel::ruleFieldTitle(QStringLiteral("title")), QStringLiteral("창 제목"));
    EXPECT_EQ(ProjectDetailModel::ruleFieldTitle(QStringLiteral("url")), QStringLiteral("URL"));
    EXPECT_EQ(ProjectDetailModel::ruleFieldTitle(QStringLiteral("bundle")), QStringLiteral("bundle"));
}

// "삭제" asks first: "그대로 두기" keeps the project, "삭제" deletes it and closes its panel.
TEST_F(ProjectsPageBoard, DetailMenuDelete_AsksThenDeletesAndClosesThePanel)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    page->board()->setSelectedProjectId(focused);
    scene.settle(300);
    QQuickItem* pane = findItem(view, "detailPane");
    ASSERT_TRUE(pane && pane->property("active").toBool());
    QObject* dialog = view->findChild<QObject*>(QStringLiteral("deleteProjectDialog"));
    ASSERT_NE(dialog, nullptr);
    const auto chooseDelete = [&] {
        scene.click(*findItem(pane, "detailMenuButton"));
        scene.settle(200);
        QQuickItem* remove = findItem(scene.window().contentItem(), "deleteItem");
        ASSERT_NE(remove, nullptr);
        QMetaObject::invokeMethod(remove, "triggered");
        scene.settle(200);
    };
    backend.clearRequests();

    chooseDelete();
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(page->deleteRequestName(), QStringLiteral("원고 쓰기"));
    scene.screenshot(QStringLiteral("projects-delete-question"));
    QMetaObject::invokeMethod(dialog, "reject");
    scene.settle(200);
    EXPECT_EQ(page->deleteRequestName(), QString());
    EXPECT_TRUE(page->hasSelectedProject());

    chooseDelete();
    QMetaObject::invokeMethod(dialog, "accept");
    waitFor([&] { return page->goals()->toast()->message() == QStringLiteral("프로젝트를 삭제했어요"); });
    EXPECT_FALSE(page->hasSelectedProject());
    int deletes = 0;
    for (const FakeRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"))) {
        if (request.method != "DELETE") continue;
        ++deletes;
        EXPECT_EQ(request.queryValue(QStringLiteral("id")).toUpper(), "EQ." + upperId(focused));
    }
    EXPECT_EQ(deletes, 1);
    waitFor([&] { return page->board()->status()->isLoaded() && !page->board()->selectedProject(); });
    scene.settle(200);
    expectQuiet(scene);
}

TEST_F(ProjectsPageBoard, NormalCardOnTheFocusColumn_OnePriorityPatch_UndoPutsItBack)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = load(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    scene.settle(200);
    backend.clearRequests();

    QQuickItem* focusColumn = findItem(view, "column-priority:focus");
    ASSERT_NE(focusColumn, nullptr);
    QVariant accepted;
    QMetaObject::invokeMethod(focusColumn, "handleDrop", Q_RETURN_ARG(QVariant, accepted),
                              Q_ARG(QVariant, QStringList{upperId(normal)}), Q_ARG(QVariant, 0), Q_ARG(QVariant, true));
    EXPECT_TRUE(accepted.toBool());
    waitFor([&] { return page->board()->hasUndo(); });
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(QJsonDocument(patches()[0]).toJson(QJsonDocument::Compact), QByteArray(R"({"priority":"focus"})"));
    const FakeRequest move = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects")).last();
    EXPECT_EQ(move.queryValue(QStringLiteral("id")).toUpper(), "EQ." + upperId(normal));
    scene.settle(100);
    EXPECT_NE(findItem(focusColumn, "card-" + upperId(normal)), nullptr);

    backend.clearRequests();
    QQuickItem* toast = findItem(view, "boardToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->property("actionTitle").toString(), QStringLiteral("되돌리기"));
    QMetaObject::invokeMethod(toast, "actionTriggered");
    waitFor([&] { return patches().size() >= 3; });
    ASSERT_FALSE(patches().isEmpty());
    EXPECT_EQ(patches()[0].value("priority").toString(), QStringLiteral("normal"));
    EXPECT_EQ(patches()[0].value("sort_order").toInt(), 2);
    // The normal column's order is written back: 웹사이트 then 운동.
    QList<int> orders;
    for (qsizetype i = 1; i < patches().size(); ++i)
        orders << patches()[i].value("sort_order").toInt();
    EXPECT_EQ(orders, (QList<int>{1, 2}));
    scene.settle(100);
    EXPECT_NE(findItem(findItem(view, "column-priority:normal"), "card-" + upperId(normal)), nullptr);
    expectQuiet(scene);
}

// The review on the page: settings and records on the fake, a review due today.
class ProjectsPageReview : public ProjectsPageBoard {
protected:
    void SetUp() override
    {
        ProjectsPageBoard::SetUp();
        backend.insertRows("user_settings",
                           QJsonArray{QJsonObject{{"user_id", upperId(userId)},
                                                  {"project_review", QJsonObject{{"cadence_days", 14},
                                                                                 {"next_review_on", "2025-03-12"},
                                                                                 {"skipped", 0}}}}});
    }

    // One open suggestion: a new project for the work seen the day before the review.
    void suggestNewProject()
    {
        backend.insertRows("hanil_suggestions",
                           QJsonArray{QJsonObject{{"id", upperId(QUuid::createUuid())}, {"user_id", upperId(userId)},
                                                  {"kind", "project"}, {"title", "사진 편집"}, {"minutes", 95},
                                                  {"day", "2025-03-11"}, {"status", "open"}}});
    }

    QList<FakeRequest> sent(const QString& table, const QByteArray& method) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest& request : backend.requestsTo("/rest/v1/" + table)) {
            if (request.method == method)
                found << request;
        }
        return found;
    }

    QQuickItem* loadDue(QmlScene& scene)
    {
        QQuickItem* view = load(scene);
        waitFor([&] { return page->hasProjects(); });
        scene.settle(200);
        EXPECT_TRUE(page->board()->isReviewDue());
        backend.clearRequests();
        return view;
    }

    // Opens the review with the banner's button and waits for it (and for its first card).
    void startFromTheBanner(QmlScene& scene, QQuickItem* view, bool withCard)
    {
        scene.click(*findItem(view, "bannerStart"));
        waitFor([&] { return page->board()->isReviewing() && (!withCard || page->review()->hasCard()); });
        scene.settle(200);
    }

    void shoot(QmlScene& scene, const QString& name)
    {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            scene.setAppearance(appearance);
            scene.settle(100);
            scene.screenshot(name);
        }
        scene.setAppearance(Appearance::Light);
    }
};

TEST_F(ProjectsPageReview, StartFromTheBanner_FlowInTheBoardsPlace_FinishBringsTheSummary)
{
    suggestNewProject();
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(findItem(view, "headerStart")->isVisible());
    shoot(scene, "projects-review-banner-due");

    scene.click(*findItem(view, "bannerStart"));
    waitFor([&] { return page->board()->isReviewing() && !page->board()->suggestions().isEmpty(); });
    scene.settle(200);
    EXPECT_EQ(sent("hanil_suggestions", "GET").size(), 1);
    EXPECT_TRUE(findItem(view, "reviewFlow")->isVisible());
    EXPECT_FALSE(findItem(view, "projectBoard")->isVisible());
    EXPECT_EQ(page->review()->cardKind(), QStringLiteral("newProject"));
    shoot(scene, "projects-review-flow-card");

    // Declined: the closing view, then "끝내기" stores the record, then the settings.
    scene.click(*findItem(view, "cardSecondary"));
    waitFor([&] { return !page->review()->hasCard(); });
    scene.settle(200);
    shoot(scene, "projects-review-flow-closing");
    backend.clearRequests();
    scene.click(*findItem(view, "closingFinish"));
    waitFor([&] { return sent("user_settings", "POST").size() == 1; });
    scene.settle(200);
    const QList<FakeRequest> writes = backend.requests();
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(writes[0].path, QStringLiteral("/rest/v1/project_reviews"));
    EXPECT_EQ(writes[0].method, QByteArray("POST"));
    EXPECT_EQ(writes[1].path, QStringLiteral("/rest/v1/user_settings"));
    EXPECT_FALSE(page->board()->isReviewing());
    EXPECT_TRUE(findItem(view, "projectBoard")->isVisible());
    EXPECT_EQ(page->review()->bannerForm(), ProjectReviewPresenter::SummaryBanner);
    shoot(scene, "projects-review-summary");

    scene.click(*findItem(view, "summaryClose"));
    scene.settle(100);
    EXPECT_EQ(page->review()->bannerForm(), ProjectReviewPresenter::NoBanner);
    EXPECT_FALSE(findItem(view, "reviewBanner")->isVisible());
    expectQuiet(scene);
}

// A step scrolled down to its end does not leave the next one scrolled: the closing view, and
// the board with the summary after it, open at their top.
TEST_F(ProjectsPageReview, EachStepOpensAtItsTop)
{
    suggestNewProject();
    QmlScene scene(Appearance::Light, {1000, 150});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    startFromTheBanner(scene, view, true);
    auto* scroll = findItem(view, "projectsScroll")->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(scroll, nullptr);
    const auto scrolledToEnd = [&] {
        scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
        scene.settle(100);
    };
    const auto top = [&] { return scroll->property("contentY").toReal(); };

    scrolledToEnd();
    ASSERT_GT(top(), 0) << "the card fits without scrolling: the step has nothing to keep";
    scene.click(*findItem(view, "cardSecondary"));
    waitFor([&] { return !page->review()->hasCard(); });
    scene.settle(200);
    EXPECT_EQ(top(), 0) << "the closing view opened scrolled";

    scrolledToEnd();
    ASSERT_GT(top(), 0);
    scene.click(*findItem(view, "closingFinish"));
    waitFor([&] { return !page->board()->isReviewing(); });
    scene.settle(200);
    EXPECT_EQ(top(), 0) << "the board opened scrolled, its summary out of sight";
    EXPECT_TRUE(findItem(view, "reviewBanner")->isVisible());
}

// At the dashboard's default window size every panel, popup and sheet of the page fits: the
// detail beside the board with its menu, the sheets and the dialog, the review from its banner
// to its summary.
TEST_F(ProjectsPageReview, DefaultWindow_EveryPanelPopupAndSheetFits)
{
    suggestNewProject();
    QmlScene scene(Appearance::Light, kDefaultWindowSize);
    QQuickItem* view = loadAtDefaultSize(scene);
    ASSERT_NE(view, nullptr);
    waitFor([&] { return page->hasProjects(); });
    scene.settle(200);
    QQuickItem* overlay = scene.window().contentItem();
    expectFits(scene, "projects-default-board");

    page->board()->setSelectedProjectId(focused);
    scene.settle(300);
    QQuickItem* pane = findItem(view, "detailPane");
    ASSERT_TRUE(pane->property("active").toBool());
    waitFor([&] { return !backend.requestsTo(QStringLiteral("/rest/v1/hanil_minutes")).isEmpty(); });
    expectFits(scene, "projects-default-detail");
    scene.click(*findItem(pane, "detailMenuButton"));
    scene.settle(300);
    ASSERT_TRUE(findItem(overlay, "finishItem") && findItem(overlay, "finishItem")->isVisible());
    expectFits(scene, "projects-default-detail-menu");

    scene.click(*findItem(overlay, "editItem"));
    scene.settle(300);
    ASSERT_TRUE(page->isCreatingProject());
    EXPECT_EQ(findItem(overlay, "saveButton")->property("text").toString(), QStringLiteral("저장"));
    expectFits(scene, "projects-default-edit-sheet");
    scene.click(*findItem(overlay, "cancelButton"));
    scene.settle(300);
    ASSERT_FALSE(page->isCreatingProject());

    page->requestDeleteProject(canonicalUuidText(focused));
    scene.settle(300);
    ASSERT_NE(visibleItemWithText(overlay, QStringLiteral("이 프로젝트를 삭제할까요?")), nullptr);
    expectFits(scene, "projects-default-delete-dialog");
    page->cancelDeleteProject();
    page->board()->setSelectedProjectId(std::nullopt);
    scene.settle(300);

    page->openNewProject();
    scene.settle(300);
    ASSERT_TRUE(page->isCreatingProject());
    EXPECT_EQ(findItem(overlay, "saveButton")->property("text").toString(), QStringLiteral("추가"));
    // Rules enough to pass the window's height: the fields scroll, the buttons stay in view.
    for (int i = 0; i < 9; ++i)
        QMetaObject::invokeMethod(page->draft(), "addRule");
    scene.settle(200);
    expectFits(scene, "projects-default-new-sheet");
    QQuickItem* save = findItem(overlay, "saveButton");
    EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(kDefaultWindowSize)).contains(save->mapRectToScene(save->boundingRect())));
    page->cancelNewProject();
    scene.settle(300);

    scene.click(*findItem(view, "bannerStart"));
    waitFor([&] { return page->board()->isReviewing() && page->review()->hasCard(); });
    scene.settle(200);
    expectFits(scene, "projects-default-review-card");
    scene.click(*findItem(view, "cardSecondary"));
    waitFor([&] { return !page->review()->hasCard(); });
    scene.settle(200);
    expectFits(scene, "projects-default-review-closing");
    scene.click(*findItem(view, "closingFinish"));
    waitFor([&] { return sent("user_settings", "POST").size() == 1; });
    scene.settle(200);
    expectFits(scene, "projects-default-review-summary");
    expectQuiet(scene);
}

TEST_F(ProjectsPageReview, SkipFromTheLaterMenu_ThenAnotherCadence)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    scene.click(*findItem(view, "bannerLater"));
    scene.settle(300);
    QQuickItem* skip = findItem(scene.window().contentItem(), "skipItem");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->isVisible());
    scene.click(*skip);
    waitFor([&] { return sent("user_settings", "POST").size() == 1; });
    ASSERT_EQ(sent("user_settings", "POST").size(), 1);
    EXPECT_EQ(sent("user_settings", "POST")[0].json().toObject(),
              (QJsonObject{{"user_id", upperId(userId)},
                           {"project_review",
                            QJsonObject{{"cadence_days", 14}, {"next_review_on", "2025-03-27"}, {"skipped", 1}}}}));
    scene.settle(100);
    EXPECT_TRUE(findItem(view, "headerStart")->isVisible());
    shoot(scene, "projects-review-status-row");

    QQuickItem* cadence = findItem(view, "cadencePicker");
    ASSERT_NE(cadence, nullptr);
    EXPECT_EQ(cadence->property("currentIndex").toInt(), 2);
    scene.click(*cadence);
    scene.settle(300);
    QQuickItem* weekly = visibleItemWithText(scene.window().contentItem(), QStringLiteral("1주마다"));
    ASSERT_NE(weekly, nullptr);
    scene.click(*weekly);
    waitFor([&] { return sent("user_settings", "POST").size() == 2; });
    ASSERT_EQ(sent("user_settings", "POST").size(), 2);
    EXPECT_EQ(sent("user_settings", "POST")[1].json().toObject().value("project_review").toObject().value("cadence_days"),
              QJsonValue(7));
    EXPECT_EQ(page->board()->toast()->message(), QStringLiteral("1주마다 점검할게요"));
    scene.settle(50);
    EXPECT_EQ(cadence->property("currentIndex").toInt(), 1);
    expectQuiet(scene);
}

TEST_F(ProjectsPageReview, NoSuggestions_OpensOnTheFinishedView)
{
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    startFromTheBanner(scene, view, false);
    EXPECT_FALSE(page->review()->hasCard());
    EXPECT_FALSE(findItem(view, "progress")->isVisible());
    EXPECT_EQ(findItem(view, "closingTitle")->property("text").toString(), QStringLiteral("지금은 고칠 게 안 보여요"));
    shoot(scene, "projects-review-flow-opening");
    expectQuiet(scene);
}

TEST_F(ProjectsPageReview, GoalLinkCard_AGoalPickedFromTheMenu_ThatRowLinked)
{
    const QString user = userId.toString(QUuid::WithoutBraces);
    const QUuid plan = QUuid::createUuid();
    const QUuid tidy = QUuid::createUuid();
    backend.insertRows("focus_projects",
                       QJsonArray{QJsonObject{{"id", upperId(plan)}, {"user_id", user}, {"name", "기획서"},
                                              {"color", "#30A46C"}, {"stage", "go"}, {"priority", "focus"}, {"sort_order", 2}},
                                  QJsonObject{{"id", upperId(tidy)}, {"user_id", user}, {"name", "서류 정리"},
                                              {"stage", "go"}, {"priority", "focus"}, {"sort_order", 3}}});
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    startFromTheBanner(scene, view, true);
    ASSERT_EQ(page->review()->cardKind(), QStringLiteral("linkGoal"));
    backend.clearRequests();

    QQuickItem* pick = findItem(view, "pickGoal-" + canonicalUuidText(plan));
    ASSERT_NE(pick, nullptr);
    scene.click(*pick);
    scene.settle(300);
    QQuickItem* book = findItem(scene.window().contentItem(), "goalItem-0");
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->isVisible());
    scene.click(*book);
    waitFor([&] { return !patches().isEmpty(); });
    ASSERT_EQ(patches().size(), 1);
    EXPECT_EQ(patches()[0], (QJsonObject{{"goal_id", upperId(bookGoal.id)}}));
    EXPECT_EQ(backend.requestsTo("/rest/v1/focus_projects").last().queryValue("id").toUpper(), "EQ." + upperId(plan));
    scene.settle(200);
    // The linked row shows its goal; the other still offers the menu, and the card stays.
    EXPECT_FALSE(findItem(view, "pickGoal-" + canonicalUuidText(plan))->isVisible());
    EXPECT_NE(visibleItemWithText(findItem(view, "suggestionCard"), bookGoal.title), nullptr);
    EXPECT_TRUE(findItem(view, "pickGoal-" + canonicalUuidText(tidy))->isVisible());
    EXPECT_EQ(page->review()->cardKind(), QStringLiteral("linkGoal"));
    shoot(scene, "projects-review-flow-goal-link");
    expectQuiet(scene);
}

TEST_F(ProjectsPageReview, LowerPairCard_BothMovedToLaterInOrder)
{
    // 웹사이트 last worked on 50 days ago, 운동 40: both a month and more without a record.
    const QString user = userId.toString(QUuid::WithoutBraces);
    const QList<std::pair<QUuid, const char*>> lastDays{{normal, "2025-01-21"}, {second, "2025-01-31"}};
    for (const auto& [project, day] : lastDays)
        backend.insertRows("hanil", QJsonArray{QJsonObject{{"id", upperId(QUuid::createUuid())}, {"user_id", user},
                                                           {"name", "정리"}, {"project_id", upperId(project)},
                                                           {"kind", "work"}, {"status", "active"},
                                                           {"last_day", day}, {"total_minutes", 60}}});
    QmlScene scene(Appearance::Light, {1200, 760});
    QQuickItem* view = loadDue(scene);
    ASSERT_NE(view, nullptr);
    startFromTheBanner(scene, view, true);
    ASSERT_EQ(page->review()->cardKind(), QStringLiteral("lower"));
    QQuickItem* primary = findItem(view, "cardPrimary");
    ASSERT_EQ(primary->property("text").toString(), QStringLiteral("나중에로 내리기"));
    backend.clearRequests();
    scene.click(*primary);
    waitFor([&] { return patches().size() >= 2; });
    const QList<FakeRequest> sentPatches = sent("focus_projects", "PATCH");
    ASSERT_EQ(sentPatches.size(), 2);
    const QJsonObject later{{"priority", "later"}, {"sort_order", 0}};
    EXPECT_EQ(sentPatches[0].json().toObject(), later);
    EXPECT_EQ(sentPatches[0].queryValue("id").toUpper(), "EQ." + upperId(normal));
    EXPECT_EQ(sentPatches[1].json().toObject(), later);
    EXPECT_EQ(sentPatches[1].queryValue("id").toUpper(), "EQ." + upperId(second));
    expectQuiet(scene);
}

} // namespace
