#pragma once

#include "projects/FocusProjectsRepository.h"

namespace corvel {

class SupabaseSync;

// The user's projects from the backend table "focus_projects".
class SupabaseFocusProjectsRepository final : public FocusProjectsRepository {
public:
    explicit SupabaseFocusProjectsRepository(SupabaseSync& sync) : m_sync(sync) {}

    QCoro::Task<QList<FocusProject>> fetchProjects() override;

private:
    SupabaseSync& m_sync;
};

} // namespace corvel
