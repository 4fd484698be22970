#pragma once

#include "goals/data/GoalProgress.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// A text cell of a list that other clients fill loosely: a JSON string gives its text, anything
// else no value. Reading never fails.
struct LenientString {
    std::optional<QString> value;

    bool operator==(const LenientString&) const = default;
    static LenientString fromJson(const QJsonValue& value);
};

// A number cell that may arrive as a JSON number or as a numeric text in the C locale. Reading
// never fails: a text with blanks around it, any other character or another JSON type gives no
// value.
struct LenientNumber {
    std::optional<double> doubleValue;

    bool operator==(const LenientNumber&) const = default; // NaN equals nothing
    static LenientNumber fromJson(const QJsonValue& value);
};

// A row of "goals" as read. The text columns are strict: a cell of another type makes the row
// (and with it the whole list) unreadable.
struct GoalRow {
    QString id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> type;
    std::optional<LenientNumber> percentage;
    std::optional<QList<LenientString>> monthlyStatus;
    std::optional<QList<LenientNumber>> monthlyProgress;
    std::optional<LenientNumber> targetValue;
    std::optional<QString> targetUnit;
    std::optional<QString> targetDate;
    std::optional<QString> targetDateSource;
    std::optional<LenientNumber> priorityRank;
    std::optional<QString> status;
    std::optional<QString> createdAt;

    bool operator==(const GoalRow&) const = default;
    static std::optional<GoalRow> fromJson(const QJsonObject& row);
};

// One of the user's yearly goals.
struct Goal {
    QUuid id;
    QString title;
    std::optional<QString> description;
    QString type;
    std::optional<QDateTime> targetDate; // 00:00 UTC of the stored day
    QString targetDateSource = QStringLiteral("user");
    std::optional<qint64> priorityRank;
    QString status = QStringLiteral("active");
    GoalProgress progress;
    QDateTime createdAt = distantPast();

    bool operator==(const Goal&) const = default;

    // None only when the row's id is no UUID.
    static std::optional<Goal> fromRow(const GoalRow& row);
    // True when `a` goes before `b`: by priority rank (none last), then creation, then id text.
    static bool displayOrder(const Goal& a, const Goal& b);
    // A deadline that someone other than the user set.
    bool needsDeadlineConfirmation() const;

    // 0001-01-01T00:00Z: the creation time of a row without one.
    static QDateTime distantPast();
};

} // namespace corvel
