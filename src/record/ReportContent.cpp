#include "record/ReportContent.h"

#include "backend/DateHelpers.h"
#include "backend/LenientJson.h"
#include "core/Saturating.h"
#include "ui/ColorText.h"

#include <QJsonArray>

namespace corvel {

namespace {

const QString unclassified = QStringLiteral("미분류");

QString reportText(const QJsonObject& o, const char* key)
{
    return lenientText(o, key).value_or(QString());
}

qint64 whole(const QJsonObject& o, const char* key)
{
    return lenientWhole(o, key).value_or(0);
}

// An empty text counts as none.
std::optional<QString> nonEmptyText(const QJsonObject& o, const char* key)
{
    auto t = lenientText(o, key);
    if (t && t->isEmpty()) return std::nullopt;
    return t;
}

// A colour text, or the palette colour of the project when it is missing or empty.
QString colorOr(const QJsonObject& o, const std::optional<QString>& project)
{
    const auto hex = lenientText(o, "color");
    if (hex && !hex->isEmpty()) return *hex;
    return projectPaletteHex(project.value_or(QString()));
}

// The whole list or nothing: one element that is no object empties it.
template <typename T>
QList<T> records(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    if (!v.isArray()) return {};
    QList<T> out;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isObject()) return {};
        out << T::fromJson(item.toObject());
    }
    return out;
}

QStringList texts(const QJsonObject& o, const char* key)
{
    const auto v = o.value(QLatin1String(key));
    if (!v.isArray()) return {};
    QStringList out;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString()) return {};
        out << item.toString();
    }
    return out;
}

// Characters 12–16 (from 1) of an ISO date-time: its clock time as written.
QString clockPart(const QString& isoText)
{
    return isoText.size() >= 16 ? isoText.mid(11, 5) : QString();
}

} // namespace

ReportHeadline ReportHeadline::fromJson(const QJsonObject& o)
{
    ReportHeadline h;
    h.focusMinutes = whole(o, "focus_minutes");
    h.longestStreakMinutes = whole(o, "longest_streak_minutes");
    h.intentDone = whole(o, "intent_done");
    h.intentTotal = whole(o, "intent_total");
    h.deltaYesterdayMinutes = lenientWhole(o, "delta_yesterday_minutes");
    h.deltaAverageMinutes = lenientWhole(o, "delta_average_minutes");
    h.meetingMinutes = lenientWhole(o, "meeting_minutes");
    h.restMinutes = lenientWhole(o, "rest_minutes");
    h.totalMinutes = lenientWhole(o, "total_minutes");
    return h;
}

ReportChunk ReportChunk::fromJson(const QJsonObject& o)
{
    ReportChunk c;
    c.start = reportText(o, "start");
    c.end = reportText(o, "end");
    c.title = reportText(o, "title");
    c.project = nonEmptyText(o, "project");
    c.colorHex = colorOr(o, c.project);
    c.minutes = whole(o, "minutes");
    c.bullets = texts(o, "bullets");
    c.kind = reportText(o, "kind") == QLatin1String("scatter") ? Kind::Scatter : Kind::Work;
    return c;
}

QString ReportChunk::timeRangeText() const
{
    if (!end.isEmpty() && end != start) return start + QChar(0x2013) + end;
    return start;
}

TimelineEntry TimelineEntry::fromJson(const QJsonObject& o)
{
    TimelineEntry e;
    e.start = reportText(o, "start");
    e.end = reportText(o, "end");
    e.label = reportText(o, "label");
    e.minutes = whole(o, "minutes");
    e.project = lenientText(o, "project");
    e.colorHex = colorOr(o, e.project);
    return e;
}

TimeTableEntry TimeTableEntry::fromJson(const QJsonObject& o)
{
    TimeTableEntry e;
    e.project = lenientText(o, "project").value_or(unclassified);
    e.minutes = whole(o, "minutes");
    e.share = lenientNumber(o, "share").value_or(0);
    e.colorHex = colorOr(o, e.project);
    e.estimated = lenientBool(o, "estimated").value_or(false);
    e.rest = lenientBool(o, "rest").value_or(e.project.contains(QStringLiteral("휴식")) && e.project != unclassified);
    return e;
}

IntentEntry IntentEntry::fromJson(const QJsonObject& o)
{
    IntentEntry e;
    e.title = reportText(o, "title");
    const QString status = reportText(o, "status");
    e.status = status == QLatin1String("done")      ? Status::Done
               : status == QLatin1String("partial") ? Status::Partial
                                                    : Status::None;
    e.evidence = nonEmptyText(o, "evidence");
    return e;
}

DeepDiveEntry DeepDiveEntry::fromJson(const QJsonObject& o)
{
    DeepDiveEntry e;
    e.theme = reportText(o, "theme");
    e.bullets = texts(o, "bullets");
    e.project = lenientText(o, "project");
    return e;
}

ScheduleReviewEntry ScheduleReviewEntry::fromJson(const QJsonObject& o)
{
    ScheduleReviewEntry e;
    e.title = reportText(o, "title");
    e.start = reportText(o, "start");
    e.end = reportText(o, "end");
    e.plannedMinutes = whole(o, "planned_minutes");
    e.recordedMinutes = whole(o, "recorded_minutes");
    e.topProject = nonEmptyText(o, "top_project");
    e.topProjectMinutes = whole(o, "top_project_minutes");
    return e;
}

QString ScheduleReviewEntry::timeRangeText() const
{
    const QString from = clockPart(start);
    if (from.isEmpty()) return title;
    return from + QChar(0x2013) + clockPart(end);
}

QString ScheduleReviewEntry::recordedText() const
{
    if (recordedMinutes == 0) return QStringLiteral("이 시간의 기록이 없어요");
    if (topProject)
        return QStringLiteral("실제 ") + *topProject + QLatin1Char(' ') + QString::number(topProjectMinutes)
               + QStringLiteral("분 · 기록 ") + QString::number(recordedMinutes) + QStringLiteral("분");
    return QStringLiteral("기록 ") + QString::number(recordedMinutes) + QStringLiteral("분 (프로젝트 미귀속)");
}

QString ScheduleReviewEntry::summaryLine() const
{
    QString line = timeRangeText() + QLatin1Char(' ') + title + QStringLiteral(" (")
                   + formatKoreanDuration(plannedMinutes) + QLatin1Char(')');
    if (recordedMinutes != 0) return line + QStringLiteral(" · 기록 ") + formatKoreanDuration(recordedMinutes);
    return line + QStringLiteral(" · 기록 없음");
}

TodoEntry TodoEntry::fromJson(const QJsonObject& o)
{
    TodoEntry e;
    e.title = reportText(o, "title");
    e.why = reportText(o, "why");
    e.goalTitle = lenientText(o, "goal_title");
    return e;
}

std::optional<ReportContent> ReportContent::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    ReportContent c;
    c.verdict = reportText(o, "verdict");
    if (const auto h = o.value(QLatin1String("headline")); h.isObject()) c.headline = ReportHeadline::fromJson(h.toObject());
    c.chunks = records<ReportChunk>(o, "chunks");
    c.intents = records<IntentEntry>(o, "intents");
    if (const auto n = o.value(QLatin1String("next_action")); n.isObject()) c.nextAction = TodoEntry::fromJson(n.toObject());
    c.summary = reportText(o, "summary");
    c.timeTable = records<TimeTableEntry>(o, "time_table");
    c.advice = reportText(o, "advice");
    c.patterns = texts(o, "patterns");
    c.deepDive = records<DeepDiveEntry>(o, "deep_dive");
    c.timeline = records<TimelineEntry>(o, "timeline");
    c.todos = records<TodoEntry>(o, "todos");
    c.scheduleReview = records<ScheduleReviewEntry>(o, "schedule_review");
    return c;
}

ReportHeadline ReportContent::effectiveHeadline() const
{
    if (timeTable.isEmpty()) return headline.value_or(ReportHeadline());
    qint64 focus = 0, rest = 0, total = 0;
    for (const TimeTableEntry& row : timeTable) {
        if (row.project != unclassified && !row.rest) focus = saturatingAdd(focus, row.minutes);
        if (row.rest) rest = saturatingAdd(rest, row.minutes);
        total = saturatingAdd(total, row.minutes);
    }
    ReportHeadline h;
    h.focusMinutes = focus;
    h.restMinutes = rest;
    h.totalMinutes = total;
    if (headline) {
        h.longestStreakMinutes = headline->longestStreakMinutes;
        h.intentDone = headline->intentDone;
        h.intentTotal = headline->intentTotal;
        h.meetingMinutes = headline->meetingMinutes;
        if (focus == headline->focusMinutes) {
            h.deltaYesterdayMinutes = headline->deltaYesterdayMinutes;
            h.deltaAverageMinutes = headline->deltaAverageMinutes;
        }
    }
    return h;
}

QList<ReportChunk> ReportContent::displayChunks() const
{
    if (!chunks.isEmpty()) return chunks;
    QList<ReportChunk> out;
    out.reserve(deepDive.size());
    for (const DeepDiveEntry& d : deepDive) {
        ReportChunk c;
        c.title = d.theme;
        c.project = d.project;
        c.colorHex = projectPaletteHex(d.project.value_or(QString()));
        c.bullets = d.bullets;
        out << c;
    }
    return out;
}

} // namespace corvel
