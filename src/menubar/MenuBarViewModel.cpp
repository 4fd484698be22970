#include "menubar/MenuBarViewModel.h"

#include "ai/LocalAIRunner.h"
#include "backend/FocusSessionState.h"
#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "menubar/MenuBarCurrentWork.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "menubar/MenuBarPlanViewModel.h"
#include "menubar/MenuBarTodayProjects.h"
#include "collect/PermissionMonitor.h"
#include "todos/FocusTodosRepository.h"

#include <QPointer>
#include <QTimer>

namespace corvel {

QString menuBarPermissionWarning(bool screenRecording, bool accessibility)
{
    if (!screenRecording && !accessibility) return QStringLiteral("권한 2개가 꺼졌어요");
    if (!screenRecording) return QStringLiteral("화면 기록 권한이 꺼졌어요");
    if (!accessibility) return QStringLiteral("손쉬운 사용 권한이 꺼졌어요");
    return {};
}

std::optional<QString> menuBarNowActivityKey(const std::optional<NowActivity>& activity)
{
    if (!activity) return std::nullopt;
    if (activity->isAway) return QStringLiteral("자리를 비웠어요");
    if (activity->title && !activity->title->isEmpty()) return *activity->title;
    return activity->appName;
}

MenuBarViewModel::MenuBarViewModel(CollectorService& collector, MenuBarPlanViewModel& plan,
                                   MenuBarFocusViewModel& focus, const FocusSessionState& session,
                                   HanilRepository* hanils, std::unique_ptr<FocusTodosRepository> todos,
                                   const Clock& clock, Actions actions, QObject* parent)
    : QObject(parent)
    , m_collector(collector)
    , m_plan(plan)
    , m_focus(focus)
    , m_session(session)
    , m_todos(std::move(todos))
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_currentWork(std::make_unique<MenuBarCurrentWork>(hanils, m_todos.get(), clock))
    , m_projects(std::make_unique<MenuBarTodayProjects>())
{
    m_projects->setProjects(m_collector.todaySummary().topProjects);
    connect(&m_collector, &CollectorService::todaySummaryChanged, this,
            [this] { m_projects->setProjects(m_collector.todaySummary().topProjects); });
    for (auto signal : {&CollectorService::isPausedChanged, &CollectorService::todaySummaryChanged,
                        &CollectorService::liveActivityChanged, &CollectorService::pendingBlockCountChanged,
                        &CollectorService::lastErrorMessageChanged})
        connect(&m_collector, signal, this, &MenuBarViewModel::changed);
    connect(&m_collector, &CollectorService::nowActivityChanged, this, &MenuBarViewModel::nowActivityMaybeChanged);
    connect(&m_collector.permissions(), &PermissionMonitor::statusChanged, this, &MenuBarViewModel::changed);
    connect(&m_plan, &MenuBarPlanViewModel::summaryChanged, this, &MenuBarViewModel::changed);
    connect(&m_focus, &MenuBarFocusViewModel::itemsChanged, this, &MenuBarViewModel::changed);
    connect(&m_focus, &MenuBarFocusViewModel::isLoadedChanged, this, &MenuBarViewModel::changed);
    connect(m_currentWork.get(), &MenuBarCurrentWork::changed, this, &MenuBarViewModel::changed);
    m_lastActivityKey = menuBarNowActivityKey(m_collector.nowActivity());

    // A hidden panel resets too, so it never shows the last user's list.
    NotificationCenter::instance().observe(Notifications::signedOut, this, [this](const QVariant&) {
        m_plan.resetForSignedOut();
        m_focus.resetForSignedOut();
    });
    m_tick.setInterval(30'000);
    connect(&m_tick, &QTimer::timeout, this, &MenuBarViewModel::changed);
}

MenuBarViewModel::~MenuBarViewModel() = default;

void MenuBarViewModel::setHostWindow(QWindow* window)
{
    if (m_hostWindow == window) return;
    disconnect(m_hostConnection);
    m_hostWindow = window;
    if (window) m_hostConnection = connect(window, &QWindow::activeChanged, this, &MenuBarViewModel::hostActiveChanged);
}

void MenuBarViewModel::setAIServices(AIExecutorStatusMonitor* monitor, LocalAIRunner* runner)
{
    m_runner = runner;
    disconnect(m_monitorConnection);
    if (!monitor) return;
    setAIState(monitor->state());
    m_monitorConnection = connect(monitor, &AIExecutorStatusMonitor::stateChanged, this,
                                  [this, monitor] { setAIState(monitor->state()); });
}

void MenuBarViewModel::setAIState(AIState state)
{
    if (m_aiState == state) return;
    m_aiState = state;
    Q_EMIT changed();
}

QString MenuBarViewModel::aiNotice() const
{
    switch (m_aiState) {
    case AIState::NoConnection:
        return QStringLiteral("noConnection");
    case AIState::Offline:
        return QStringLiteral("offline");
    case AIState::Reconnect:
        return QStringLiteral("reconnect");
    case AIState::Unknown:
    case AIState::Ok:
        break;
    }
    return {};
}

QString MenuBarViewModel::aiNoticeMessage() const
{
    switch (m_aiState) {
    case AIState::NoConnection:
        return QStringLiteral("AI를 연결하면 한 시간마다 기록이 정리돼요");
    case AIState::Offline:
        return QStringLiteral("이 컴퓨터에서 AI가 꺼져 있어 기록 정리가 멈췄어요");
    case AIState::Reconnect:
        return QStringLiteral("AI 계정 연결이 끊겨 기록 정리가 멈췄어요");
    case AIState::Unknown:
    case AIState::Ok:
        break;
    }
    return {};
}

QString MenuBarViewModel::aiNoticeButton() const
{
    if (m_aiState == AIState::Offline) return QStringLiteral("AI 다시 켜기");
    return aiNotice().isEmpty() ? QString() : QStringLiteral("연결 설정");
}

void MenuBarViewModel::aiNoticeAction()
{
    if (m_aiState == AIState::Offline) {
        spawn(restartLocalAI());
        return;
    }
    if (!aiNotice().isEmpty()) openSettings();
}

QCoro::Task<void> MenuBarViewModel::restartLocalAI()
{
    if (!m_runner) co_return;
    QPointer<MenuBarViewModel> self(this);
    QPointer<LocalAIRunner> runner = m_runner;
    if (m_aiStartError) {
        m_aiStartError.reset();
        Q_EMIT changed();
    }
    co_await runner->start();
    if (!self || !runner) co_return;
    // The runner leaves a text after a good start too: only a stopped runner's text is a failure.
    if (runner->message() && !runner->running()) {
        m_aiStartError = runner->message();
        Q_EMIT changed();
        QTimer::singleShot(aiStartErrorMs, this, &MenuBarViewModel::clearAIStartError);
    }
}

void MenuBarViewModel::clearAIStartError()
{
    if (!m_aiStartError) return;
    m_aiStartError.reset();
    Q_EMIT changed();
}

void MenuBarViewModel::openPermissionSettings()
{
    if (m_actions.openPermissionSettings) m_actions.openPermissionSettings();
}

void MenuBarViewModel::hostActiveChanged()
{
    if (!m_hostWindow) return;
    if (m_hostWindow->isActive()) {
        m_tick.start();
        Q_EMIT changed();
        spawn(refreshPanel());
        return;
    }
    // Focus went elsewhere: the expanded list folds and the panel steps aside.
    m_tick.stop();
    m_focus.setExpanded(false);
    m_hostWindow->hide();
}

void MenuBarViewModel::nowActivityMaybeChanged()
{
    const auto key = menuBarNowActivityKey(m_collector.nowActivity());
    if (key != m_lastActivityKey) {
        m_lastActivityKey = key;
        m_currentWork->updateMatchedHanil(m_collector.nowActivity());
    }
    Q_EMIT changed();
}

QCoro::Task<void> MenuBarViewModel::refreshPanel()
{
    QPointer<MenuBarViewModel> self(this);
    co_await m_plan.reloadIfStale(m_clock.now());
    if (!self) co_return;
    co_await m_focus.reloadIfStale(m_clock.now());
    if (!self) co_return;
    co_await m_currentWork->refreshActiveHanilIfNeeded();
    if (!self) co_return;
    m_currentWork->updateMatchedHanil(m_collector.nowActivity());
}

QString MenuBarViewModel::headerTitle() const
{
    if (m_collector.isPaused()) return QStringLiteral("잠시 쉬는 중이에요");
    const TodaySummary& today = m_collector.todaySummary();
    return menuBarTrackedTimeText(today.totalMinutes, today.focusMinutes);
}

QString MenuBarViewModel::uploadNotice() const
{
    return menuBarUploadNoticeText(m_collector.pendingBlockCount(), m_session.isSignedIn()).value_or(QString());
}

bool MenuBarViewModel::canUploadNow() const
{
    return m_session.isSignedIn() && m_collector.pendingBlockCount() > 0;
}

void MenuBarViewModel::uploadNow()
{
    if (canUploadNow()) spawn(m_collector.uploadAllPending());
}

QString MenuBarViewModel::permissionWarning() const
{
    const auto status = m_collector.permissions().status();
    return menuBarPermissionWarning(status.screenRecording, status.accessibility);
}

QString MenuBarViewModel::planText() const
{
    return menuBarPlanSummaryText(m_plan.summary()).value_or(QString());
}

bool MenuBarViewModel::isPaused() const
{
    return m_collector.isPaused();
}

QString MenuBarViewModel::lastErrorMessage() const
{
    return m_collector.lastErrorMessage().value_or(QString());
}

bool MenuBarViewModel::showsLastError() const
{
    const QString error = lastErrorMessage();
    return !error.isEmpty() && (uploadNotice().isEmpty() || error != CollectorService::uploadFailedMessage);
}

QString MenuBarViewModel::nowTodoId() const
{
    const auto id = MenuBarCurrentWork::liveTodoId(m_collector.liveActivity(), m_clock.now());
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

QString MenuBarViewModel::nowElapsed() const
{
    const auto& activity = m_collector.nowActivity();
    return activity ? activity->elapsedText(m_clock.now()) : QString();
}

bool MenuBarViewModel::showsCurrentWork() const
{
    if (m_collector.isPaused() || !m_collector.nowActivity()) return false;
    const auto live = MenuBarCurrentWork::liveTodoId(m_collector.liveActivity(), m_clock.now());
    return !MenuBarCurrentWork::isNowInFocusList(m_focus.isLoaded(), live, m_focus.visibleItems());
}

QString MenuBarViewModel::currentWorkFirstLine() const
{
    const auto& activity = m_collector.nowActivity();
    return activity ? m_currentWork->firstLine(*activity, m_collector.liveActivity(), m_clock.now()) : QString();
}

QString MenuBarViewModel::currentWorkDetail() const
{
    const auto& activity = m_collector.nowActivity();
    if (!activity) return {};
    // The "·" and the elapsed text show even when the part before them is missing.
    const QString before = m_currentWork->secondLinePrefix(*activity);
    return (before.isEmpty() ? QString() : before + QLatin1Char(' ')) + QStringLiteral("· ") + activity->elapsedText(m_clock.now());
}

QString MenuBarViewModel::currentWorkColor() const
{
    const auto& activity = m_collector.nowActivity();
    return activity ? activity->colorHex : QStringLiteral("#9AA0A6");
}

void MenuBarViewModel::resumeCollection()
{
    m_collector.setPaused(false);
    m_collector.setPausedUntil(std::nullopt);
}

void MenuBarViewModel::closeHost()
{
    if (m_hostWindow) m_hostWindow->hide();
}

void MenuBarViewModel::closeAndShowDashboard()
{
    closeHost();
    if (m_actions.showDashboard) m_actions.showDashboard();
}

void MenuBarViewModel::openPlan()
{
    if (m_actions.openPlan) m_actions.openPlan();
    closeAndShowDashboard();
}

void MenuBarViewModel::openDayPlan()
{
    if (m_actions.openDayPlan) m_actions.openDayPlan();
    closeAndShowDashboard();
}

void MenuBarViewModel::openDashboard()
{
    closeAndShowDashboard();
}

void MenuBarViewModel::openSettings()
{
    if (m_actions.openSettings) m_actions.openSettings();
    closeAndShowDashboard();
}

void MenuBarViewModel::toggleWidgetMode()
{
    closeHost();
    if (m_actions.toggleWidgetMode) m_actions.toggleWidgetMode();
}

} // namespace corvel
