#pragma once

#include "dayplan/data/DayPlanRepository.h"

namespace corvel {

class SupabaseSync;

// "daily_time_blocks" through the one backend client; no state of its own.
class SupabaseDayPlanRepository final : public DayPlanRepository {
public:
    explicit SupabaseDayPlanRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<DayPlanBlock>> fetchBlocks(QString dayKey) override;
    QCoro::Task<DayPlanBlock> insertBlock(QString planDate, int startMinute, int endMinute,
                                          std::optional<QUuid> todoId, QString title,
                                          std::optional<QUuid> projectId) override;
    QCoro::Task<DayPlanBlock> updateBlockTimes(QUuid id, int startMinute, int endMinute) override;
    QCoro::Task<void> deleteBlock(QUuid id) override;

    static constexpr auto columns = "id, plan_date, start_minute, end_minute, todo_id, title, project_id, note";

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
