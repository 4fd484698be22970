#pragma once

#include "collect/TimelineBlockSource.h"
#include "collect/TimelineSnapshot.h"
#include "projects/data/FocusProjectsRepository.h"
#include "core/LoadState.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <optional>

namespace corvel {

class Clock;

// Today's actual activity for the day plan: rows, project groups, shares and hours.
class TimelineViewModel : public QObject {
    Q_OBJECT
public:
    TimelineViewModel(TimelineBlockSource& blockSource, FocusProjectsRepository& projectsRepository,
                      Clock& clock, QObject* parent = nullptr);

    const LoadState<TimelineSnapshot>& state() const { return m_state; }
    const std::optional<QDateTime>& lastUpdatedAt() const { return m_lastUpdatedAt; }

    // Fetches the projects, reads the blocks, builds and publishes; never fails and never goes
    // back to loading, so the page keeps what it shows until the new result arrives.
    QCoro::Task<void> reload();

Q_SIGNALS:
    void stateChanged();
    void lastUpdatedAtChanged();

private:
    TimelineBlockSource& m_blockSource;
    FocusProjectsRepository& m_projectsRepository;
    Clock& m_clock;
    LoadState<TimelineSnapshot> m_state;
    std::optional<QDateTime> m_lastUpdatedAt;
};

} // namespace corvel
