#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// One planned block of a day ("daily_time_blocks"); minutes count from 00:00 Korean time.
struct DayPlanBlock {
    QUuid id;
    QString planDate; // "yyyy-MM-dd"
    int startMinute = 0;
    int endMinute = 0;
    std::optional<QUuid> todoId;
    std::optional<QString> title;
    std::optional<QUuid> projectId;
    std::optional<QString> note;

    bool operator==(const DayPlanBlock&) const = default;
};

// The day plan's blocks. Failures are the backend client's errors, passed on.
class DayPlanRepository {
public:
    virtual ~DayPlanRepository() = default;

    // The blocks of one day, by start; rows that are no block are left out.
    virtual QCoro::Task<QList<DayPlanBlock>> fetchBlocks(QString dayKey) = 0;
    virtual QCoro::Task<DayPlanBlock> insertBlock(QString planDate, int startMinute, int endMinute,
                                                  std::optional<QUuid> todoId, QString title,
                                                  std::optional<QUuid> projectId) = 0;
    virtual QCoro::Task<DayPlanBlock> updateBlockTimes(QUuid id, int startMinute, int endMinute) = 0;
    virtual QCoro::Task<void> deleteBlock(QUuid id) = 0;
};

} // namespace corvel
