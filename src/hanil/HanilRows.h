#pragma once

#include "hanil/HanilDay.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// The backend rows of the hanil tables, read strictly: a required member that is missing or
// null, or any member of the wrong JSON kind, gives none and so fails the whole answer.
// Ids, kinds, states and days stay text here; the records' fromRow is where leniency lives.

// A row of "hanil".
struct HanilRow {
    QString id;
    QString name;
    std::optional<QString> summary;
    QString kind;
    QString status;
    std::optional<QString> projectId;
    std::optional<QString> todoId;
    std::optional<QString> category;
    std::optional<QString> firstDay;
    std::optional<QString> lastDay;
    double totalMinutes = 0;
    std::optional<QStringList> cues;
    std::optional<QStringList> locked;

    bool operator==(const HanilRow&) const = default;
    static std::optional<HanilRow> fromJson(const QJsonObject& o);
};

// A row of "hanil_days".
struct HanilDayRow {
    QString day;
    std::optional<QList<HanilHourEntry>> hours;
    std::optional<QList<HanilAllocationEntry>> allocation;
    double workMinutes = 0;
    double restMinutes = 0;
    std::optional<QList<HanilCalendarEntry>> calendar;
    std::optional<QString> verdict;
    std::optional<qint64> bestHour;

    bool operator==(const HanilDayRow&) const = default;
    static std::optional<HanilDayRow> fromJson(const QJsonObject& o);
};

// A row of "hanil_suggestions".
struct HanilSuggestionRow {
    QString id;
    QString kind;
    QString title;
    std::optional<QStringList> hanilIds;
    std::optional<QString> projectId;
    double minutes = 0;
    QString day;
    QString status;

    bool operator==(const HanilSuggestionRow&) const = default;
    static std::optional<HanilSuggestionRow> fromJson(const QJsonObject& o);
};

} // namespace corvel
