#include "FakeHanilRepository.h"
#include "FitsWindow.h"
#include "InputMethodKeys.h"
#include "QmlScene.h"
#include "RecordBackendTest.h"
#include "RunSync.h"

#include "backend/DateHelpers.h"
#include "record/DayFlowModel.h"
#include "record/data/KeyedVariantRows.h"
#include <QQuickItem>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString viewHanilA = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString viewProjectX = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

// A secondary click at the item's centre, through the window.
void rightClick(QQuickWindow& window, QQuickItem& item)
{
    const QPointF at = item.mapToScene({ item.width() / 2, item.height() / 2 });
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, at, window.mapToGlobal(at.toPoint()), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
}

} // namespace

// The record page over the fake backend, in both appearances.
class RecordView : public RecordBackendTest, public ::testing::WithParamInterface<Appearance> {
protected:
    void SetUp() override
    {
        RecordBackendTest::SetUp();
        setStatus(QJsonObject { { "has_pipeline", true }, { "migrate_done", false } });
    }

    // A day with a verdict, an hour with five named episodes and away time, and allocation.
    void seedHanilDay(const char* key = "2025-03-14")
    {
        QJsonArray top;
        QJsonArray hanils;
        for (int i = 0; i < 5; ++i) {
            const QString id = i == 0 ? viewHanilA : QUuid::createUuid().toString(QUuid::WithoutBraces);
            top << QJsonObject { { "hanil_id", id }, { "minutes", 30 - i * 4 } };
            hanils << QJsonObject { { "id", id }, { "user_id", owner() }, { "name", QStringLiteral("<b>일</b> %1").arg(i + 1) },
                                    { "kind", "work" }, { "status", "active" }, { "total_minutes", 30 } };
        }
        // A second day names the same first episode and project: they are stored once.
        if (!backend.rows("focus_projects").isEmpty()) hanils.removeFirst();
        backend.insertRows("hanil", hanils);
        if (backend.rows("focus_projects").isEmpty())
            backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", viewProjectX }, { "user_id", owner() },
                                                                            { "name", "원고" }, { "color", "#4F7CFF" } } });
        const auto hour = [](int h, double away, double active, int level, QJsonArray top) {
            return QJsonObject { { "hour", h }, { "away", away }, { "active", active }, { "level", level }, { "top", top } };
        };
        backend.insertRows(
            "hanil_days",
            QJsonArray { QJsonObject {
                { "user_id", owner() },
                { "day", key },
                { "hours", QJsonArray { hour(1, 60, 0, 0, {}), hour(2, 60, 0, 0, {}), hour(9, 5, 40, 2, {}),
                                        hour(10, 25, 35, 5, top), hour(14, 0, 20, 3, QJsonArray { top[1] }) } },
                { "allocation", QJsonArray { QJsonObject { { "project_id", viewProjectX }, { "minutes", 95 } },
                                             QJsonObject { { "project_id", QJsonValue::Null }, { "minutes", 20 } } } },
                { "calendar", QJsonArray { QJsonObject { { "title", "주간 회의" }, { "start", "09:00" }, { "end", "10:30" },
                                                         { "status", "recorded" } } } },
                { "work_minutes", 115 },
                { "rest_minutes", 10 },
                { "verdict", "오전 집중이 좋았어요. <i>오후</i>는 흩어졌어요." },
                { "best_hour", 10 } } });
    }

    QQuickItem* show()
    {
        QQuickItem* view = scene.load("record/RecordView.qml", { { "viewModel", QVariant::fromValue(model.get()) } }, true);
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        return view;
    }

    void waitLoaded() { ASSERT_TRUE(waitUntil([&] { return !model->state().isLoading(); })); scene.settle(100); }

    // The page where the dashboard lays it out in its default window.
    QQuickItem* showAtDefaultSize()
    {
        scene.window().resize(kDefaultWindowSize);
        QQuickItem* view = scene.load("record/RecordView.qml", { { "viewModel", QVariant::fromValue(model.get()) } });
        EXPECT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
        if (view) placeAsDefaultPage(*view);
        return view;
    }

    void expectFits(const QString& name)
    {
        scene.settle(200);
        scene.screenshot(name);
        const QStringList off = itemsOffWindow(scene.window());
        EXPECT_TRUE(off.isEmpty()) << name.toStdString() << ":\n" << off.join('\n').toStdString();
    }

    void expectClean() { EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString(); }

    QmlScene scene { GetParam(), { 1000, 1300 } };
};

TEST_P(RecordView, SkeletonWhileTheFirstLoadRuns)
{
    auto hanil = std::make_shared<FakeHanilRepository>();
    hanil->held = { QStringLiteral("fetchAvailableDays") };
    model = makeModel(hanil);
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    scene.settle(100);
    EXPECT_TRUE(findItem(view, "recordLoading"));
    EXPECT_TRUE(findItem(view, "organiseNowButton"));
    expectClean();
    scene.screenshot("record-loading");
    hanil->release();
    ASSERT_TRUE(waitUntil([&] { return model->state().isLoaded(); }));
}

TEST_P(RecordView, FailedLoadRetriesFromTheErrorState)
{
    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/rpc/hanil_status");
    QQuickItem* view = show();
    waitLoaded();
    auto* failed = findItem(view, "recordFailed");
    ASSERT_TRUE(failed);
    scene.screenshot("record-failed");
    backend.clearRequests();
    QQuickItem* retry = visibleItemWithText(failed, QStringLiteral("다시 시도"));
    ASSERT_TRUE(retry);
    scene.click(*retry);
    ASSERT_TRUE(waitUntil([&] { return model->state().isLoaded(); }));
    EXPECT_EQ(backend.requestsTo("/rest/v1/rpc/hanil_status").size(), 1);
    scene.settle(100);
    EXPECT_TRUE(findItem(view, "recordEmpty"));
    expectClean();
}

TEST_P(RecordView, HanilDay_RequestNowChipsMoveAndRowOpening)
{
    seedHanilDay();
    seedHanilDay("2025-03-12");
    QQuickItem* view = show();
    waitLoaded();
    ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);
    auto* verdict = findItem(view, "verdict");
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->property("textFormat").toInt(), int(Qt::PlainText));
    expectClean();
    scene.screenshot("record-hanil-day");

    // A flow row opens to its hidden episodes.
    auto* row = findItem(view, "flowRow-h10");
    ASSERT_TRUE(row);
    auto* open = findItem(row, "openLines");
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isVisible());
    scene.click(*row);
    scene.settle(250);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(model->dayFlow()->expandedHour(), 10);
    scene.screenshot("record-hanil-day-open");

    // Organise now: one request, its toast.
    backend.onRpc("hanil_request_now", [](const FakeRequest&, std::optional<QUuid>) { return FakeResponse::json(200, true); });
    auto* organise = findItem(view, "organiseNowButton");
    ASSERT_TRUE(organise);
    scene.click(*organise);
    ASSERT_TRUE(waitUntil([&] { return model->toast()->isShown(); }));
    EXPECT_EQ(backend.requestsTo("/rest/v1/rpc/hanil_request_now").size(), 1);
    EXPECT_EQ(model->toast()->message(), RecordViewModel::requestStartedText);

    // Right-click a journal row, then a project of the move menu.
    backend.onRpc("hanil_move", [](const FakeRequest&, std::optional<QUuid>) { return FakeResponse::json(200, QJsonValue::Null); });
    auto* journalRow = findItem(view, "journalRow-" + viewHanilA);
    ASSERT_TRUE(journalRow);
    rightClick(scene.window(), *journalRow);
    scene.settle(300);
    QQuickItem* submenu = visibleItemWithText(scene.window().contentItem(), QStringLiteral("다른 프로젝트로 옮기기"));
    ASSERT_TRUE(submenu);
    scene.click(*submenu);
    scene.settle(300);
    auto* project = findItem(scene.window().contentItem(), "moveTo-" + viewProjectX);
    ASSERT_TRUE(project);
    const qsizetype dayReads = backend.requestsTo("/rest/v1/hanil_days").size();
    scene.click(*project);
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/rest/v1/rpc/hanil_move").size() == 1; }));
    const QJsonValue body = backend.requestsTo("/rest/v1/rpc/hanil_move")[0].json();
    EXPECT_EQ(body["p_id"].toString().toUpper(), viewHanilA);
    EXPECT_EQ(body["p_project_id"].toString().toUpper(), viewProjectX);
    ASSERT_TRUE(waitUntil([&] { return model->toast()->message() == RecordViewModel::movedText; }));
    // The toast shows before the day is read again: that read must be in before the count below.
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/rest/v1/hanil_days").size() == dayReads + 1; }));

    // A chip asks for its own Korean day (once the reload after the move is done).
    drainRequests();
    backend.clearRequests();
    auto* chip = findItem(view, "dayChip-2025-03-12");
    ASSERT_TRUE(chip);
    scene.click(*chip);
    ASSERT_TRUE(waitUntil([&] { return std::get<HanilDay>(*model->state().value()).day.date() == QDate(2025, 3, 11); }));
    const auto reads = backend.requestsTo("/rest/v1/hanil_days");
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].queryValue("day"), QStringLiteral("eq.2025-03-12"));
    scene.settle(100);
    expectClean();
}

TEST_P(RecordView, LegacyReportAndEmptyDay)
{
    backend.insertRows("focus_reports",
                       QJsonArray { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                  { "user_id", owner() },
                                                  { "report_type", "daily" },
                                                  { "period_start", "2025-03-14" },
                                                  { "period_end", "2025-03-14" },
                                                  { "content", QJsonObject { { "verdict", "집중한 하루였어요" } } },
                                                  { "created_at", "2025-03-14T12:00:00Z" } } });
    QQuickItem* view = show();
    waitLoaded();
    ASSERT_EQ(model->content(), RecordViewModel::LegacyReportContent);
    EXPECT_TRUE(findItem(view, "legacyReport"));
    expectClean();
    scene.screenshot("record-legacy-report");

    backend.clearRows("focus_reports");
    model->selectDay(QStringLiteral("2025-03-14"));
    ASSERT_TRUE(waitUntil([&] { return model->content() == RecordViewModel::EmptyContent; }));
    scene.settle(100);
    EXPECT_TRUE(findItem(view, "recordEmpty"));
    EXPECT_FALSE(findItem(view, "legacyReport"));
    expectClean();
    scene.screenshot("record-empty");
}

// On a backend with no AI service nothing organises the records: the page says so once, in the
// notice, offers no "지금 정리", and an empty day adds no promise of its own.
TEST_P(RecordView, BackendWithoutAI_SaysSoOnceAndOffersNoOrganiseNow)
{
    setStatus(QJsonObject { { "has_pipeline", false }, { "migrate_done", true } });
    backend.onFunction("ai-proxy", [](const FakeRequest&, std::optional<QUuid>) {
        return FakeResponse::json(501, QJsonObject { { "error", "없는 기능" } });
    });
    seedHanilDay();
    QQuickItem* view = showAtDefaultSize();
    ASSERT_TRUE(view);
    waitLoaded();
    ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);
    EXPECT_FALSE(model->organisesHere());
    EXPECT_EQ(findItem(view, "pipelineNotice")->property("text").toString(), RecordViewModel::noAIServiceText);
    EXPECT_FALSE(findItem(view, "organiseNowButton")->isVisible());
    EXPECT_FALSE(visibleItemWithText(view, QStringLiteral("기록 정리가 아직 켜지지 않았어요")));
    expectFits("record-default-no-ai");

    model->selectDay(QStringLiteral("2025-03-12"));
    ASSERT_TRUE(waitUntil([&] { return model->content() == RecordViewModel::EmptyContent; }));
    scene.settle(100);
    QQuickItem* empty = findItem(view, "recordEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->property("message").toString(), QString());
    expectClean();
}

// A backend whose AI service answers keeps its own words: the pipeline is not on yet, and "지금
// 정리" is there to ask for it.
TEST_P(RecordView, BackendWithAIButNoPipeline_KeepsItsNoticeAndTheButton)
{
    setStatus(QJsonObject { { "has_pipeline", false }, { "migrate_done", true } });
    backend.onFunction("ai-proxy", [](const FakeRequest&, std::optional<QUuid>) {
        return FakeResponse::json(400, QJsonObject { { "error", "no request" } });
    });
    QQuickItem* view = show();
    ASSERT_TRUE(view);
    waitLoaded();
    EXPECT_TRUE(model->organisesHere());
    EXPECT_EQ(findItem(view, "pipelineNotice")->property("text").toString(), QStringLiteral("기록 정리가 아직 켜지지 않았어요"));
    EXPECT_TRUE(findItem(view, "organiseNowButton")->isVisible());
    expectClean();
}

// At the default window size the day's picture fits with a row opened and the move menu out,
// and so does a report's day.
TEST_P(RecordView, DefaultWindow_DayReportAndMenusFit)
{
    seedHanilDay();
    backend.insertRows("focus_reports",
                       QJsonArray { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                  { "user_id", owner() },
                                                  { "report_type", "daily" },
                                                  { "period_start", "2025-03-12" },
                                                  { "period_end", "2025-03-12" },
                                                  { "content", QJsonObject { { "verdict", "집중한 하루였어요" },
                                                                             { "summary", "원고에 가장 많은 시간을 썼어요." } } },
                                                  { "created_at", "2025-03-12T12:00:00Z" } } });
    backend.insertRows("hanil_days", QJsonArray { QJsonObject { { "user_id", owner() }, { "day", "2025-03-13" },
                                                               { "work_minutes", 1 }, { "rest_minutes", 0 } } });
    QQuickItem* view = showAtDefaultSize();
    ASSERT_TRUE(view);
    waitLoaded();
    ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);
    scene.click(*findItem(view, "flowRow-h10"));
    expectFits("record-default-day");
    // The journal lies below the fold: scrolled to, its row's menu opens near the window's bottom.
    QMetaObject::invokeMethod(findItem(view, "recordScroll"), "positionViewAtEnd");
    scene.settle(200);
    QQuickItem* journalRow = findItem(view, "journalRow-" + viewHanilA);
    ASSERT_TRUE(journalRow);
    rightClick(scene.window(), *journalRow);
    scene.settle(300);
    QQuickItem* submenu = visibleItemWithText(scene.window().contentItem(), QStringLiteral("다른 프로젝트로 옮기기"));
    ASSERT_TRUE(submenu);
    scene.click(*submenu);
    expectFits("record-default-move-menu");
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    corvel::test::pressKey(scene.window(), Qt::Key_Escape);
    scene.settle(300);
    model->selectDay(QStringLiteral("2025-03-12"));
    ASSERT_TRUE(waitUntil([&] { return model->content() == RecordViewModel::LegacyReportContent; }));
    expectFits("record-default-report");
    expectClean();
}

TEST_P(RecordView, ManyChipsStartScrolledToTheNewest)
{
    QJsonArray days;
    for (int i = 0; i < 40; ++i)
        days << QJsonObject { { "user_id", owner() }, { "day", QDate(2025, 2, 1).addDays(i).toString(Qt::ISODate) },
                              { "work_minutes", 1 }, { "rest_minutes", 0 } };
    backend.insertRows("hanil_days", days);
    QQuickItem* view = show();
    waitLoaded();
    auto* chips = findItem(view, "dayChips");
    ASSERT_TRUE(chips);
    EXPECT_EQ(model->dayChips()->count(), 30);
    const qreal contentWidth = chips->property("contentWidth").toReal();
    ASSERT_GT(contentWidth, chips->width());
    // The header pads the strip, so the list starts at a negative origin.
    EXPECT_DOUBLE_EQ(chips->property("contentX").toReal(), chips->property("originX").toReal() + contentWidth - chips->width());
    expectClean();
    scene.screenshot("record-many-chips");
}

// Where nothing organises the days, the page shows this computer's record of the day at the
// default window size: its chip, the peak line and strip, an hour's applications.
TEST_P(RecordView, BackendWithoutAI_ShowsWhatThisComputerRecorded)
{
    backend.onFunction("ai-proxy", [](const FakeRequest&, std::optional<QUuid>) {
        return FakeResponse::json(501, QJsonObject { { "error", "없는 기능" } });
    });
    backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", viewProjectX }, { "user_id", owner() },
                                                                    { "name", "원고" }, { "color", "#4F7CFF" } } });
    const auto block = [](const QString& app, int fromHour, int fromMinute, int minutes, std::optional<QUuid> project) {
        ActivityBlock b;
        b.id = QUuid::createUuid();
        b.appName = app;
        b.startedAt = QDateTime(QDate(2025, 3, 14), QTime(fromHour, fromMinute), kstTimeZone()).toUTC();
        b.endedAt = b.startedAt.addSecs(minutes * 60);
        b.projectId = project;
        return b;
    };
    RecordedDaySource source;
    source.days = [](const QDateTime&) { return QList<QDate> { QDate(2025, 3, 13), QDate(2025, 3, 14) }; };
    source.blocks = [&](const QDateTime& day) {
        if (day.toTimeZone(kstTimeZone()).date() != QDate(2025, 3, 14)) return QList<ActivityBlock> {};
        return QList<ActivityBlock> { block("Code", 9, 10, 50, QUuid(viewProjectX)), block("Firefox", 10, 0, 25, std::nullopt),
                                      block(awayAppName, 10, 25, 20, std::nullopt), block("Code", 11, 0, 45, QUuid(viewProjectX)) };
    };
    model = makeModel();
    model->setRecordedDaySource(source);
    QQuickItem* view = showAtDefaultSize();
    ASSERT_TRUE(view);
    waitLoaded();
    ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);
    EXPECT_TRUE(findItem(view, "dayChip-2025-03-14"));
    EXPECT_TRUE(visibleItemWithText(view, QStringLiteral("9시에 가장 몰입했어요")));
    EXPECT_TRUE(visibleItemWithText(view, QStringLiteral("Firefox")));
    EXPECT_FALSE(findItem(view, "recordEmpty") && findItem(view, "recordEmpty")->isVisible());
    // Nothing organises the day here: no verdict is promised for the night.
    EXPECT_FALSE(visibleItemWithText(view, QStringLiteral("밤에 정리돼요")));
    expectFits("record-default-this-computer");
    expectClean();
}

INSTANTIATE_TEST_SUITE_P(Appearances, RecordView, ::testing::Values(Appearance::Light, Appearance::Dark),
                         [](const auto& info) { return info.param == Appearance::Light ? "Light" : "Dark"; });
