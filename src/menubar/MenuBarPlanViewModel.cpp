#include "menubar/MenuBarPlanViewModel.h"

#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "todos/TodoChangeFeed.h"

#include <QPointer>

namespace corvel {

namespace {
constexpr qint64 planReloadGuardMs = 10'000;
}

MenuBarPlanViewModel::MenuBarPlanViewModel(std::unique_ptr<MenuBarPlanSummarySource> source,
                                           const FocusSessionState& session, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_session(session)
{
    m_afterChange.setSingleShot(true);
    m_afterChange.setInterval(changeSettleMs);
    connect(&m_afterChange, &QTimer::timeout, this, [this] {
        // Only a line that was shown is fetched again; a closed panel fetches when it opens.
        if (!m_clock || !m_lastLoadedAt) return;
        if (m_isLoading) {
            m_changedWhileLoading = true;
            return;
        }
        m_lastLoadedAt.reset();
        spawn(reloadIfStale(m_clock->now()));
    });
}

void MenuBarPlanViewModel::setChangeFeed(TodoChangeFeed* feed, const Clock& clock)
{
    m_clock = &clock;
    if (!feed) return;
    connect(feed, &TodoChangeFeed::saved, this, [this] { m_afterChange.start(); });
    connect(feed, &TodoChangeFeed::deleted, this, [this] { m_afterChange.start(); });
}

MenuBarPlanViewModel::~MenuBarPlanViewModel() = default;

void MenuBarPlanViewModel::setSummary(std::optional<MenuBarPlanSummary> summary)
{
    if (m_summary == summary) return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

void MenuBarPlanViewModel::resetForSignedOut()
{
    setSummary(std::nullopt);
    m_lastLoadedAt.reset();
}

QCoro::Task<void> MenuBarPlanViewModel::reloadIfStale(QDateTime now)
{
    if (!m_session.isSignedIn()) {
        resetForSignedOut();
        co_return;
    }
    // A clock set back stops here too: the difference is negative.
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(now) < planReloadGuardMs) co_return;
    if (m_isLoading) co_return;
    m_isLoading = true;
    QPointer<MenuBarPlanViewModel> self(this);
    std::optional<QList<Todo>> todos;
    try {
        todos = co_await m_source->fetchOpenTodos();
    } catch (...) {
    }
    if (!self) co_return;
    if (todos) {
        setSummary(MenuBarPlanSummary::fromTodos(*todos, now));
        m_lastLoadedAt = now;
    } else {
        setSummary(std::nullopt);
    }
    m_isLoading = false;
    if (m_changedWhileLoading) {
        m_changedWhileLoading = false;
        m_afterChange.start();
    }
}

} // namespace corvel
