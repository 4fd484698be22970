#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// The JSON body of a daily or weekly report, read leniently: every member that is missing,
// null or of another kind takes its default, a list with one unreadable element is empty as a
// whole, and only a body that is no object fails. Minutes are whole.

struct ReportHeadline {
    qint64 focusMinutes = 0;
    qint64 longestStreakMinutes = 0;
    qint64 intentDone = 0;
    qint64 intentTotal = 0;
    std::optional<qint64> deltaYesterdayMinutes;
    std::optional<qint64> deltaAverageMinutes;
    std::optional<qint64> meetingMinutes;
    std::optional<qint64> restMinutes;
    std::optional<qint64> totalMinutes;

    bool operator==(const ReportHeadline&) const = default;
    static ReportHeadline fromJson(const QJsonObject& o);
};

struct ReportChunk {
    enum class Kind { Work, Scatter };

    QString start; // "HH:mm"
    QString end;
    QString title;
    std::optional<QString> project; // never empty
    QString colorHex;
    qint64 minutes = 0;
    QStringList bullets;
    Kind kind = Kind::Work;

    bool operator==(const ReportChunk&) const = default;
    static ReportChunk fromJson(const QJsonObject& o);

    QString id() const { return start + end + title; }
    // "09:00–10:30", or the start alone when the end is empty or the same.
    QString timeRangeText() const;
};

struct TimelineEntry {
    QString start;
    QString end;
    QString label;
    qint64 minutes = 0;
    std::optional<QString> project; // an empty text stays empty
    QString colorHex;

    bool operator==(const TimelineEntry&) const = default;
    static TimelineEntry fromJson(const QJsonObject& o);

    QString id() const { return start + end + label; }
};

struct TimeTableEntry {
    QString project = QStringLiteral("미분류");
    qint64 minutes = 0;
    double share = 0; // 0.25 is 25 %
    QString colorHex{};
    bool estimated = false; // grouped by the AI, not by a project rule
    bool rest = false;

    bool operator==(const TimeTableEntry&) const = default;
    static TimeTableEntry fromJson(const QJsonObject& o);

    QString id() const { return project; }
};

struct IntentEntry {
    enum class Status { Done, Partial, None };

    QString title;
    Status status = Status::None;
    std::optional<QString> evidence; // never empty

    bool operator==(const IntentEntry&) const = default;
    static IntentEntry fromJson(const QJsonObject& o);

    QString id() const { return title; }
};

struct DeepDiveEntry {
    QString theme;
    QStringList bullets;
    std::optional<QString> project; // an empty text stays empty

    bool operator==(const DeepDiveEntry&) const = default;
    static DeepDiveEntry fromJson(const QJsonObject& o);

    QString id() const { return theme; }
};

// A calendar slot of the period against the record. Start and end are ISO date-times whose
// characters 12–16 hold the clock time as written.
struct ScheduleReviewEntry {
    QString title;
    QString start;
    QString end;
    qint64 plannedMinutes = 0;
    qint64 recordedMinutes = 0;
    std::optional<QString> topProject; // never empty
    qint64 topProjectMinutes = 0;

    bool operator==(const ScheduleReviewEntry&) const = default;
    static ScheduleReviewEntry fromJson(const QJsonObject& o);

    QString id() const { return start + title; }
    // "10:00–11:00"; the title when the start has no clock time.
    QString timeRangeText() const;
    QString recordedText() const;
    QString summaryLine() const;
};

struct TodoEntry {
    QString title;
    QString why;
    std::optional<QString> goalTitle; // an empty text stays empty

    bool operator==(const TodoEntry&) const = default;
    static TodoEntry fromJson(const QJsonObject& o);

    QString id() const { return title + why; }
};

struct ReportContent {
    QString verdict;
    std::optional<ReportHeadline> headline;
    QList<ReportChunk> chunks;
    QList<IntentEntry> intents;
    std::optional<TodoEntry> nextAction;
    QString summary;
    QList<TimeTableEntry> timeTable;
    QString advice;
    QStringList patterns;
    QList<DeepDiveEntry> deepDive;
    QList<TimelineEntry> timeline;
    QList<TodoEntry> todos;
    QList<ScheduleReviewEntry> scheduleReview;

    bool operator==(const ReportContent&) const = default;
    // None only when the value is no object.
    static std::optional<ReportContent> fromJson(const QJsonValue& value);

    // The headline with focus, rest and total recomputed from the time table (focus leaves out
    // rest and 미분류); the stored deltas stay only while the stored focus agrees.
    ReportHeadline effectiveHeadline() const;
    // The chunks, or one chunk per deep-dive theme when there are none.
    QList<ReportChunk> displayChunks() const;
};

} // namespace corvel
