#pragma once

#include "backend/BackendError.h"
#include "dayplan/data/DayPlanRepository.h"

#include <QJsonObject>

namespace corvel {

// A stored row that decodes but is no block (its id is no UUID).
class DayPlanInvalidResponseError : public BackendError {
public:
    DayPlanInvalidResponseError() : BackendError(QStringLiteral("서버 응답을 읽지 못했어요")) {}
};

// One row of "daily_time_blocks" as the backend sends it.
struct DayPlanBlockRow {
    QString id;
    QString planDate;
    int startMinute = 0;
    int endMinute = 0;
    std::optional<QString> todoId;
    std::optional<QString> title;
    std::optional<QString> projectId;
    std::optional<QString> note;

    // Throws DecodingError when a required member is missing or null or any member has the
    // wrong type.
    static DayPlanBlockRow decode(const QJsonObject& object);
    // None when the id is no UUID; a to-do or project id that is none reads as none.
    std::optional<DayPlanBlock> toBlock() const;
};

// The insert body: the optional members are left out when absent, never sent as null.
struct DayPlanBlockInsert {
    QUuid userId;
    QString planDate;
    int startMinute = 0;
    int endMinute = 0;
    std::optional<QUuid> todoId;
    std::optional<QString> title;
    std::optional<QUuid> projectId;

    QJsonObject toJson() const;
};

// The body of a time change: both minutes, always.
struct DayPlanBlockPatch {
    int startMinute = 0;
    int endMinute = 0;

    QJsonObject toJson() const;
};

// A minute of the day as "09:05"; 1440 reads 24:00.
QString dayPlanClockText(int minute);
// "09:05 – 10:00".
QString dayPlanTimeRangeText(int startMinute, int endMinute);
QString dayPlanTimeRangeText(const DayPlanBlock& block);

} // namespace corvel
