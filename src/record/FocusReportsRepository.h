#pragma once

#include "record/FocusReport.h"

#include <QCoroTask>
#include <QList>

namespace corvel {

// The server's daily and weekly reports of the signed-in user.
class FocusReportsRepository {
public:
    virtual ~FocusReportsRepository() = default;

    // The newest 60 daily and weekly reports, most recently created first; rows that give no
    // report are skipped, an undecodable row fails the read. Backend failures pass unchanged.
    virtual QCoro::Task<QList<FocusReport>> fetchReports() = 0;
};

} // namespace corvel
