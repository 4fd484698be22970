#include "widget/bridge/WidgetBridge.h"

#include "backend/SupabaseSync.h"
#include "collect/CollectorService.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "menubar/MenuBarFocusSource.h"
#include "menubar/MenuBarFocusViewModel.h"
#include "plan/PlanViewModel.h"
#include "todos/FocusOrder.h"
#include "widget/bridge/WidgetCompletionProcessor.h"
#include "widget/bridge/WidgetMoveProcessor.h"
#include "widget/bridge/WidgetRequestJournal.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace corvel {

WidgetBridge::WidgetBridge(Dependencies d, QObject* parent)
    : QObject(parent)
    , m_files(std::move(d.files))
    , m_collector(d.collector)
    , m_sync(d.sync)
    , m_focus(d.focus)
    , m_plan(d.plan)
    , m_source(std::move(d.source))
    , m_widgets(std::move(d.widgets))
    , m_defaults(d.defaults)
    , m_clock(d.clock)
    , m_canceller(new SleepCanceller(this))
    , m_sleep(d.sleep ? std::move(d.sleep) : timerSleeper(m_canceller))
    , m_hasVisibleMainWindow(std::move(d.hasVisibleMainWindow))
    , m_removeRequestFile(std::move(d.removeRequestFile))
{
    if (!m_removeRequestFile && m_files)
        m_removeRequestFile = [files = *m_files](const QString& path) { return files.removeRequestFile(path); };
    // Beside the requests folder, never in it: only request files live there.
    m_journal = std::make_shared<WidgetRequestJournal>(m_files ? m_files->root() + QStringLiteral("/carried-out.log") : QString(),
                                                       m_clock,
                                                       m_files ? m_files->root() + QStringLiteral("/carried-out.json") : QString());
}

WidgetBridge::~WidgetBridge() = default;

void WidgetBridge::start()
{
    if (!m_files || m_timer)
        return;
    m_files->ensureRequestsDirectory();
    subscribeToModels();
    watchRequestsDirectory();
    // A first widget placed between two refreshes is not left waiting for the next one: it would
    // show "loading" until then, since the focus list is fetched only while widgets exist.
    m_widgets->watchPlacements([self = QPointer<WidgetBridge>(this)] {
        if (self && !self->m_hasWidgets)
            spawn(self->refresh());
    });
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(refreshIntervalMs);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { spawn(refresh()); });
    m_timer->start();
    spawn(refresh());
}

void WidgetBridge::subscribeToModels()
{
    connect(&m_collector, &CollectorService::todaySummaryChanged, this, &WidgetBridge::schedulePublish);
    connect(&m_collector, &CollectorService::nowActivityChanged, this, &WidgetBridge::schedulePublish);
    connect(&m_collector, &CollectorService::liveActivityChanged, this, &WidgetBridge::schedulePublish);
    connect(&m_collector, &CollectorService::isPausedChanged, this, &WidgetBridge::schedulePublish);
    // The collector's values as they stand now.
    schedulePublish();

    m_lastSignedIn = m_sync.isSignedIn();
    connect(&m_sync, &SupabaseSync::isSignedInChanged, this, [this](bool signedIn) {
        if (signedIn == m_lastSignedIn)
            return;
        m_lastSignedIn = signedIn;
        signedInChanged(signedIn);
    });

    // A reload that finds the same rows changes only the loaded flag; both count as new items.
    const auto adoptLater = [this] { QMetaObject::invokeMethod(this, &WidgetBridge::adoptMenuBarItems, Qt::QueuedConnection); };
    connect(&m_focus, &MenuBarFocusViewModel::itemsChanged, this, adoptLater);
    connect(&m_focus, &MenuBarFocusViewModel::isLoadedChanged, this, adoptLater);

    connect(&m_plan, &PlanViewModel::stateChanged, this, &WidgetBridge::schedulePlanRefetch);

    NotificationCenter::instance().observe(Notifications::signedOut, this, [this](const QVariant&) { clearAfterSignOut(); });
}

void WidgetBridge::schedulePublish()
{
    if (m_publishScheduled)
        return;
    m_publishScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_publishScheduled = false;
            publish(m_clock.now(), false, false);
        },
        Qt::QueuedConnection);
}

void WidgetBridge::signedInChanged(bool signedIn)
{
    schedulePublish();
    if (signedIn)
        spawn(refresh());
}

void WidgetBridge::adoptMenuBarItems()
{
    if (!m_focus.isLoaded()) {
        // A list the menu bar never loaded holds only what was added to it (a quick add): the
        // widgets learn the change from the backend instead, as after a plan change.
        schedulePlanRefetch();
        return;
    }
    m_focusItems = m_focus.items();
    m_focusLoaded = true;
    publish(m_clock.now(), false, false);
}

void WidgetBridge::schedulePlanRefetch()
{
    if (!m_hasWidgets)
        return;
    const quint64 generation = ++m_planRefetchGeneration;
    // Ends the earlier wait at once; that task then finds itself replaced.
    if (m_canceller)
        m_canceller->cancelAll();
    spawn(delayedRefetch(generation));
}

QCoro::Task<void> WidgetBridge::delayedRefetch(quint64 generation)
{
    QPointer<WidgetBridge> self(this);
    const Sleeper sleep = m_sleep;
    co_await sleep(std::chrono::duration_cast<std::chrono::milliseconds>(planRefetchDelay));
    if (!self || generation != m_planRefetchGeneration)
        co_return;
    co_await refetchFocusItems();
}

void WidgetBridge::clearAfterSignOut()
{
    m_focusItems.clear();
    m_focusLoaded = false;
    m_notice.reset();
    m_noticeUntil.reset();
    if (m_files) {
        // Reads every request file: not on the UI thread. Signed out, no pass touches them.
        auto future = QtConcurrent::run([files = *m_files] { files.deleteRequests(); });
        Q_UNUSED(future);
    }
    publish(m_clock.now(), true, false);
}

void WidgetBridge::watchRequestsDirectory()
{
    auto watcher = std::make_unique<QFileSystemWatcher>();
    if (!watcher->addPath(m_files->requestsPath()))
        return;
    connect(watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { spawn(processRequests(false)); });
    m_watcher = std::move(watcher);
}

bool WidgetBridge::hasVisibleMainWindow() const
{
    return m_hasVisibleMainWindow && m_hasVisibleMainWindow();
}

QCoro::Task<void> WidgetBridge::refresh()
{
    if (!m_files)
        co_return;
    QPointer<WidgetBridge> self(this);
    const bool placed = co_await m_widgets->hasPlacedWidgets();
    if (!self)
        co_return;
    m_defaults.setBool(placedReportedKey, placed);
    const std::optional<QDateTime> lastRequest = m_defaults.date(lastRequestAtKey);
    const QDateTime now = m_clock.now();
    // A request time in the future counts as recent.
    m_hasWidgets = placed || (lastRequest && lastRequest->secsTo(now) < recentUseSeconds);

    co_await processRequests(true);
    if (!self)
        co_return;
    if (m_hasWidgets) {
        co_await refetchFocusItems();
        if (!self)
            co_return;
    }
    publish(m_clock.now(), false, true);
    Q_EMIT refreshed();
}

QCoro::Task<void> WidgetBridge::processRequests(bool includeRetries)
{
    if (!m_files || !m_sync.isSignedIn())
        co_return;
    if (m_isProcessing) {
        // The running pass may have listed the folder before this request's file was there,
        // and a pass that changed nothing ends without listing it again.
        m_passWanted = true;
        co_return;
    }
    QPointer<WidgetBridge> self(this);
    do {
        m_passWanted = false;
        co_await processRequestsOnce(includeRetries);
        if (!self)
            co_return;
        includeRetries = false;
    } while (m_passWanted && m_files && m_sync.isSignedIn());
}

QCoro::Task<void> WidgetBridge::processRequestsOnce(bool includeRetries)
{
    QPointer<WidgetBridge> self(this);
    const WidgetRequestContext context{*m_files, m_source, m_journal, m_removeRequestFile};

    m_isProcessing = true;
    const QList<WidgetCompletionProcessor::Outcome> outcomes =
        co_await WidgetCompletionProcessor(context).process(includeRetries, m_clock.now());
    if (!self)
        co_return;
    const WidgetMoveProcessor::Result moves = co_await WidgetMoveProcessor(context).process(includeRetries, m_clock.now());
    if (!self)
        co_return;
    m_isProcessing = false;

    if (outcomes.isEmpty() && moves.handled == 0)
        co_return;
    m_hasWidgets = true;
    m_defaults.setDate(lastRequestAtKey, m_clock.now());

    bool changed = false;
    QSet<QUuid> ids;
    for (const WidgetCompletionProcessor::Outcome& outcome : outcomes) {
        ids.insert(outcome.todoId);
        switch (outcome.kind) {
        case WidgetCompletionProcessor::Outcome::completed:
        case WidgetCompletionProcessor::Outcome::vanished:
            m_focusItems.removeIf([&](const Todo& t) { return t.id == outcome.todoId; });
            m_focus.removeItem(outcome.todoId);
            changed = true;
            break;
        case WidgetCompletionProcessor::Outcome::failed:
            m_notice = outcome.notice;
            m_noticeUntil = m_clock.now().addSecs(noticeSeconds);
            changed = true;
            break;
        case WidgetCompletionProcessor::Outcome::retryLater:
            break;
        }
    }

    if (moves.handled > 0) {
        co_await refetchFocusItems();
        if (!self)
            co_return;
    }
    if (moves.notice) {
        m_notice = moves.notice;
        m_noticeUntil = m_clock.now().addSecs(noticeSeconds);
    } else if (moves.handled == 0 && !changed) {
        co_return;
    }

    publish(m_clock.now(), true, false);

    if (hasVisibleMainWindow()) {
        co_await m_plan.refresh(PlanRefreshTrigger::Requested);
        if (!self)
            co_return;
    }

    // Requests that came in while this pass held the processors lost their folder event.
    const WidgetRequestListing listing = co_await context.list();
    if (!self)
        co_return;
    const bool arrived = std::any_of(listing.requests.begin(), listing.requests.end(), [&](const ListedWidgetRequest& l) {
        return l.request.attempts == 0 && !ids.contains(l.request.todoId) && !m_journal->contains(l.request.id);
    });
    if (arrived)
        co_await processRequests(false);
}

QCoro::Task<void> WidgetBridge::refetchFocusItems()
{
    if (!m_sync.isSignedIn() || m_isFetching)
        co_return;
    QPointer<WidgetBridge> self(this);
    const std::shared_ptr<MenuBarFocusSource> source = m_source;
    m_isFetching = true;
    std::optional<QList<Todo>> fetched;
    try {
        fetched = co_await source->fetchFocusTodos();
    } catch (...) {
        // The old list stays; the next refresh, pass or plan change tries again.
    }
    if (!self)
        co_return;
    m_isFetching = false;
    if (!fetched)
        co_return;
    m_focusItems = FocusOrder::focusTodos(*fetched);
    m_focusLoaded = true;
    publish(m_clock.now(), false, false);
}

void WidgetBridge::publish(const QDateTime& now, bool urgent, bool force)
{
    if (!m_files)
        return;
    const WidgetSnapshot snapshot = makeSnapshot(now);

    bool unchanged = false;
    if (m_lastWritten) {
        WidgetSnapshot previous = *m_lastWritten;
        WidgetSnapshot current = snapshot;
        previous.generatedAt = current.generatedAt = QDateTime();
        unchanged = previous == current;
    }

    if (unchanged) {
        if (force && m_files->writeSnapshot(snapshot).ok())
            m_lastWritten = snapshot;
    } else {
        if (!m_files->writeSnapshot(snapshot).ok())
            return; // the last written stays, so the next publish writes again
        m_reloadPending = true;
        if (!m_lastWritten || snapshot.differsSignificantly(*m_lastWritten))
            m_urgentPending = true;
        m_lastWritten = snapshot;
    }

    if (urgent)
        m_reloadPending = m_urgentPending = true;

    if (!m_reloadPending || !m_hasWidgets)
        return;
    if (!m_urgentPending && m_lastReloadAt && m_lastReloadAt->secsTo(now) < reloadGapSeconds)
        return;
    m_widgets->reloadAllTimelines();
    m_lastReloadAt = now;
    m_reloadPending = m_urgentPending = false;
}

WidgetSnapshot WidgetBridge::makeSnapshot(const QDateTime& now) const
{
    ++m_buildCount;
    WidgetSnapshotInputs inputs;
    inputs.signedIn = m_sync.isSignedIn();
    inputs.focusLoaded = m_focusLoaded;
    inputs.focusItems = m_focusItems;
    inputs.notice = m_notice;
    inputs.noticeUntil = m_noticeUntil;
    inputs.live = m_collector.liveActivity();
    inputs.isPaused = m_collector.isPaused();
    inputs.summary = m_collector.todaySummary();
    inputs.now = m_collector.nowActivity();
    return buildSnapshot(inputs, now);
}

WidgetSnapshot WidgetBridge::buildSnapshot(const WidgetSnapshotInputs& in, const QDateTime& time)
{
    WidgetSnapshot s;
    if (in.notice && in.noticeUntil && *in.noticeUntil > time) {
        s.notice = in.notice;
        s.noticeUntil = in.noticeUntil;
    }

    std::optional<QUuid> liveTodoId;
    std::optional<QString> liveSummary;
    // In milliseconds: a label that ended 600.5 s ago is already too old.
    if (in.live && in.live->endedAt.msecsTo(time) <= liveLabelSeconds * 1000) {
        liveTodoId = in.live->todoId;
        liveSummary = in.live->summary;
    }

    const QList<Todo> ordered = in.signedIn ? FocusOrder::focusTodos(in.focusItems) : QList<Todo>();
    if (liveTodoId && std::any_of(ordered.begin(), ordered.end(), [&](const Todo& t) { return t.id == *liveTodoId; }))
        s.nowTodoId = liveTodoId;
    if (!in.isPaused && in.now)
        s.now = makeNow(*in.now, liveSummary);

    s.generatedAt = time;
    for (const Todo& todo : ordered.first(std::min<qsizetype>(ordered.size(), focusLimit))) {
        WidgetSnapshot::FocusItem item{todo.id, todo.title, std::nullopt};
        if (todo.urgency)
            item.urgency = toWire(*todo.urgency);
        s.focus.append(item);
    }
    s.focusTotal = ordered.size();
    const QList<TodaySummary::ProjectTime>& projects = in.summary.topProjects;
    for (const TodaySummary::ProjectTime& p : projects.first(std::min<qsizetype>(projects.size(), projectLimit)))
        s.topProjects.append({p.name, p.minutes, p.colorHex});
    s.isSignedIn = in.signedIn;
    s.focusLoaded = in.signedIn && in.focusLoaded;
    s.isPaused = in.isPaused;
    s.totalMinutes = in.summary.focusMinutes.value_or(in.summary.totalMinutes);
    return s;
}

WidgetSnapshot::Now WidgetBridge::makeNow(const NowActivity& activity, const std::optional<QString>& liveSummary)
{
    QString headline;
    if (activity.isAway)
        headline = awayHeadline;
    else if (liveSummary)
        headline = *liveSummary;
    else if (activity.title && !activity.title->isEmpty())
        headline = *activity.title;
    else
        headline = activity.appName;
    return {headline, activity.detailText(), activity.colorHex, activity.startedAt};
}

} // namespace corvel
