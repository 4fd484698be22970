#include "collect/TimelineViewModel.h"

#include "backend/BackendClient.h"
#include "core/Clock.h"

#include <QPointer>

namespace corvel {

namespace {
const QString loadFailedText = QStringLiteral("오늘 기록을 불러오지 못했어요. 잠시 후 다시 시도해 주세요.");
}

TimelineViewModel::TimelineViewModel(TimelineBlockSource& blockSource, FocusProjectsRepository& projectsRepository,
                                     Clock& clock, QObject* parent)
    : QObject(parent)
    , m_blockSource(blockSource)
    , m_projectsRepository(projectsRepository)
    , m_clock(clock)
    , m_state(LoadState<TimelineSnapshot>::loading())
{
}

QCoro::Task<void> TimelineViewModel::reload()
{
    QPointer<TimelineViewModel> self(this);
    QList<FocusProject> projects;
    try {
        projects = co_await m_projectsRepository.fetchProjects();
    } catch (...) {
        // Drawn without project styles; the failure is not shown.
        projects.clear();
    }
    // The page keeps this model alive while a load is out, but not the collector the blocks come
    // from: at the application's end it may be gone already.
    if (!self || networkRequestsEnding()) co_return;
    const QHash<QUuid, ProjectStyle> styles = FocusProject::styleMap(projects);

    QList<TimelineBlock> blocks;
    try {
        blocks = m_blockSource.todayBlocks();
    } catch (...) {
        if (!m_state.isLoaded()) {
            m_state = LoadState<TimelineSnapshot>::failed(loadFailedText);
            Q_EMIT stateChanged();
        }
        co_return;
    }
    m_state = LoadState<TimelineSnapshot>::loaded(TimelineSnapshot::build(blocks, styles));
    Q_EMIT stateChanged();
    m_lastUpdatedAt = m_clock.now();
    Q_EMIT lastUpdatedAtChanged();
}

} // namespace corvel
