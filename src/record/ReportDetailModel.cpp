#include "record/ReportDetailModel.h"

#include "backend/DateHelpers.h"
#include "core/Saturating.h"
#include "hanil/HanilDuration.h"
#include "record/ReportScheduleMerge.h"
#include "record/ReportTimelineGroup.h"
#include "record/data/KeyedVariantRows.h"
#include "ui/ColorText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvel {

namespace {

using Role = ReportDetailRows::Role;

QString duration(qint64 minutes)
{
    return formatKoreanDuration(minutes);
}

QString magnitudeText(qint64 d)
{
    const qint64 magnitude = d == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                       : (d < 0 ? -d : d);
    return duration(magnitude) + (d > 0 ? QStringLiteral(" 많아요") : QStringLiteral(" 적어요"));
}

QString kindLabelOf(ReportType type)
{
    switch (type) {
    case ReportType::Daily: return QStringLiteral("일간 리포트");
    case ReportType::Weekly: return QStringLiteral("주간 리포트");
    case ReportType::Briefing: return QStringLiteral("아침 브리핑");
    }
    return {};
}

QVariantMap stat(const QString& title, const QString& value, const QString& subLine = {})
{
    return { { QStringLiteral("title"), title }, { QStringLiteral("value"), value }, { QStringLiteral("subLine"), subLine } };
}

} // namespace

ReportDetailRows::ReportDetailRows(QList<QVariantMap> rows, QObject* parent)
    : QAbstractListModel(parent)
    , m_rows(std::move(rows))
{
}

int ReportDetailRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReportDetailRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const auto name = roleNames().value(role);
    return m_rows[index.row()].value(QString::fromLatin1(name));
}

QHash<int, QByteArray> ReportDetailRows::roleNames() const
{
    return { { KindRole, "kind" },           { TitleRole, "title" },           { DetailRole, "detail" },
             { ValueRole, "value" },         { SubLineRole, "subLine" },       { SymbolRole, "symbol" },
             { DimmedRole, "dimmed" },       { ColorRole, "color" },           { TimeTextRole, "timeText" },
             { MinutesTextRole, "minutesText" }, { ProjectRole, "project" },   { BulletsRole, "bullets" },
             { SlotLinesRole, "slotLines" }, { EstimatedRole, "estimated" },   { PercentTextRole, "percentText" },
             { FillRole, "fill" },           { EntryLabelsRole, "entryLabels" }, { EntryMinutesRole, "entryMinutes" } };
}

ReportDetailModel::ReportDetailModel(const FocusReport& report, QObject* parent)
    : QObject(parent)
{
    const ReportContent& c = report.content;
    m_periodText = report.periodText();
    m_kindLabel = kindLabelOf(report.type);
    m_verdictLine = c.verdict.isEmpty() ? c.summary : c.verdict;

    const ReportHeadline h = c.effectiveHeadline();
    QList<QVariantMap> stats { stat(QStringLiteral("집중한 시간"), duration(h.focusMinutes), focusComparisonText(h)) };
    if (h.longestStreakMinutes >= 1) stats << stat(QStringLiteral("가장 길게 붙든 시간"), duration(h.longestStreakMinutes));
    if (h.intentTotal >= 1)
        stats << stat(QStringLiteral("하려던 일"), QString::number(h.intentDone) + QLatin1Char('/') + QString::number(h.intentTotal));
    if (h.meetingMinutes.value_or(0) >= 1) stats << stat(QStringLiteral("미팅"), duration(*h.meetingMinutes));
    if (h.restMinutes.value_or(0) >= 1) stats << stat(QStringLiteral("쉰 시간"), duration(*h.restMinutes));
    m_stats = new ReportDetailRows(stats, this);

    QList<QVariantMap> intents;
    for (const IntentEntry& i : c.intents) {
        const bool none = i.status == IntentEntry::Status::None;
        intents << QVariantMap { { QStringLiteral("title"), i.title },
                                 { QStringLiteral("detail"), i.evidence.value_or(QString()) },
                                 { QStringLiteral("symbol"), i.status == IntentEntry::Status::Done      ? QStringLiteral("checkmark.circle.fill")
                                                             : i.status == IntentEntry::Status::Partial ? QStringLiteral("circle.lefthalf.filled")
                                                                                                        : QStringLiteral("circle") },
                                 { QStringLiteral("dimmed"), none } };
    }
    m_intents = new ReportDetailRows(intents, this);

    const QList<ReportChunk> chunks = c.displayChunks();
    m_hasChunks = !chunks.isEmpty();
    const auto placement = ReportScheduleMerge::place(c.scheduleReview, chunks);
    QList<QVariantMap> chunkRows;
    for (const ReportChunk& chunk : chunks) {
        const bool timed = !chunk.start.isEmpty() && chunk.minutes > 0;
        QStringList slotLines;
        for (const auto& s : placement.byChunkId.value(chunk.id())) slotLines << s.summaryLine();
        chunkRows << QVariantMap { { QStringLiteral("kind"), QStringLiteral("chunk") },
                                   { QStringLiteral("title"), chunk.title },
                                   { QStringLiteral("timeText"), timed ? chunk.timeRangeText() : QString() },
                                   { QStringLiteral("minutesText"), timed ? duration(chunk.minutes) : QString() },
                                   { QStringLiteral("dimmed"), chunk.kind == ReportChunk::Kind::Scatter },
                                   { QStringLiteral("color"), projectColor(chunk.colorHex) },
                                   { QStringLiteral("project"), chunk.project.value_or(QString()) },
                                   { QStringLiteral("bullets"), chunk.bullets },
                                   { QStringLiteral("slotLines"), slotLines } };
    }
    for (const auto& s : placement.standalone) {
        chunkRows << QVariantMap { { QStringLiteral("kind"), QStringLiteral("slot") },
                                   { QStringLiteral("timeText"), s.timeRangeText() },
                                   { QStringLiteral("title"), s.title + QStringLiteral(" · ") + duration(s.plannedMinutes)
                                                                  + QStringLiteral(" 일정") },
                                   { QStringLiteral("detail"), s.recordedText() } };
    }
    m_chunkRows = new ReportDetailRows(chunkRows, this);

    QList<QVariantMap> groups;
    for (const ReportTimelineGroup& g : groupTimeline(c.timeline)) {
        QStringList labels, minutes;
        for (const TimelineEntry& e : g.entries) {
            labels << e.label;
            minutes << duration(std::max<qint64>(e.minutes, 1));
        }
        groups << QVariantMap { { QStringLiteral("timeText"), g.start + QChar(0x2013) + g.end },
                                { QStringLiteral("color"), projectColor(g.colorHex) },
                                { QStringLiteral("project"), g.project.value_or(QString()) },
                                { QStringLiteral("title"), g.entries.first().label },
                                { QStringLiteral("minutesText"), duration(g.minutes) },
                                { QStringLiteral("entryLabels"), labels },
                                { QStringLiteral("entryMinutes"), minutes } };
    }
    m_timelineGroups = new ReportDetailRows(groups, this);

    QList<QVariantMap> table;
    qint64 tableSum = 0;
    for (const TimeTableEntry& e : c.timeTable) {
        m_hasEstimated = m_hasEstimated || e.estimated;
        tableSum = saturatingAdd(tableSum, e.minutes);
        table << QVariantMap { { QStringLiteral("title"), e.project },
                               { QStringLiteral("estimated"), e.estimated },
                               { QStringLiteral("minutesText"), duration(e.minutes) },
                               { QStringLiteral("percentText"), percentText(e.share) },
                               { QStringLiteral("fill"), fillFraction(e.share) },
                               { QStringLiteral("color"), projectColor(e.colorHex) } };
    }
    m_timeTable = new ReportDetailRows(table, this);
    QStringList totals { QStringLiteral("기록 전체 ") + duration(h.totalMinutes.value_or(tableSum)) };
    if (h.restMinutes.value_or(0) >= 1) totals << QStringLiteral("쉼 ") + duration(*h.restMinutes);
    totals << QStringLiteral("집중 ") + duration(h.focusMinutes);
    m_totalsLine = totals.join(QStringLiteral(" · "));

    if (c.nextAction)
        m_next = c.nextAction;
    else if (!c.todos.isEmpty())
        m_next = c.todos.first();

    QList<QVariantMap> patterns;
    for (const QString& p : c.patterns) patterns << QVariantMap { { QStringLiteral("title"), p } };
    m_patterns = new ReportDetailRows(patterns, this);
    m_patternsTitle = report.type == ReportType::Weekly ? QStringLiteral("이번 주의 발견") : QStringLiteral("발견한 패턴");

    m_pageRows = new KeyedVariantRows(pageRoles(), this);
    publishPage();
}

QByteArrayList ReportDetailModel::pageRoles()
{
    return { "key",         "rowKind",     "isFirst", "kind",      "title",     "detail",      "timeText",
             "minutesText", "dimmed",      "color",   "project",   "bullets",   "slotLines",   "estimated",
             "percentText", "fill",        "entryLabels", "entryMinutes" };
}

void ReportDetailModel::setIntentsOpen(bool open)
{
    if (m_intentsOpen == open) return;
    m_intentsOpen = open;
    Q_EMIT openChanged();
}

void ReportDetailModel::setTimelineOpen(bool open)
{
    if (m_timelineOpen == open) return;
    m_timelineOpen = open;
    publishPage();
    Q_EMIT openChanged();
}

void ReportDetailModel::publishPage()
{
    QList<QVariantMap> page;
    const auto part = [&page](const QString& kind) {
        page << QVariantMap { { QStringLiteral("key"), kind }, { QStringLiteral("rowKind"), kind } };
    };
    const auto rowsOf = [&page](const QString& kind, const ReportDetailRows* list) {
        for (qsizetype i = 0; i < list->rows().size(); ++i) {
            QVariantMap row = list->rows()[i];
            row.insert(QStringLiteral("key"), kind + QLatin1Char(':') + QString::number(i));
            row.insert(QStringLiteral("rowKind"), kind);
            row.insert(QStringLiteral("isFirst"), i == 0);
            page << row;
        }
    };
    part(QStringLiteral("head"));
    // The timeline is part of what happened: it shows only with chunks.
    if (m_hasChunks) {
        part(QStringLiteral("chunksTitle"));
        rowsOf(QStringLiteral("chunk"), m_chunkRows);
        if (!m_timelineGroups->rows().isEmpty()) {
            part(QStringLiteral("timelineHead"));
            if (m_timelineOpen) rowsOf(QStringLiteral("timeline"), m_timelineGroups);
        }
    }
    if (!m_timeTable->rows().isEmpty()) {
        part(QStringLiteral("tableTitle"));
        rowsOf(QStringLiteral("table"), m_timeTable);
        part(QStringLiteral("tableTotals"));
    }
    if (hasNextStep()) part(QStringLiteral("next"));
    if (!m_patterns->rows().isEmpty()) part(QStringLiteral("patterns"));
    part(QStringLiteral("end"));
    m_pageRows->set(page);
}

QString ReportDetailModel::goalChip() const
{
    if (!m_next || !m_next->goalTitle || m_next->goalTitle->isEmpty()) return {};
    return QStringLiteral("🎯 ") + *m_next->goalTitle;
}

QString ReportDetailModel::focusComparisonText(const ReportHeadline& headline)
{
    if (headline.deltaYesterdayMinutes.value_or(0) != 0)
        return QStringLiteral("어제보다 ") + magnitudeText(*headline.deltaYesterdayMinutes);
    if (headline.deltaAverageMinutes.value_or(0) != 0)
        return QStringLiteral("평소보다 ") + magnitudeText(*headline.deltaAverageMinutes);
    return {};
}

QString ReportDetailModel::percentText(double share)
{
    return QString::number(roundedMinutes(share * 100).value_or(0)) + QLatin1Char('%');
}

double ReportDetailModel::fillFraction(double share)
{
    if (std::isnan(share)) return 0;
    return std::clamp(share, 0.0, 1.0);
}

} // namespace corvel
