#pragma once

#include "record/FocusReportsRepository.h"

namespace corvel {

class SupabaseSync;

// Reports from the backend table "focus_reports", read only.
class SupabaseFocusReportsRepository final : public FocusReportsRepository {
public:
    explicit SupabaseFocusReportsRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<FocusReport>> fetchReports() override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
