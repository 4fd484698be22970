#include "FakeHanilRepository.h"
#include "RecordBackendTest.h"
#include "RunSync.h"

#include "backend/DateHelpers.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "record/DayFlowModel.h"
#include "record/RecordedDay.h"
#include "record/data/KeyedVariantRows.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

const QString hanilA = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString hanilB = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");
const QString projectX = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

QDateTime kstDay(const char* key) { return *kstDayKeyFormatter().parse(QString::fromLatin1(key)); }

// Each page row as "<rowKind> <key>".
QStringList pageShape(const KeyedVariantRows& rows)
{
    QStringList shape;
    for (const QVariantMap& row : rows.rows())
        shape << row.value("rowKind").toString() + ' ' + row.value("key").toString();
    return shape;
}

// The changes a model reports, one text each.
struct ChangeLog {
    explicit ChangeLog(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [this] { changes << "reset"; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int first, int last) { changes << QStringLiteral("insert %1-%2").arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int first, int last) { changes << QStringLiteral("remove %1-%2").arg(first).arg(last); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context, [this] { changes << "move"; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& from, const QModelIndex& to) { changes << QStringLiteral("change %1-%2").arg(from.row()).arg(to.row()); });
    }
    QObject context;
    QStringList changes;
};

} // namespace

class RecordModel : public RecordBackendTest {
protected:
    void addDay(const char* key, QJsonArray hours = {}, QJsonValue verdict = QJsonValue::Null)
    {
        backend.insertRows("hanil_days", QJsonArray { QJsonObject { { "user_id", owner() },
                                                                    { "day", key },
                                                                    { "hours", hours },
                                                                    { "work_minutes", 60 },
                                                                    { "rest_minutes", 0 },
                                                                    { "verdict", verdict } } });
    }

    void addHanil(const QString& id, const char* name)
    {
        backend.insertRows("hanil", QJsonArray { QJsonObject { { "id", id }, { "user_id", owner() }, { "name", name },
                                                               { "kind", "work" }, { "status", "active" },
                                                               { "total_minutes", 10 } } });
    }

    void addReport(const char* type, const char* day, const char* created)
    {
        backend.insertRows("focus_reports",
                           QJsonArray { QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) },
                                                      { "user_id", owner() },
                                                      { "report_type", type },
                                                      { "period_start", day },
                                                      { "period_end", day },
                                                      { "content", QJsonObject { { "verdict", created } } },
                                                      { "created_at", created } } });
    }

    static QJsonObject hour(int h, QJsonArray top) { return { { "hour", h }, { "away", 0 }, { "active", 30 }, { "level", 3 }, { "top", top } }; }
    static QJsonObject top(const QString& id, double minutes) { return { { "hanil_id", id }, { "minutes", minutes } }; }

    const RecordViewModel::RecordData* data() const { return model->state().value(); }
    QString legacyVerdict() const
    {
        const auto* report = data() ? std::get_if<FocusReport>(data()) : nullptr;
        return report ? report->content.verdict : QString();
    }

};

TEST_F(RecordModel, FirstLoadSelectsTheNewestDayAndAPickSurvivesReloads)
{
    addDay("2025-03-10");
    addDay("2025-03-12");
    runSync(model->load());
    EXPECT_EQ(model->selectedDay(), kstDay("2025-03-12"));
    ASSERT_TRUE(data());
    EXPECT_TRUE(std::holds_alternative<HanilDay>(*data()));
    EXPECT_EQ(model->content(), RecordViewModel::HanilDayContent);

    model->selectDay(QStringLiteral("2025-03-10"));
    runSync(model->load());
    EXPECT_EQ(model->selectedDay(), kstDay("2025-03-10"));
    EXPECT_EQ(std::get<HanilDay>(*data()).day, kstDay("2025-03-10"));

    // Each request for the day asked for the Korean day of the chip.
    const auto dayReads = backend.requestsTo("/rest/v1/hanil_days");
    QStringList asked;
    for (const FakeRequest& r : dayReads)
        if (r.hasQuery("day")) asked << r.queryValue("day");
    EXPECT_EQ(asked, (QStringList { "eq.2025-03-12", "eq.2025-03-10", "eq.2025-03-10" }));
}

TEST_F(RecordModel, WithoutDaysTodayIsSelectedAndItsDailyReportShown)
{
    struct Report {
        const char* type;
        const char* day;
        const char* created;
    };
    struct Case {
        const char* name;
        QList<Report> reports;
        RecordViewModel::Content content;
        const char* verdict;
    };
    const Case cases[] = {
        { "daily over weekly of the same start",
          { { "weekly", "2025-03-14", "2025-03-14T10:00:00Z" }, { "daily", "2025-03-14", "2025-03-14T09:00:00Z" } },
          RecordViewModel::LegacyReportContent, "2025-03-14T09:00:00Z" },
        { "the newest daily of the day",
          { { "daily", "2025-03-14", "2025-03-14T01:00:00Z" }, { "daily", "2025-03-14", "2025-03-14T02:00:00Z" },
            { "daily", "2025-03-13", "2025-03-14T05:00:00Z" } },
          RecordViewModel::LegacyReportContent, "2025-03-14T02:00:00Z" },
        { "weekly only", { { "weekly", "2025-03-14", "2025-03-14T10:00:00Z" } }, RecordViewModel::EmptyContent, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRows("focus_reports");
        for (const Report& r : c.reports)
            addReport(r.type, r.day, r.created);
        model = makeModel();
        runSync(model->load());
        // 14 March in Korea, although the machine's zone still says the 13th.
        EXPECT_EQ(model->selectedDay(), clock.now());
        EXPECT_EQ(model->content(), c.content);
        EXPECT_EQ(legacyVerdict(), QString::fromLatin1(c.verdict));
        EXPECT_EQ(model->report() != nullptr, c.content == RecordViewModel::LegacyReportContent);
    }
}

TEST_F(RecordModel, FailureRule_FirstFailureShowsTheMessageLaterOnesKeepTheContent)
{
    addDay("2025-03-12");
    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/rpc/hanil_status");
    runSync(model->load());
    EXPECT_TRUE(model->state().isFailed());
    EXPECT_EQ(model->status()->message(), RecordViewModel::loadFailedText);
    EXPECT_EQ(model->selectedDay(), std::nullopt);
    EXPECT_TRUE(model->availableDays().isEmpty());
    // The day itself was never asked for.
    for (const FakeRequest& r : backend.requestsTo("/rest/v1/hanil_days"))
        EXPECT_FALSE(r.hasQuery("day"));

    runSync(model->load());
    ASSERT_TRUE(model->state().isLoaded());
    const auto shown = model->state();

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/hanil_days", -1);
    runSync(model->load());
    model->selectDay(QStringLiteral("2025-03-11"));
    runSync(model->loadSelectedDay());
    EXPECT_EQ(model->state(), shown);
    EXPECT_FALSE(model->toast()->isShown());
}

TEST_F(RecordModel, RequestNowAndMoveToasts)
{
    struct Case {
        FakeResponse answer;
        QString toast;
    };
    const Case cases[] = {
        { FakeResponse::json(200, true), RecordViewModel::requestStartedText },
        { FakeResponse::json(200, false), RecordViewModel::requestDeclinedText },
        { FakeResponse::json(500, QJsonObject { { "message", "boom" } }), RecordViewModel::requestFailedText },
    };
    for (const Case& c : cases) {
        backend.onRpc("hanil_request_now", [c](const FakeRequest&, std::optional<QUuid>) { return c.answer; });
        runSync(model->requestNow());
        EXPECT_EQ(model->toast()->message(), c.toast);
        EXPECT_FALSE(model->isRequestingNow());
    }
    EXPECT_EQ(backend.requestsTo("/rest/v1/rpc/hanil_request_now").size(), 3);

    addDay("2025-03-12");
    runSync(model->load());
    backend.onRpc("hanil_move", [](const FakeRequest&, std::optional<QUuid>) { return FakeResponse::json(200, QJsonValue::Null); });
    backend.clearRequests();
    runSync(model->moveHanil(QUuid(hanilA), QUuid(projectX)));
    EXPECT_EQ(model->toast()->message(), RecordViewModel::movedText);
    const auto moves = backend.requestsTo("/rest/v1/rpc/hanil_move");
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].json()["p_id"].toString().toUpper(), hanilA);
    EXPECT_EQ(moves[0].json()["p_project_id"].toString().toUpper(), projectX);
    // Only the day is read again.
    EXPECT_EQ(backend.requestsTo("/rest/v1/hanil_days").size(), 1);
    EXPECT_TRUE(backend.requestsTo("/rest/v1/focus_projects").isEmpty());

    backend.fail(FakeBackend::Failure::ServerError, "/rest/v1/rpc/hanil_move");
    backend.clearRequests();
    runSync(model->moveHanil(QUuid(hanilA), std::nullopt));
    EXPECT_EQ(model->toast()->message(), RecordViewModel::moveFailedText);
    EXPECT_TRUE(backend.requestsTo("/rest/v1/hanil_days").isEmpty());
}

TEST_F(RecordModel, JournalGroupsByFirstHourAndLeavesUnknownEpisodesOut)
{
    addHanil(hanilA, "원고");
    addHanil(hanilB, "메일");
    const QString unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
    addDay("2025-03-12",
           QJsonArray { hour(11, { top(hanilA, 20), top(unknown, 5), top("not-a-uuid", 9) }),
                        hour(14, { top(hanilA, 30) }), hour(19, { top(hanilB.toLower(), 12.5) }) },
           "좋은 하루");
    runSync(model->load());

    const auto groups = model->dayHanilEntries();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].group, JournalTimeGroup::Morning);
    ASSERT_EQ(groups[0].entries.size(), 1);
    EXPECT_EQ(groups[0].entries[0].hanil.name, QStringLiteral("원고"));
    EXPECT_EQ(groups[0].entries[0].firstHour, 11);
    EXPECT_EQ(groups[0].entries[0].minutes, 50.0);
    EXPECT_EQ(groups[1].group, JournalTimeGroup::Evening);

    QStringList rows;
    for (const QVariantMap& row : model->journal()->rows())
        rows << (row.value("isGroup").toBool() ? row.value("label").toString()
                                               : row.value("hourText").toString() + ' ' + row.value("name").toString() + ' '
                                                     + row.value("durationText").toString());
    EXPECT_EQ(rows, (QStringList { "오전", "11시 원고 50분", "저녁", "19시 메일 13분" }));
    EXPECT_EQ(model->verdict(), QStringLiteral("좋은 하루"));

    EXPECT_EQ(model->hanilName(hanilB.toLower()), QStringLiteral("메일"));
    EXPECT_EQ(model->hanilName(unknown), QString());
    EXPECT_EQ(model->hanilName(std::nullopt), QString());
    EXPECT_EQ(model->projectName(QStringLiteral("x")), QStringLiteral("기타"));
}

TEST_F(RecordModel, PageRowsFollowTheDayRowByRow)
{
    addHanil(hanilA, "원고");
    addHanil(hanilB, "메일");
    addDay("2025-03-12", QJsonArray { hour(11, { top(hanilA, 20) }), hour(14, { top(hanilA, 30) }), hour(19, { top(hanilB, 12) }) });
    addDay("2025-03-13", QJsonArray { hour(11, { top(hanilA, 20) }), hour(19, { top(hanilB, 12) }) });
    runSync(model->load());
    ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);

    // No project has time, so one journal entry sits beside the allocation and the rest follow.
    KeyedVariantRows& rows = *model->pageRows();
    EXPECT_EQ(pageShape(rows), (QStringList { "verdict verdict", "flowHead flowHead", "flow h11", "flow h19", "columns columns",
                                              "journal journal:" + hanilA, "journal journal:저녁",
                                              "journal journal:" + hanilB, "dayEnd dayEnd" }));
    EXPECT_EQ(rows.rows()[4].value("beside").toList().size(), 1);

    // Opening an hour redraws its row alone.
    ChangeLog log(rows);
    model->dayFlow()->tapRow(11);
    EXPECT_EQ(log.changes, QStringList { "change 2-2" });
    EXPECT_TRUE(rows.rows()[2].value("isOpen").toBool());

    // Another day: its new hour comes in, the rows it shares stay.
    log.changes.clear();
    model->select(kstDay("2025-03-12"));
    runSync(model->loadSelectedDay());
    ASSERT_EQ(rows.rows().size(), 10);
    EXPECT_EQ(rows.rows()[3].value("key").toString(), QStringLiteral("h14"));
    EXPECT_FALSE(log.changes.contains("reset"));
    EXPECT_TRUE(log.changes.contains("insert 3-3"));

    // A day with only a report shows the report's rows; a day with nothing, one row.
    addReport("daily", "2025-03-10", "2025-03-10T12:00:00Z");
    model->select(kstDay("2025-03-10"));
    runSync(model->loadSelectedDay());
    ASSERT_EQ(model->content(), RecordViewModel::LegacyReportContent);
    ASSERT_FALSE(rows.rows().isEmpty());
    EXPECT_EQ(rows.rows().first().value("rowKind").toString(), QStringLiteral("head"));
    EXPECT_TRUE(rows.rows().first().value("key").toString().startsWith("report:"));
    EXPECT_EQ(rows.rows().last().value("rowKind").toString(), QStringLiteral("end"));
    model->select(kstDay("2025-03-09"));
    runSync(model->loadSelectedDay());
    ASSERT_EQ(model->content(), RecordViewModel::EmptyContent);
    EXPECT_EQ(pageShape(rows), QStringList { "empty empty" });
    EXPECT_FALSE(log.changes.contains("reset"));
}

TEST_F(RecordModel, ChipsAreKoreanDaysWithTodayAndSelection)
{
    addDay("2025-03-13");
    addDay("2025-03-14");
    runSync(model->load());
    QStringList chips;
    for (const QVariantMap& chip : model->dayChips()->rows())
        chips << QStringLiteral("%1 %2%3%4")
                     .arg(chip.value("dayNumber").toInt())
                     .arg(chip.value("weekday").toString(), chip.value("isToday").toBool() ? QStringLiteral(" today") : QString(),
                          chip.value("isSelected").toBool() ? QStringLiteral(" selected") : QString());
    EXPECT_EQ(chips, (QStringList { "13 목", "14 금 today selected" }));
}

TEST(RecordViewModelValues, PipelineNotice)
{
    const QString offline = QStringLiteral("이 컴퓨터의 AI 연결이 꺼져 있어서 기록 정리가 멈췄어요. 설정에서 연결을 확인해 주세요");
    struct Case {
        HanilStatusResult status;
        std::optional<QString> notice;
    };
    const Case cases[] = {
        { { false, QStringLiteral("executor_offline"), std::nullopt, false }, QStringLiteral("기록 정리가 아직 켜지지 않았어요") },
        { { true, QStringLiteral("executor_reconciling"), std::nullopt, true }, QStringLiteral("AI 요청이 중간에 끊겨서 기록 정리가 멈췄어요") },
        { { true, QStringLiteral("executor_offline"), std::nullopt, true }, offline },
        { { true, QStringLiteral("Executor_offline"), std::nullopt, false }, QStringLiteral("기록 정리가 잠시 멈췄어요") },
        { { true, QString(), std::nullopt, false }, QStringLiteral("지난 기록을 옮기는 중이에요") },
        { { true, std::nullopt, std::nullopt, false }, QStringLiteral("지난 기록을 옮기는 중이에요") },
        { { true, QString(), std::nullopt, true }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordViewModel::pipelineNotice(c.status), c.notice);
}

TEST_F(RecordModel, AllocationBarsScaleToTheLargestAndNeverVanish)
{
    struct Case {
        const char* name;
        QList<double> minutes;
        QList<double> widths; // in an area 200 wide
    };
    const Case cases[] = {
        { "largest fills, zero keeps 4", { 120, 30, 0 }, { 200, 50, 4 } },
        { "all under a minute", { 0.5, 0.25 }, { 100, 50 } },
        { "tiny stays 4", { 0.01 }, { 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray allocation;
        for (double m : c.minutes)
            allocation << QJsonObject { { "project_id", QJsonValue::Null }, { "minutes", m } };
        backend.clearRows("hanil_days");
        backend.insertRows("hanil_days", QJsonArray { QJsonObject { { "user_id", owner() }, { "day", "2025-03-12" },
                                                                    { "allocation", allocation }, { "work_minutes", 1 },
                                                                    { "rest_minutes", 0 } } });
        model->selectDay(QStringLiteral("2025-03-12"));
        runSync(model->loadSelectedDay());
        QList<double> widths;
        for (const QVariantMap& row : model->allocation()->rows()) {
            widths << RecordViewModel::barWidth(row.value("fraction").toDouble(), 200);
            EXPECT_EQ(row.value("projectName").toString(), QStringLiteral("기타"));
        }
        EXPECT_EQ(widths, c.widths);
    }
}

// The hanil side answers when the test says so.
class RecordModelRace : public RecordModel {
protected:
    void SetUp() override
    {
        RecordModel::SetUp();
        hanil = std::make_shared<FakeHanilRepository>();
        model = makeModel(hanil);
    }
    std::shared_ptr<FakeHanilRepository> hanil;
};

TEST_F(RecordModelRace, OnlyTheNewestDayPickPublishes)
{
    for (const char* key : { "2025-03-10", "2025-03-11" }) {
        HanilDay day;
        day.day = kstDay(key);
        hanil->days.insert(QString::fromLatin1(key), day);
    }
    hanil->held = { QStringLiteral("fetchDay") };
    model->selectDay(QStringLiteral("2025-03-10"));
    hanil->held.clear();
    model->selectDay(QStringLiteral("2025-03-11"));
    ASSERT_TRUE(waitUntil([&] { return model->state().isLoaded(); }));
    hanil->release();
    ASSERT_TRUE(waitUntil([&] { return hanil->count("fetchDay") == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(std::get<HanilDay>(*data()).day, kstDay("2025-03-11"));
}

TEST_F(RecordModelRace, ASecondRequestWhileOneRunsSendsNothing)
{
    hanil->held = { QStringLiteral("requestNow") };
    spawn(model->requestNow());
    EXPECT_TRUE(model->isRequestingNow());
    runSync(model->requestNow());
    EXPECT_EQ(hanil->count("requestNow"), 1);
    hanil->release();
    ASSERT_TRUE(waitUntil([&] { return !model->isRequestingNow(); }));
    EXPECT_EQ(model->toast()->message(), RecordViewModel::requestStartedText);
    hanil->held.clear();
    runSync(model->requestNow());
    EXPECT_EQ(hanil->count("requestNow"), 2);
}

TEST_F(RecordModelRace, APageGoneMidLoadIgnoresTheLateAnswers)
{
    hanil->availableDays = { kstDay("2025-03-12") };
    hanil->held = { QStringLiteral("fetchAvailableDays"), QStringLiteral("fetchStatus") };
    spawn(model->load());
    hanil->held = { QStringLiteral("requestNow") };
    spawn(model->requestNow());
    model.reset();
    hanil->release();
    ASSERT_TRUE(waitUntil([&] { return backend.requestsTo("/rest/v1/focus_projects").size() == 1; }));
    // Let the projects answer reach the load.
    waitUntil([] { return false; }, 100);
    // Nothing was published to the gone page and nothing further was asked.
    EXPECT_EQ(hanil->count("fetchDay"), 0);
    EXPECT_EQ(hanil->count("fetchAvailableDays"), 1);
}

namespace {

// A block of `app` on 14 March 2025 in Korea, from and to Korean clock times.
ActivityBlock kstBlock(const QString& app, QTime from, QTime to, std::optional<QUuid> project = std::nullopt,
                       std::optional<QUuid> inferred = std::nullopt, QDate date = QDate(2025, 3, 14))
{
    ActivityBlock b;
    b.id = QUuid::createUuid();
    b.appName = app;
    b.startedAt = QDateTime(date, from, kstTimeZone()).toUTC();
    b.endedAt = QDateTime(to == QTime(0, 0) ? date.addDays(1) : date, to, kstTimeZone()).toUTC();
    b.projectId = project;
    b.inferredProjectId = inferred;
    return b;
}

// Each hour as "<hour> <active>/<away> L<level> app:minutes,…".
QStringList hourShape(const HanilDay& day)
{
    QStringList out;
    for (const HanilHourEntry& e : day.hours) {
        QStringList tops;
        for (const HanilHourTop& t : e.top.value_or(QList<HanilHourTop>()))
            tops << t.hanilId.value_or(QString()) + ':' + QString::number(t.minutes);
        out << QStringLiteral("%1 %2/%3 L%4 %5").arg(e.hour).arg(e.active).arg(e.away).arg(e.level).arg(tops.join(','));
    }
    return out;
}

} // namespace

TEST(RecordedDay, HoursAppsProjectsAndTheBestHourFromThisComputersBlocks)
{
    const QUuid x(projectX);
    const QUuid y = QUuid::createUuid();
    const QDateTime dayStart(QDate(2025, 3, 14), QTime(0, 0), kstTimeZone());
    struct Case {
        const char* name;
        QList<ActivityBlock> blocks;
        QStringList hours;
        QStringList allocation; // "<project>:<minutes>"
        std::optional<qint64> bestHour;
        double work, rest;
    };
    const Case cases[] = {
        { "nothing recorded", {}, {}, {}, std::nullopt, 0, 0 },
        { "a block across an hour splits at the hour",
          { kstBlock("Code", QTime(9, 50), QTime(10, 20), x) },
          { "9 10/0 L1 Code:10", "10 20/0 L2 Code:20" }, { canonicalUuidText(x) + ":30" }, 10, 30, 0 },
        { "away minutes are no work and no line",
          { kstBlock("Code", QTime(14, 0), QTime(14, 30)), kstBlock(awayAppName, QTime(14, 30), QTime(15, 0)) },
          { "14 30/30 L3 Code:30" }, {}, 14, 30, 30 },
        { "apps of one hour, most minutes first; the grade is capped at 5",
          { kstBlock("Firefox", QTime(11, 0), QTime(11, 20), std::nullopt, y), kstBlock("Code", QTime(11, 20), QTime(12, 0), x) },
          { "11 60/0 L5 Code:40,Firefox:20" }, { canonicalUuidText(x) + ":40", canonicalUuidText(y) + ":20" }, 11, 60, 0 },
        { "a block's own project wins over the inferred one",
          { kstBlock("Code", QTime(8, 0), QTime(8, 5), x, y) }, { "8 5/0 L1 Code:5" }, { canonicalUuidText(x) + ":5" }, 8, 5, 0 },
        { "the part past midnight belongs to the next day",
          { kstBlock("Code", QTime(23, 30), QTime(0, 0)), kstBlock("Code", QTime(23, 50), QTime(0, 0), std::nullopt, std::nullopt, QDate(2025, 3, 13)) },
          { "23 30/0 L3 Code:30" }, {}, 23, 30, 0 },
        { "the earliest of equally busy hours is the best",
          { kstBlock("A", QTime(9, 0), QTime(9, 30)), kstBlock("B", QTime(13, 0), QTime(13, 30)) },
          { "9 30/0 L3 A:30", "13 30/0 L3 B:30" }, {}, 9, 60, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HanilDay day = recordedDay(dayStart, c.blocks);
        EXPECT_EQ(day.day, dayStart);
        EXPECT_EQ(hourShape(day), c.hours);
        QStringList allocation;
        for (const HanilAllocationEntry& e : day.allocation)
            allocation << e.projectId.value_or(QString()) + ':' + QString::number(e.minutes);
        EXPECT_EQ(allocation, c.allocation);
        EXPECT_EQ(day.bestHour, c.bestHour);
        EXPECT_DOUBLE_EQ(day.workMinutes, c.work);
        EXPECT_DOUBLE_EQ(day.restMinutes, c.rest);
    }
}

// Where nothing organises the days, the page shows this computer's days and its blocks as the
// day's picture with its strip; a backend that organises them never asks the computer.
TEST_F(RecordModel, WithoutAnOrganiserThePageShowsWhatThisComputerRecorded)
{
    QList<QDateTime> askedSince;
    QList<QDateTime> askedDays;
    RecordedDaySource source;
    source.days = [&](const QDateTime& since) {
        askedSince << since;
        return QList<QDate> { QDate(2025, 3, 12), QDate(2025, 3, 14) };
    };
    source.blocks = [&](const QDateTime& day) {
        askedDays << day;
        if (day.toTimeZone(kstTimeZone()).date() != QDate(2025, 3, 14)) return QList<ActivityBlock> {};
        return QList<ActivityBlock> { kstBlock("Code", QTime(9, 50), QTime(10, 20), QUuid(projectX)),
                                      kstBlock("Firefox", QTime(10, 20), QTime(10, 30)) };
    };
    backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", projectX }, { "user_id", owner() }, { "name", "원고" },
                                                                    { "color", "#4F7CFF" } } });

    for (const int aiAnswer : { 400, 501 }) {
        SCOPED_TRACE(aiAnswer);
        backend.onFunction("ai-proxy", [aiAnswer](const FakeRequest&, std::optional<QUuid>) {
            return FakeResponse::json(aiAnswer, QJsonObject { { "error", "x" } });
        });
        askedSince.clear();
        askedDays.clear();
        model = makeModel();
        model->setRecordedDaySource(source);
        runSync(model->load());
        if (aiAnswer == 400) {
            EXPECT_TRUE(model->organisesHere());
            EXPECT_TRUE(askedSince.isEmpty());
            EXPECT_TRUE(askedDays.isEmpty());
            EXPECT_TRUE(model->availableDays().isEmpty());
            EXPECT_EQ(model->content(), RecordViewModel::EmptyContent);
            continue;
        }
        EXPECT_FALSE(model->organisesHere());
        // Thirty Korean days back from today, the 14th.
        ASSERT_EQ(askedSince.size(), 1);
        EXPECT_EQ(askedSince[0], QDateTime(QDate(2025, 2, 13), QTime(0, 0), kstTimeZone()));
        EXPECT_EQ(model->availableDays(), (QList<QDateTime> { kstDay("2025-03-12"), kstDay("2025-03-14") }));
        EXPECT_EQ(model->selectedDay(), kstDay("2025-03-14"));
        ASSERT_EQ(model->content(), RecordViewModel::HanilDayContent);
        EXPECT_TRUE(model->showsRecordedDay());
        EXPECT_EQ(model->dayChips()->rows().size(), 2);
        EXPECT_EQ(model->allocation()->rows().size(), 1);
        EXPECT_EQ(model->allocation()->rows()[0].value("projectName").toString(), QStringLiteral("원고"));
        // The strip has the two hours; an hour's lines name the applications.
        QStringList strip;
        for (const QVariantMap& cell : model->dayFlow()->strip()->rows()) strip << cell.value("key").toString();
        EXPECT_TRUE(strip.contains("9") && strip.contains("10")) << strip.join(',').toStdString();
        QStringList names;
        for (const QVariantMap& row : model->dayFlow()->rows()->rows())
            for (const QVariant& line : row.value("lines").toList()) names << line.toMap().value("name").toString();
        EXPECT_TRUE(names.contains("Code") && names.contains("Firefox")) << names.join(',').toStdString();

        // A day with nothing recorded is an empty day.
        model->selectDay(QStringLiteral("2025-03-13"));
        ASSERT_TRUE(waitUntil([&] { return model->content() == RecordViewModel::EmptyContent; }));
        EXPECT_FALSE(model->showsRecordedDay());
    }

    // Nothing recorded yet: today is there to pick, and shows as an empty day.
    source.days = [](const QDateTime&) { return QList<QDate> {}; };
    model = makeModel();
    model->setRecordedDaySource(source);
    runSync(model->load());
    EXPECT_EQ(model->availableDays(), (QList<QDateTime> { kstDay("2025-03-14") }));
    EXPECT_EQ(model->dayChips()->rows().size(), 1);
    EXPECT_EQ(model->selectedDay(), kstDay("2025-03-14"));
}
