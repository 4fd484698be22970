// How soon the long lists show and how smoothly they scroll, through their QML in the offscreen
// scene: the plan page over the to-do repository on the local backend with 1,000 open to-dos
// (in 30 categories, in one category, and with 40 of them in focus), the project board with 300
// projects, the tray panel's focus list with 200 rows, and the record page with a day of 288
// day-flow rows (more than a day holds: each hour is also a strip cell), a real day of 24 hours
// and a report with 100 timeline groups.
//
// "first frame": wall time from the model's answer (the list published) to the first frame that
// shows rows. "scroll step": GUI-thread CPU time from moving the list by one wheel step to the
// frame that shows it (CPU, not wall: the offscreen window waits for its next frame tick, which is
// idle time, not work).
#include "../tests/plan/PlanFakes.h"
#include "../tests/record/RecordBackendTest.h"
#include "FakeFocusSession.h"
#include "QmlScene.h"
#include "RunSync.h"
#include "TodoBackendTest.h"

#include "core/Task.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/SupabaseMenuBarFocusSource.h"
#include "plan/PlanPageModel.h"
#include "projects/ProjectBoardPresenter.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/SupabaseProjectBoardRepository.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLocale>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <ctime>
#include "RunBenchmarks.h"

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime now(QDate(2026, 3, 15), QTime(1, 0), Qt::UTC);

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool hasItemNamed(QQuickItem* item, QStringView prefix)
{
    if (item->objectName().startsWith(prefix) && item->isVisible()) return true;
    for (QQuickItem* child : item->childItems())
        if (hasItemNamed(child, prefix)) return true;
    return false;
}

QQuickItem* findNamed(QQuickItem* item, const QString& name)
{
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findNamed(child, name)) return found;
    return nullptr;
}

// Runs the event loop until `done` or five seconds have passed.
template <typename Done>
bool spinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Times the frames of one scene: answer → first frame with rows named `rowPrefix`, and scroll
// steps of the flickable named `listName`.
class FrameClock {
public:
    FrameClock(QmlScene& scene, QString rowPrefix)
        : m_scene(scene)
        , m_prefix(std::move(rowPrefix))
    {
        QObject::connect(&scene.window(), &QQuickWindow::frameSwapped, &m_context, [this] {
            ++m_frames;
            if (m_answered && !m_firstFrame && hasItemNamed(m_scene.window().contentItem(), m_prefix))
                m_firstFrame = m_sinceAnswer.nsecsElapsed() / 1e9;
        });
    }

    void answered()
    {
        if (m_answered) return;
        m_answered = true;
        m_sinceAnswer.start();
    }

    // Seconds from the answer to the first frame with rows; nullopt when none came.
    std::optional<double> firstFrame()
    {
        spinUntil([this] { return m_firstFrame.has_value(); });
        return m_firstFrame;
    }

    // One wheel step down the list (back to the top at its end, untimed); the CPU seconds to its frame.
    std::optional<double> scrollStep(QQuickItem& list, qreal step = 120)
    {
        const qreal end = list.property("contentHeight").toReal() - list.height();
        if (list.property("contentY").toReal() + step > end) {
            list.setProperty("contentY", 0);
            const int before = m_frames;
            spinUntil([&] { return m_frames > before; });
        }
        const int before = m_frames;
        const double start = threadCpuSeconds();
        list.setProperty("contentY", list.property("contentY").toReal() + step);
        if (!spinUntil([&] { return m_frames > before; })) return std::nullopt;
        return threadCpuSeconds() - start;
    }

private:
    QmlScene& m_scene;
    QString m_prefix;
    QObject m_context;
    bool m_answered = false;
    QElapsedTimer m_sinceAnswer;
    std::optional<double> m_firstFrame;
    int m_frames = 0;
};

// Runs `measure` per iteration and reports its seconds; an iteration without a figure ends the run.
template <typename Measure>
void reportEach(benchmark::State& state, Measure measure)
{
    for (auto _ : state) {
        const std::optional<double> seconds = measure();
        if (!seconds) {
            state.SkipWithError("no frame came");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

// --- the plan page -----------------------------------------------------------------------------

enum class PlanShape { ThirtyCategories, OneCategory, FortyInFocus, ManyCategories };

class PlanRig : public TodoBackendTest {
public:
    using BackendTest::clock;
    using BackendTest::drainRequests;

    explicit PlanRig(PlanShape shape)
    {
        SetUp();
        clock.set(now);
        h.clock.set(now);
        storeSession();
        sync = makeSync();
        repository = std::make_unique<SupabaseTodoListRepository>(*sync);
        const int categories = shape == PlanShape::ManyCategories ? 250 : 30;
        const int todos = shape == PlanShape::ManyCategories ? 1005 : 1000;
        for (int i = 0; i < categories; ++i) h.categories.names << QStringLiteral("카테고리 %1").arg(i);
        QJsonArray rows;
        for (int i = 0; i < todos; ++i) {
            QJsonObject extra{{"created_at", now.addSecs(-60LL * (i + 1)).toString(Qt::ISODateWithMs)},
                              {"updated_at", now.addSecs(-60LL * (i + 1)).toString(Qt::ISODateWithMs)},
                              {"status", "active"}};
            if (shape == PlanShape::FortyInFocus && i < 40) {
                extra.insert("is_active", true);
                extra.insert("position", i + 1);
            } else {
                extra.insert("category", h.categories.names[shape == PlanShape::OneCategory ? 0 : i % categories]);
            }
            if (i % 10 == 3) extra.insert("due_date", now.addDays(1 + i % 20).toString(Qt::ISODateWithMs));
            if (i % 7 == 0) extra.insert("urgency", "important");
            rows.append(row(QStringLiteral("할일 %1 · 보고서 초안 정리").arg(i), extra));
        }
        backend.insertRows(QStringLiteral("todos"), rows);
    }
    void TestBody() override {}

    std::unique_ptr<PlanViewModel> makePlan()
    {
        PlanViewModel::Dependencies d{*repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
        d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return std::make_unique<PlanViewModel>(std::move(d));
    }

    PlanHarness h;
    std::unique_ptr<SupabaseSync> sync;
    std::unique_ptr<SupabaseTodoListRepository> repository;
};

// A fresh page each iteration: the page starts its load as it comes on screen.
std::optional<double> planFirstFrame(PlanRig& rig)
{
    std::unique_ptr<PlanViewModel> plan = rig.makePlan();
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {900, 800});
    FrameClock frames(scene, QStringLiteral("row-"));
    QObject::connect(plan.get(), &PlanViewModel::todosChanged, plan.get(), [&] {
        if (!plan->todos().isEmpty()) frames.answered();
    });
    if (!scene.load(QStringLiteral("plan/PlanView.qml"), {{"page", QVariant::fromValue(&page)}}, true))
        return std::nullopt;
    const std::optional<double> seconds = frames.firstFrame();
    rig.drainRequests();
    return seconds;
}

void BM_PlanFirstFrame(benchmark::State& state)
{
    PlanRig rig(PlanShape(state.range(0)));
    reportEach(state, [&] { return planFirstFrame(rig); });
}
BENCHMARK(BM_PlanFirstFrame)
    ->ArgName("shape")->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The page loaded in `scene` until its first frame with rows; none when it never showed.
QQuickItem* showPlanPage(PlanRig& rig, PlanViewModel& plan, PlanPageModel& page, QmlScene& scene, FrameClock& frames)
{
    QObject::connect(&plan, &PlanViewModel::todosChanged, &plan, [&] {
        if (!plan.todos().isEmpty()) frames.answered();
    });
    QQuickItem* view = scene.load(QStringLiteral("plan/PlanView.qml"), {{"page", QVariant::fromValue(&page)}}, true);
    if (!view || !frames.firstFrame()) return nullptr;
    rig.drainRequests();
    return view;
}

void BM_PlanScrollStep(benchmark::State& state)
{
    PlanRig rig(PlanShape(state.range(0)));
    std::unique_ptr<PlanViewModel> plan = rig.makePlan();
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {900, 800});
    FrameClock frames(scene, QStringLiteral("row-"));
    QQuickItem* view = showPlanPage(rig, *plan, page, scene, frames);
    if (!view) {
        state.SkipWithError("the page did not show");
        return;
    }
    QQuickItem* list = findNamed(view, QStringLiteral("planList"));
    reportEach(state, [&] { return frames.scrollStep(*list); });
}
BENCHMARK(BM_PlanScrollStep)
    ->ArgName("shape")->DenseRange(0, 2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// 할일 → 칸 and back with 1,005 to-dos in 250 categories: wall time from the switch to the first
// frame that shows the other form (the engine builds what shows on the GUI thread, so this is
// the time the window stands still).
void BM_PlanBoardSwitch(benchmark::State& state)
{
    const bool toBoard = state.range(0) == 0;
    PlanRig rig(PlanShape::ManyCategories);
    std::unique_ptr<PlanViewModel> plan = rig.makePlan();
    PlanPageModel page(*plan, nullptr);
    QmlScene scene(Appearance::Light, {960, 700});
    FrameClock frames(scene, QStringLiteral("row-"));
    if (!showPlanPage(rig, *plan, page, scene, frames)) {
        state.SkipWithError("the page did not show");
        return;
    }
    runSync(plan->loadCategories());
    scene.settle();
    int swapped = 0;
    QObject::connect(&scene.window(), &QQuickWindow::frameSwapped, &page, [&] { ++swapped; });
    const auto shows = [&](const QString& prefix) { return hasItemNamed(scene.window().contentItem(), prefix); };
    for (auto _ : state) {
        if (!toBoard) {
            page.setViewMode(QStringLiteral("board"));
            spinUntil([&] { return shows(QStringLiteral("boardColumn-")); });
            scene.settle();
        }
        QElapsedTimer timer;
        timer.start();
        page.setViewMode(toBoard ? QStringLiteral("board") : QStringLiteral("list"));
        const QString target = toBoard ? QStringLiteral("boardColumn-") : QStringLiteral("row-");
        const int before = swapped;
        if (!spinUntil([&] { return swapped > before && shows(target) && (toBoard || !shows(QStringLiteral("boardColumn-"))); })) {
            state.SkipWithError("the other form did not show");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (toBoard) {
            page.setViewMode(QStringLiteral("list"));
            spinUntil([&] { return !shows(QStringLiteral("boardColumn-")); });
            scene.settle();
        }
    }
}
BENCHMARK(BM_PlanBoardSwitch)
    ->ArgName("toList")->DenseRange(0, 1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// --- the project board --------------------------------------------------------------------------

// 300 projects: every tenth in focus, every third of the rest for later, the others in the
// normal column (about 180 cards there).
class ProjectRig : public BackendTest {
public:
    using BackendTest::clock;
    using BackendTest::drainRequests;

    ProjectRig()
    {
        SetUp();
        clock.set(QDateTime(QDate(2025, 3, 12), QTime(20, 0), Qt::UTC));
        backend.onRpc(QStringLiteral("project_week_minutes"),
                      [](const FakeRequest&, auto) { return FakeResponse::json(200, QJsonArray{}); });
        storeSession();
        sync = makeSync();
        QJsonArray rows;
        for (int i = 0; i < 300; ++i) {
            const char* priority = i % 10 == 0 ? "focus" : i % 3 == 0 ? "later" : "normal";
            rows.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                    {"user_id", userId.toString(QUuid::WithoutBraces)},
                                    {"name", QStringLiteral("프로젝트 %1").arg(i)},
                                    {"stage", "go"},
                                    {"priority", priority},
                                    {"position", i}});
        }
        backend.insertRows(QStringLiteral("focus_projects"), rows);
    }
    void TestBody() override {}

    std::unique_ptr<ProjectBoardViewModel> makeModel()
    {
        return std::make_unique<ProjectBoardViewModel>(std::make_shared<SupabaseProjectBoardRepository>(*sync, clock),
                                                       nullptr, clock, QTimeZone("America/Los_Angeles"));
    }

    std::unique_ptr<SupabaseSync> sync;
};

struct ProjectScene {
    std::unique_ptr<ProjectBoardViewModel> model;
    std::unique_ptr<ProjectBoardPresenter> presenter;
    QmlScene scene{Appearance::Light, {1400, 900}};
    FrameClock frames{scene, QStringLiteral("card-")};
    QQuickItem* view = nullptr;

    explicit ProjectScene(ProjectRig& rig)
        : model(rig.makeModel())
        , presenter(std::make_unique<ProjectBoardPresenter>(*model))
    {
        view = scene.load(QStringLiteral("projects/ProjectBoardView.qml"), {{"presenter", QVariant::fromValue(presenter.get())}}, true);
        QObject::connect(model.get(), &ProjectBoardViewModel::stateChanged, model.get(), [this] {
            if (model->status()->isLoaded()) frames.answered();
        });
        corvel::spawn(model->reload());
    }
};

// Answer to first frame with rows, a fresh scene each time over one rig's data.
template <typename Rig, typename Scene>
void firstFrameOf(benchmark::State& state)
{
    Rig rig;
    reportEach(state, [&]() -> std::optional<double> {
        Scene s(rig);
        if (!s.view) return std::nullopt;
        const std::optional<double> seconds = s.frames.firstFrame();
        rig.drainRequests();
        return seconds;
    });
}

void BM_ProjectBoardFirstFrame(benchmark::State& state)
{
    firstFrameOf<ProjectRig, ProjectScene>(state);
}
BENCHMARK(BM_ProjectBoardFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProjectBoardScrollStep(benchmark::State& state)
{
    ProjectRig rig;
    ProjectScene s(rig);
    if (!s.view || !s.frames.firstFrame()) {
        state.SkipWithError("the board did not show");
        return;
    }
    rig.drainRequests();
    // The normal column, the longest.
    QQuickItem* cards = findNamed(findNamed(s.view, QStringLiteral("column-priority:normal")), QStringLiteral("cards"));
    if (!cards) {
        state.SkipWithError("no scrolling column");
        return;
    }
    reportEach(state, [&] { return s.frames.scrollStep(*cards); });
}
BENCHMARK(BM_ProjectBoardScrollStep)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// --- the tray panel's focus list ------------------------------------------------------------------

class FocusRig : public TodoBackendTest {
public:
    using BackendTest::clock;
    using BackendTest::drainRequests;

    FocusRig()
    {
        SetUp();
        storeSession();
        sync = makeSync();
        QJsonArray rows;
        for (int i = 0; i < 200; ++i)
            rows.append(row(QStringLiteral("집중 할일 %1").arg(i), {{"is_active", true}, {"position", i + 1}, {"status", "active"},
                                                                   {"created_at", "2026-03-01T00:00:00.000Z"}}));
        backend.insertRows(QStringLiteral("todos"), rows);
    }
    void TestBody() override {}

    std::unique_ptr<SupabaseSync> sync;
    FakeFocusSession session;
};

struct FocusScene {
    std::unique_ptr<MenuBarFocusViewModel> model;
    QmlScene scene{Appearance::Light, {360, 640}};
    FrameClock frames{scene, QStringLiteral("focusRow")};
    QQuickItem* view = nullptr;

    explicit FocusScene(FocusRig& rig)
        : model(std::make_unique<MenuBarFocusViewModel>(std::make_unique<SupabaseMenuBarFocusSource>(*rig.sync),
                                                        rig.session, rig.clock))
    {
        model->setExpanded(true);
        view = scene.load(QStringLiteral("menubar/MenuBarFocusList.qml"), {{"model", QVariant::fromValue(model.get())}});
        QObject::connect(model.get(), &MenuBarFocusViewModel::itemsChanged, model.get(), [this] {
            if (model->count() > 0) frames.answered();
        });
        model->reloadNow();
    }
};

void BM_TrayFocusFirstFrame(benchmark::State& state)
{
    firstFrameOf<FocusRig, FocusScene>(state);
}
BENCHMARK(BM_TrayFocusFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TrayFocusScrollStep(benchmark::State& state)
{
    FocusRig rig;
    FocusScene s(rig);
    if (!s.view || !s.frames.firstFrame()) {
        state.SkipWithError("the list did not show");
        return;
    }
    rig.drainRequests();
    reportEach(state, [&] { return s.frames.scrollStep(*findNamed(s.view, QStringLiteral("focusRows")), 60); });
}
BENCHMARK(BM_TrayFocusScrollStep)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// --- the record page ------------------------------------------------------------------------------

enum class RecordShape { DayFlow, Report, Day };

// A day of 288 (or a real day's 24) busy hour rows, each naming one episode; or, on a day
// without a hanil picture, a daily report with 100 timeline groups (entries without a project are
// never merged).
class RecordRig : public RecordBackendTest {
public:
    using BackendTest::drainRequests;
    using RecordBackendTest::makeModel;

    explicit RecordRig(RecordShape shape)
    {
        SetUp();
        if (shape != RecordShape::Report) {
            const QString hanilId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            backend.insertRows("hanil", QJsonArray{QJsonObject{{"id", hanilId}, {"user_id", owner()}, {"name", "설계 문서"},
                                                               {"kind", "work"}, {"status", "active"}, {"total_minutes", 30}}});
            QJsonArray hours;
            const int hourCount = shape == RecordShape::Day ? 24 : 288;
            for (int h = 0; h < hourCount; ++h)
                hours << QJsonObject{{"hour", h}, {"away", 0}, {"active", 30}, {"level", 1 + h % 5},
                                     {"top", QJsonArray{QJsonObject{{"hanil_id", hanilId}, {"minutes", 30}}}}};
            backend.insertRows("hanil_days", QJsonArray{QJsonObject{{"user_id", owner()}, {"day", "2025-03-14"}, {"hours", hours},
                                                                    {"work_minutes", 600}, {"rest_minutes", 0}}});
        } else {
            QJsonArray timeline;
            for (int i = 0; i < 100; ++i) {
                const QTime start = QTime(8, 0).addSecs(i * 6 * 60);
                timeline << QJsonObject{{"start", start.toString("HH:mm")}, {"end", start.addSecs(5 * 60).toString("HH:mm")},
                                        {"label", QStringLiteral("문서 작업 %1").arg(i)}, {"minutes", 5}};
            }
            const QJsonObject content{{"verdict", "집중한 하루였어요"},
                                      {"chunks", QJsonArray{QJsonObject{{"start", "08:00"}, {"end", "18:00"}, {"title", "문서 작업"},
                                                                        {"minutes", 500}}}},
                                      {"timeline", timeline}};
            backend.insertRows("focus_reports", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                       {"user_id", owner()}, {"report_type", "daily"},
                                                                       {"period_start", "2025-03-14"}, {"period_end", "2025-03-14"},
                                                                       {"content", content}, {"created_at", "2025-03-14T12:00:00Z"}}});
        }
    }
    void TestBody() override {}
};

struct RecordScene {
    std::unique_ptr<RecordViewModel> model;
    QmlScene scene{Appearance::Light, {1000, 900}};
    FrameClock frames;
    QQuickItem* view = nullptr;

    RecordScene(RecordRig& rig, RecordShape shape)
        : model(rig.makeModel())
        , frames(scene, shape != RecordShape::Report ? QStringLiteral("flowRow-") : QStringLiteral("legacyReport"))
    {
        QObject::connect(model.get(), &RecordViewModel::stateChanged, model.get(), [this] {
            if (model->content() == RecordViewModel::HanilDayContent || model->content() == RecordViewModel::LegacyReportContent)
                frames.answered();
        });
        // The page starts its load as it comes on screen.
        view = scene.load(QStringLiteral("record/RecordView.qml"), {{"viewModel", QVariant::fromValue(model.get())}}, true);
    }

    // The page's vertical flickable.
    QQuickItem* scroller() const
    {
        QQuickItem* scroll = findNamed(view, QStringLiteral("recordScroll"));
        if (scroll && !scroll->property("contentY").isValid()) scroll = scroll->property("contentItem").value<QQuickItem*>();
        return scroll;
    }
};

void BM_RecordFirstFrame(benchmark::State& state)
{
    RecordRig rig(RecordShape(state.range(0)));
    reportEach(state, [&]() -> std::optional<double> {
        RecordScene s(rig, RecordShape(state.range(0)));
        if (!s.view) return std::nullopt;
        const std::optional<double> seconds = s.frames.firstFrame();
        rig.drainRequests();
        return seconds;
    });
}
BENCHMARK(BM_RecordFirstFrame)
    ->ArgName("shape")->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The report scrolls with its timeline open.
void BM_RecordScrollStep(benchmark::State& state)
{
    const RecordShape shape = RecordShape(state.range(0));
    RecordRig rig(shape);
    RecordScene s(rig, shape);
    if (!s.view || !s.frames.firstFrame()) {
        state.SkipWithError("the page did not show");
        return;
    }
    rig.drainRequests();
    if (shape == RecordShape::Report) {
        QQuickItem* disclosure = findNamed(s.view, QStringLiteral("timelineDisclosure"));
        if (!disclosure) {
            state.SkipWithError("no timeline");
            return;
        }
        disclosure->setProperty("expanded", true);
        spinUntil([&] { return hasItemNamed(s.view, QStringLiteral("timelineGroupRow")); });
    }
    QQuickItem* scroll = s.scroller();
    if (!scroll) {
        state.SkipWithError("no scrolling page");
        return;
    }
    reportEach(state, [&] { return s.frames.scrollStep(*scroll); });
}
BENCHMARK(BM_RecordScrollStep)
    ->ArgName("shape")->DenseRange(0, 2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    return runBenchmarks<QApplication>(argc, argv);
}
