#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace corvel {

struct HanilDayRow;

// The entries keep the server's own value kinds (ids and times stay text); their readers
// convert what they need.

// One episode within an hour.
struct HanilHourTop {
    std::optional<QString> hanilId;
    double minutes = 0;

    bool operator==(const HanilHourTop&) const = default;
    static std::optional<HanilHourTop> fromJson(const QJsonObject& o);
};

// One hour of a Korean day.
struct HanilHourEntry {
    qint64 hour = 0;
    double away = 0;
    double active = 0;
    qint64 level = 0;
    // Absent and empty both mean none, but each stays as the server sent it.
    std::optional<QList<HanilHourTop>> top;

    bool operator==(const HanilHourEntry&) const = default;
    static std::optional<HanilHourEntry> fromJson(const QJsonObject& o);
};

// The minutes of a day spent on one project.
struct HanilAllocationEntry {
    std::optional<QString> projectId;
    double minutes = 0;

    bool operator==(const HanilAllocationEntry&) const = default;
    static std::optional<HanilAllocationEntry> fromJson(const QJsonObject& o);
};

// One calendar event of the day; start and end as the server writes them.
struct HanilCalendarEntry {
    QString title;
    QString start;
    QString end;
    QString status; // "recorded" when activity was recorded during the event
    std::optional<QString> hanilId;

    bool operator==(const HanilCalendarEntry&) const = default;
    static std::optional<HanilCalendarEntry> fromJson(const QJsonObject& o);
};

// The server's picture of one Korean day.
struct HanilDay {
    QDateTime day; // 00:00 in Korea
    QList<HanilHourEntry> hours;
    QList<HanilAllocationEntry> allocation;
    double workMinutes = 0;
    double restMinutes = 0;
    QList<HanilCalendarEntry> calendar;
    std::optional<QString> verdict;
    std::optional<qint64> bestHour;

    bool operator==(const HanilDay&) const = default;

    // None when the row's day key cannot be read.
    static std::optional<HanilDay> fromRow(const HanilDayRow& row);
};

} // namespace corvel
