#pragma once

#include "projects/FocusProject.h"

#include <QCoroTask>
#include <QList>

namespace corvel {

// Source of the signed-in user's projects.
class FocusProjectsRepository {
public:
    virtual ~FocusProjectsRepository() = default;

    // Every project of the user, oldest first; rows that are no project are skipped.
    // Throws the backend client's error when the request fails.
    virtual QCoro::Task<QList<FocusProject>> fetchProjects() = 0;
};

} // namespace corvel
