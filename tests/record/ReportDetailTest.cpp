#include "QmlScene.h"
#include "QtPrinters.h"

#include "record/ReportDetailModel.h"
#include "record/data/KeyedVariantRows.h"

#include <QJsonDocument>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <limits>

using namespace corvel;
using namespace corvel::test;

namespace {

FocusReport reportOf(const char* contentJson, ReportType type = ReportType::Daily)
{
    FocusReport r;
    r.id = QUuid::createUuid();
    r.type = type;
    r.periodStart = QDateTime(QDate(2025, 3, 3), QTime(0, 0), Qt::UTC);
    r.periodEnd = type == ReportType::Weekly ? QDateTime(QDate(2025, 3, 9), QTime(0, 0), Qt::UTC) : r.periodStart;
    r.content = ReportContent::fromJson(QJsonDocument::fromJson(QByteArray(contentJson)).object()).value_or(ReportContent());
    r.createdAt = r.periodEnd;
    return r;
}

QStringList column(QAbstractItemModel* model, const char* role)
{
    const int r = model->roleNames().key(role);
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data(r).toString();
    return out;
}

const char* fullWeekly = R"({
  "verdict": "설계에 깊게 들어간 한 주였어요. <b>굵게</b> 보이면 안 돼요.",
  "headline": {"focus_minutes": 150, "longest_streak_minutes": 95, "intent_done": 2, "intent_total": 3,
               "delta_yesterday_minutes": 0, "delta_average_minutes": -30, "meeting_minutes": 40},
  "chunks": [
    {"start": "09:30", "end": "10:20", "title": "API 설계", "project": "개발", "minutes": 50, "bullets": ["스키마 초안", "리뷰 반영"]},
    {"start": "10:20", "end": "11:30", "title": "메일과 메신저", "minutes": 70, "kind": "scatter", "bullets": ["여기저기"]},
    {"start": "14:00", "end": "14:40", "title": "문서 정리", "project": "개발", "color": "zz", "minutes": 40}
  ],
  "schedule_review": [
    {"title": "팀 회의", "start": "2025-03-05T10:00:00+09:00", "end": "2025-03-05T11:00:00+09:00",
     "planned_minutes": 60, "recorded_minutes": 45, "top_project": "개발", "top_project_minutes": 30},
    {"title": "외부 미팅", "start": "2025-03-05T16:00:00+09:00", "end": "2025-03-05T17:00:00+09:00", "planned_minutes": 60}
  ],
  "intents": [{"title": "API 초안", "status": "done", "evidence": "문서 3개"}, {"title": "회고", "status": "partial"},
              {"title": "운동", "status": "none"}],
  "timeline": [
    {"start": "09:30", "end": "09:55", "label": "스키마", "minutes": 25, "project": "개발"},
    {"start": "10:00", "end": "10:20", "label": "리뷰", "minutes": 0, "project": "개발"},
    {"start": "10:20", "end": "10:40", "label": "메일", "minutes": 20}
  ],
  "time_table": [
    {"project": "개발", "minutes": 90, "share": 0.125},
    {"project": "휴식", "minutes": 30, "share": 0},
    {"project": "조사", "minutes": 60, "share": 1.5, "estimated": true}
  ],
  "todos": [{"title": "API 문서 마무리", "why": "리뷰가 남아 있어요", "goal_title": "서비스 출시"}, {"title": "둘째"}],
  "patterns": ["오전에 집중이 잘 돼요", "회의 뒤에는 흩어져요"]
})";

} // namespace

TEST(ReportDetailModel, DefaultsShowOnlyTheHeaderAndTheFocusStat)
{
    ReportDetailModel model(reportOf("{}"));
    EXPECT_EQ(model.periodText(), QStringLiteral("3월 3일 (월)"));
    EXPECT_EQ(model.kindLabel(), QStringLiteral("일간 리포트"));
    EXPECT_EQ(model.verdictLine(), QString());
    EXPECT_EQ(column(model.stats(), "title"), QStringList { "집중한 시간" });
    EXPECT_EQ(column(model.stats(), "value"), QStringList { "0분" });
    EXPECT_EQ(column(model.stats(), "subLine"), QStringList { "" });
    EXPECT_FALSE(model.hasChunks());
    EXPECT_FALSE(model.hasNextStep());
    EXPECT_EQ(model.patternsTitle(), QStringLiteral("발견한 패턴"));
    EXPECT_EQ(ReportDetailModel(reportOf(R"({"summary": "요약"})")).verdictLine(), QStringLiteral("요약"));
}

TEST(ReportDetailModel, FullReportRowsTotalsAndNextStep)
{
    ReportDetailModel model(reportOf(fullWeekly, ReportType::Weekly));
    EXPECT_EQ(model.periodText(), QStringLiteral("3월 3일 (월) ~ 3월 9일 (일)"));
    // Focus comes from the table (개발 + 조사), so the stored deltas no longer hold.
    EXPECT_EQ(column(model.stats(), "title"),
              (QStringList { "집중한 시간", "가장 길게 붙든 시간", "하려던 일", "미팅", "쉰 시간" }));
    EXPECT_EQ(column(model.stats(), "value"), (QStringList { "2시간 30분", "1시간 35분", "2/3", "40분", "30분" }));
    EXPECT_EQ(column(model.intents(), "symbol"),
              (QStringList { "checkmark.circle.fill", "circle.lefthalf.filled", "circle" }));

    // Three chunks, then the slot that fits none.
    EXPECT_EQ(column(model.chunkRows(), "kind"), (QStringList { "chunk", "chunk", "chunk", "slot" }));
    EXPECT_EQ(column(model.chunkRows(), "timeText"), (QStringList { "09:30–10:20", "10:20–11:30", "14:00–14:40", "16:00–17:00" }));
    const auto placed = model.chunkRows()->index(1, 0).data(ReportDetailRows::SlotLinesRole).toStringList();
    EXPECT_EQ(placed, QStringList { "10:00–11:00 팀 회의 (1시간) · 기록 45분" });
    EXPECT_EQ(model.chunkRows()->index(2, 0).data(ReportDetailRows::ColorRole).value<QColor>(), QColor("#9AA0A6"));
    EXPECT_EQ(column(model.chunkRows(), "detail").last(), QStringLiteral("이 시간의 기록이 없어요"));

    EXPECT_EQ(model.timelineGroups()->index(0, 0).data(ReportDetailRows::EntryMinutesRole).toStringList(),
              (QStringList { "25분", "1분" }));
    EXPECT_EQ(column(model.timelineGroups(), "minutesText"), (QStringList { "25분", "20분" }));

    EXPECT_EQ(column(model.timeTable(), "percentText"), (QStringList { "13%", "0%", "150%" }));
    EXPECT_EQ(model.totalsLine(), QStringLiteral("기록 전체 3시간 · 쉼 30분 · 집중 2시간 30분"));
    EXPECT_TRUE(model.hasEstimated());
    EXPECT_EQ(model.nextTitle(), QStringLiteral("API 문서 마무리"));
    EXPECT_EQ(model.goalChip(), QStringLiteral("🎯 서비스 출시"));
    EXPECT_EQ(model.patternsTitle(), QStringLiteral("이번 주의 발견"));
}

TEST(ReportDetailModel, PageRowsShowTheTimelineWhileItIsOpen)
{
    ReportDetailModel model(reportOf(fullWeekly, ReportType::Weekly));
    QAbstractItemModel& rows = *model.pageRows();
    const auto kinds = [&] { return column(&rows, "rowKind"); };
    EXPECT_EQ(kinds(), (QStringList { "head", "chunksTitle", "chunk", "chunk", "chunk", "chunk", "timelineHead", "tableTitle",
                                      "table", "table", "table", "tableTotals", "next", "patterns", "end" }));
    EXPECT_EQ(column(&rows, "isFirst").mid(2, 4), (QStringList { "true", "false", "false", "false" }));

    int resets = 0;
    QList<QPair<int, int>> inserted, removed;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int b) { inserted.append({ a, b }); });
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int b) { removed.append({ a, b }); });
    model.setTimelineOpen(true);
    EXPECT_EQ(inserted, (QList<QPair<int, int>> { { 7, 8 } }));
    EXPECT_EQ(column(&rows, "timeText").mid(7, 2), (QStringList { "09:30–10:20", "10:20–10:40" }));
    model.setIntentsOpen(true);
    model.setTimelineOpen(false);
    EXPECT_EQ(removed, (QList<QPair<int, int>> { { 7, 8 } }));
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(model.intentsOpen());

    // Without chunks there is no timeline either; an empty report is its head and its end.
    EXPECT_EQ(column(ReportDetailModel(reportOf(R"({"timeline": [{"start": "09:00", "end": "09:30", "label": "x", "minutes": 30}]})"))
                         .pageRows(), "rowKind"),
              (QStringList { "head", "end" }));
}

TEST(ReportDetailModel, PercentFillAndComparisonTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double share;
        const char* percent;
        double fill;
    } cases[] = { { 0.125, "13%", 0.125 }, { 0, "0%", 0 }, { 1.5, "150%", 1 }, { -0.1, "-10%", 0 },
                  { nan, "0%", 0 },        { 1e300, "0%", 1 } };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportDetailModel::percentText(c.share), QString::fromUtf8(c.percent)) << c.share;
        EXPECT_EQ(ReportDetailModel::fillFraction(c.share), c.fill) << c.share;
    }
    ReportHeadline h;
    EXPECT_EQ(ReportDetailModel::focusComparisonText(h), QString());
    h.deltaYesterdayMinutes = 0;
    h.deltaAverageMinutes = -30;
    EXPECT_EQ(ReportDetailModel::focusComparisonText(h), QStringLiteral("평소보다 30분 적어요"));
    h.deltaYesterdayMinutes = 45;
    EXPECT_EQ(ReportDetailModel::focusComparisonText(h), QStringLiteral("어제보다 45분 많아요"));
    EXPECT_EQ(ReportDetailModel(reportOf(R"({"time_table": [{"project": "개발", "minutes": 90}]})")).totalsLine(),
              QStringLiteral("기록 전체 1시간 30분 · 집중 1시간 30분"));
}

TEST(ReportDetailView, LoadsCleanInBothAppearancesAndOpensItsDisclosures)
{
    for (const auto appearance : { Appearance::Light, Appearance::Dark }) {
        for (const bool full : { false, true }) {
            ReportDetailModel model(full ? reportOf(fullWeekly, ReportType::Weekly) : reportOf("{}"));
            QmlScene scene(appearance, { 760, 1400 });
            QQuickItem* view = scene.load("record/ReportDetailView.qml", { { "model", QVariant::fromValue(&model) } }, true);
            ASSERT_NE(view, nullptr) << scene.warnings().join('\n').toStdString();
            scene.settle();
            if (full) {
                // A closed timeline's rows are not made.
                auto* groupRow = findItem(view, "timelineGroupRow");
                EXPECT_TRUE(!groupRow || !groupRow->isVisible());
                for (const char* name : { "intentsDisclosure", "timelineDisclosure" }) {
                    auto* disclosure = findItem(view, name);
                    ASSERT_TRUE(disclosure) << name;
                    EXPECT_FALSE(disclosure->property("expanded").toBool());
                    auto* header = findItem(disclosure, "disclosureHeader");
                    ASSERT_TRUE(header);
                    scene.click(*header);
                    EXPECT_TRUE(disclosure->property("expanded").toBool()) << name;
                }
                scene.settle(200);
                groupRow = findItem(view, "timelineGroupRow");
                ASSERT_TRUE(groupRow);
                EXPECT_TRUE(groupRow->isVisible());
            }
            EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
            scene.screenshot(full ? "report-detail-weekly" : "report-detail-defaults");
        }
    }
}
