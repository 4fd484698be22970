#include "goals/GoalsViewModel.h"

#include "backend/DateHelpers.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "goals/data/GoalsRepository.h"
#include "goals/YearGoalTextRepository.h"
#include "hanil/Hanil.h"
#include "hanil/HanilMinuteRow.h"
#include "hanil/HanilRepository.h"
#include "projects/data/FocusProjectsRepository.h"
#include "record/data/Briefing.h"
#include "todos/TodoErrorSignals.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace corvel {

namespace {

const QString goalTargetKind = QStringLiteral("goal");

} // namespace

QString GoalsViewModel::toWire(DeadlineChoice choice)
{
    switch (choice) {
    case DeadlineChoice::Same: return QStringLiteral("same");
    case DeadlineChoice::Changed: return QStringLiteral("date");
    case DeadlineChoice::Ongoing: return QStringLiteral("ongoing");
    }
    return {};
}

std::optional<GoalsViewModel::DeadlineChoice> GoalsViewModel::deadlineChoiceFromWire(QStringView text)
{
    for (auto choice : {DeadlineChoice::Same, DeadlineChoice::Changed, DeadlineChoice::Ongoing})
        if (text == toWire(choice)) return choice;
    return std::nullopt;
}

GoalsViewModel::GoalsViewModel(GoalsRepository& repository, YearGoalTextRepository& yearTextRepository,
                               BriefingRepository& briefingRepository, HanilRepository& hanilRepository,
                               FocusProjectsRepository& projectsRepository, CompanionEventLogger& logger,
                               FocusSessionState& session, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_yearTextRepository(yearTextRepository)
    , m_briefingRepository(briefingRepository)
    , m_hanilRepository(hanilRepository)
    , m_projectsRepository(projectsRepository)
    , m_logger(logger)
    , m_session(session)
    , m_toast(clock)
    , m_now(clock.now())
{
    m_status.assign(m_state);
    m_observedDay = dayKey(m_now);
    connect(&m_toast, &ToastController::messageChanged, this, &GoalsViewModel::undoChanged);
    // The centre queues a post from another thread onto this object's thread.
    NotificationCenter::instance().observe(Notifications::signedOut, this,
                                           [this](const QVariant&) { resetForSignedOut(); });
}

GoalsViewModel::~GoalsViewModel() = default;

QString GoalsViewModel::dayKey(const QDateTime& instant) const
{
    return kstDayKeyFormatter().format(instant);
}

// ---- setters: a signal only on a real change

void GoalsViewModel::setState(LoadState<QList<Goal>> state)
{
    if (state == m_state) return;
    m_state = std::move(state);
    m_status.assign(m_state);
    Q_EMIT stateChanged();
}

void GoalsViewModel::setYearText(std::optional<QString> text)
{
    if (text == m_yearText) return;
    m_yearText = std::move(text);
    Q_EMIT yearTextChanged();
}

void GoalsViewModel::setSnapshots(QHash<QUuid, PacingSnapshot> snapshots)
{
    if (snapshots == m_snapshots) return;
    m_snapshots = std::move(snapshots);
    Q_EMIT snapshotsChanged();
}

void GoalsViewModel::setTodoCounts(QHash<QUuid, int> counts)
{
    if (counts == m_todoCounts) return;
    m_todoCounts = std::move(counts);
    Q_EMIT todoCountsChanged();
}

void GoalsViewModel::setIsSignedIn(bool value)
{
    if (value == m_isSignedIn) return;
    m_isSignedIn = value;
    Q_EMIT isSignedInChanged();
}

void GoalsViewModel::setIsRefreshing(bool value)
{
    if (value == m_isRefreshing) return;
    m_isRefreshing = value;
    Q_EMIT isRefreshingChanged();
}

void GoalsViewModel::setDeadlineTarget(std::optional<Goal> goal)
{
    if (goal == m_deadlineTarget) return;
    m_deadlineTarget = std::move(goal);
    Q_EMIT deadlineTargetChanged();
}

void GoalsViewModel::setConfirmingGoalId(std::optional<QUuid> id)
{
    if (id == m_confirmingGoalId) return;
    m_confirmingGoalId = id;
    Q_EMIT confirmingGoalIdChanged();
}

void GoalsViewModel::setSessionNotice(std::optional<QString> notice)
{
    if (notice == m_sessionNotice) return;
    m_sessionNotice = std::move(notice);
    Q_EMIT sessionNoticeChanged();
}

void GoalsViewModel::setNow(QDateTime now)
{
    if (now == m_now) return;
    m_now = std::move(now);
    Q_EMIT nowChanged();
}

void GoalsViewModel::setProjects(QList<FocusProject> projects)
{
    if (projects == m_projects) return;
    m_projects = std::move(projects);
    Q_EMIT projectsChanged();
}

void GoalsViewModel::setAlignmentSummary(std::optional<GoalAlignmentSummary> summary)
{
    if (summary == m_alignmentSummary) return;
    m_alignmentSummary = summary;
    Q_EMIT alignmentSummaryChanged();
}

void GoalsViewModel::setProjectWeekMinutes(QHash<QUuid, double> minutes)
{
    if (minutes == m_projectWeekMinutes) return;
    m_projectWeekMinutes = std::move(minutes);
    Q_EMIT projectWeekMinutesChanged();
}

// ---- loads

QCoro::Task<void> GoalsViewModel::loadGoals()
{
    setIsSignedIn(m_session.isSignedIn());
    if (!m_isSignedIn) {
        resetForSignedOut();
        co_return;
    }
    if (m_isRefreshing) co_return;
    setIsRefreshing(true);
    QPointer<GoalsViewModel> self(this);
    std::exception_ptr failure;
    QList<Goal> goals;
    try {
        goals = co_await m_repository.listActiveGoals();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        setState(LoadState<QList<Goal>>::loaded(goals));
        setSessionNotice(std::nullopt);
    } else {
        if (todoWriteFailureKind(failure) == TodoWriteFailureKind::SessionLost) setSessionNotice(sessionLostText);
        if (m_state.isLoaded())
            showToast(loadFailedText);
        else
            setState(LoadState<QList<Goal>>::failed(loadFailedText));
    }
    setIsRefreshing(false);
}

QCoro::Task<void> GoalsViewModel::loadYearText()
{
    if (!m_session.isSignedIn()) {
        setYearText(std::nullopt);
        co_return;
    }
    const int year = m_now.toTimeZone(kstTimeZone()).date().year();
    QPointer<GoalsViewModel> self(this);
    std::optional<QString> text;
    try {
        text = co_await m_yearTextRepository.yearText(year);
    } catch (...) {
        text = std::nullopt;
    }
    if (self) setYearText(text);
}

QCoro::Task<void> GoalsViewModel::loadSnapshots()
{
    if (!m_session.isSignedIn()) {
        setSnapshots({});
        co_return;
    }
    const QString day = dayKey(m_now);
    m_observedDay = day;
    QPointer<GoalsViewModel> self(this);
    std::optional<Briefing> briefing;
    try {
        briefing = co_await m_briefingRepository.fetchBriefing(day);
    } catch (...) {
        briefing = std::nullopt;
    }
    if (!self) co_return;
    QHash<QUuid, PacingSnapshot> snapshots;
    if (briefing) {
        for (const PacingSnapshot& s : std::as_const(briefing->content.snapshot)) {
            const auto id = parseUuidText(s.goalId);
            if (id && !snapshots.contains(*id)) snapshots.insert(*id, s);
        }
    }
    setSnapshots(snapshots);
}

QCoro::Task<void> GoalsViewModel::loadTodoCounts()
{
    if (!m_session.isSignedIn()) {
        setTodoCounts({});
        co_return;
    }
    QPointer<GoalsViewModel> self(this);
    QHash<QUuid, int> counts;
    try {
        counts = co_await m_repository.openTodoLinks();
    } catch (...) {
        counts.clear();
    }
    if (self) setTodoCounts(counts);
}

QCoro::Task<void> GoalsViewModel::loadProjects()
{
    if (!m_session.isSignedIn()) {
        setProjects({});
        setAlignmentSummary(std::nullopt);
        co_return;
    }
    QPointer<GoalsViewModel> self(this);
    QList<FocusProject> projects;
    try {
        projects = co_await m_projectsRepository.fetchProjects();
    } catch (...) {
        projects.clear();
    }
    if (!self) co_return;
    setProjects(projects);
    co_await loadAlignment();
}

QHash<QUuid, double> GoalsViewModel::weeklyProjectMinutes(const QList<HanilMinuteRow>& rows, const QList<Hanil>& hanils)
{
    QSet<QUuid> work;
    QHash<QUuid, std::optional<QUuid>> projectOf;
    for (const Hanil& h : hanils) {
        if (h.kind == HanilKind::Work || h.kind == HanilKind::Unclear) work.insert(h.id);
        if (!projectOf.contains(h.id)) projectOf.insert(h.id, h.projectId);
    }
    QHash<QUuid, double> minutes;
    for (const HanilMinuteRow& row : rows) {
        const auto id = parseUuidText(row.hanilId);
        if (!id || !work.contains(*id)) continue;
        const auto project = projectOf.value(*id);
        if (!project) continue;
        minutes[*project] += row.minutes;
    }
    return minutes;
}

QCoro::Task<void> GoalsViewModel::loadAlignment()
{
    if (!m_session.isSignedIn()) {
        setAlignmentSummary(std::nullopt);
        setProjectWeekMinutes({});
        co_return;
    }
    // Seven Korean days ending with today; a fixed +9 h offset has no day without a start.
    const QDate today = m_now.toTimeZone(kstTimeZone()).date();
    const QDateTime from = QDateTime(today.addDays(-6), QTime(0, 0), kstTimeZone()).toUTC();
    const QDateTime to = QDateTime(today.addDays(1), QTime(0, 0), kstTimeZone()).toUTC();
    QPointer<GoalsViewModel> self(this);
    QList<HanilMinuteRow> rows;
    QList<Hanil> hanils;
    bool failed = false;
    try {
        rows = co_await m_hanilRepository.fetchMinutes(from, to);
        hanils = co_await m_hanilRepository.fetchHanils(std::optional<HanilStatus>());
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        setAlignmentSummary(std::nullopt);
        setProjectWeekMinutes({});
        co_return;
    }
    setProjectWeekMinutes(weeklyProjectMinutes(rows, hanils));

    QSet<QUuid> work;
    for (const Hanil& h : std::as_const(hanils))
        if (h.kind == HanilKind::Work || h.kind == HanilKind::Unclear) work.insert(h.id);
    double total = 0;
    for (const HanilMinuteRow& row : std::as_const(rows)) {
        const auto id = parseUuidText(row.hanilId);
        if (id && work.contains(*id)) total += row.minutes;
    }
    QHash<QUuid, std::optional<QUuid>> goalOf;
    for (const FocusProject& p : std::as_const(m_projects))
        if (!goalOf.contains(p.id)) goalOf.insert(p.id, p.goalId);
    double aligned = 0;
    for (auto it = m_projectWeekMinutes.cbegin(); it != m_projectWeekMinutes.cend(); ++it)
        if (goalOf.value(it.key()).has_value()) aligned += it.value();
    setAlignmentSummary(GoalAlignmentSummary{aligned, total});
}

QCoro::Task<void> GoalsViewModel::tick(QDateTime now)
{
    setNow(now);
    const QString key = dayKey(now);
    if (key == m_observedDay) co_return;
    m_observedDay = key;
    QPointer<GoalsViewModel> self(this);
    co_await loadSnapshots();
    if (self) co_await loadYearText();
}

void GoalsViewModel::resetForSignedOut()
{
    setIsSignedIn(false);
    setState(LoadState<QList<Goal>>::loaded({}));
    setYearText(std::nullopt);
    setSnapshots({});
    setTodoCounts({});
    setProjectWeekMinutes({});
    setProjects({});
    setAlignmentSummary(std::nullopt);
    setDeadlineTarget(std::nullopt);
    setConfirmingGoalId(std::nullopt);
    m_toast.setMessage(std::nullopt);
    setSessionNotice(std::nullopt);
}

std::optional<PacingSnapshot> GoalsViewModel::snapshot(const QUuid& goalId) const
{
    const auto it = m_snapshots.constFind(goalId);
    if (it == m_snapshots.constEnd()) return std::nullopt;
    return *it;
}

// ---- actions

QCoro::Task<void> GoalsViewModel::logEvent(QUuid goalId, CompanionEventType type, std::optional<QString> choice)
{
    CompanionEvent event;
    event.surface = CompanionSurface::GoalDeadlineConfirm;
    event.eventType = type;
    event.targetKind = goalTargetKind;
    event.targetId = goalId;
    // A wire value of the account's event log; it stays as the other clients write it.
    event.payload.insert(QStringLiteral("platform"), CompanionEventValue(QStringLiteral("mac")));
    if (choice) event.payload.insert(QStringLiteral("choice"), CompanionEventValue(*choice));
    if (type == CompanionEventType::Shown)
        co_await m_logger.logOnce(event);
    else
        co_await m_logger.log(event);
}

QCoro::Task<void> GoalsViewModel::presentDeadlineConfirm(Goal goal)
{
    if (m_confirmingGoalId) co_return;
    setDeadlineTarget(goal);
    co_await logEvent(goal.id, CompanionEventType::Shown, std::nullopt);
}

QCoro::Task<void> GoalsViewModel::dismissDeadlineConfirm()
{
    if (!m_deadlineTarget) co_return;
    const QUuid id = m_deadlineTarget->id;
    setDeadlineTarget(std::nullopt);
    co_await logEvent(id, CompanionEventType::Dismissed, std::nullopt);
}

QCoro::Task<void> GoalsViewModel::confirmDeadline(Goal goal, DeadlineChoice choice, std::optional<QDateTime> date)
{
    if (m_confirmingGoalId) co_return;
    std::optional<QDateTime> deadline;
    switch (choice) {
    case DeadlineChoice::Same: deadline = goal.targetDate; break;
    case DeadlineChoice::Changed: deadline = date ? date : goal.targetDate; break;
    case DeadlineChoice::Ongoing: deadline = std::nullopt; break;
    }
    setDeadlineTarget(std::nullopt);
    setConfirmingGoalId(goal.id);

    if (const QList<Goal>* goals = m_state.value()) {
        const auto at = std::find_if(goals->begin(), goals->end(), [&](const Goal& g) { return g.id == goal.id; });
        if (at != goals->end()) {
            Goal optimistic = *at;
            optimistic.targetDate = deadline;
            optimistic.targetDateSource = QStringLiteral("user");
            replaceGoal(optimistic);
        }
    }

    QPointer<GoalsViewModel> self(this);
    std::exception_ptr failure;
    Goal stored;
    try {
        stored = co_await m_repository.confirmDeadline(goal.id, deadline);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        replaceGoal(stored);
        showToast(QStringLiteral("마감을 확인했어요"));
        const bool same = choice == DeadlineChoice::Same;
        co_await logEvent(goal.id, same ? CompanionEventType::Accepted : CompanionEventType::Corrected, toWire(choice));
        if (self) setConfirmingGoalId(std::nullopt);
        co_return;
    }
    replaceGoal(goal);
    switch (todoWriteFailureKind(failure)) {
    case TodoWriteFailureKind::SessionLost: setSessionNotice(sessionLostText); break;
    case TodoWriteFailureKind::Gone:
        removeGoal(goal.id);
        // The row is a goal, not a to-do.
        showToast(m_hasPhone ? QStringLiteral("폰에서 이미 지운 목표예요") : QStringLiteral("이미 지운 목표예요"));
        break;
    case TodoWriteFailureKind::Offline:
    case TodoWriteFailureKind::Other: showToast(QStringLiteral("저장하지 못했어요. 잠시 후 다시 시도해 주세요.")); break;
    }
    setConfirmingGoalId(std::nullopt);
}

QCoro::Task<std::optional<QString>> GoalsViewModel::editGoal(QUuid goalId, QString title,
                                                             std::optional<qint64> targetValue,
                                                             std::optional<QString> unit)
{
    QPointer<GoalsViewModel> self(this);
    std::exception_ptr failure;
    std::optional<Goal> stored;
    try {
        stored = co_await m_repository.updateGoal(goalId, title, targetValue, unit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return std::nullopt;
    if (stored) {
        replaceGoal(*stored);
        showToast(QStringLiteral("저장했어요"));
        co_return std::nullopt;
    }
    switch (todoWriteFailureKind(failure)) {
    case TodoWriteFailureKind::SessionLost: setSessionNotice(sessionLostText); break;
    case TodoWriteFailureKind::Gone:
        removeGoal(goalId);
        showToast(QStringLiteral("이미 지운 목표예요"));
        co_return std::nullopt;
    case TodoWriteFailureKind::Offline:
    case TodoWriteFailureKind::Other: break;
    }
    co_return std::optional<QString>(createFailedText);
}

QCoro::Task<void> GoalsViewModel::deleteGoal(QUuid goalId)
{
    QPointer<GoalsViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_repository.archiveGoal(goalId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        if (todoWriteFailureKind(failure) == TodoWriteFailureKind::SessionLost) setSessionNotice(sessionLostText);
        else showToast(QStringLiteral("목표를 지우지 못했어요. 다시 해 볼까요?"));
        co_return;
    }
    removeGoal(goalId);
    // A project keeps no link to a goal no page shows.
    QList<FocusProject> linked;
    for (const FocusProject& project : std::as_const(m_projects))
        if (project.goalId == goalId) linked.append(project);
    showToast(QStringLiteral("목표를 지웠어요"));
    for (const FocusProject& project : std::as_const(linked)) {
        const std::optional<QUuid> none;
        const QString message = QStringLiteral("목표를 지웠어요");
        // A failed unlink says so, and the rest wait for the next try.
        const bool unlinked = co_await linkProject(project, none, message);
        if (!self || !unlinked) co_return;
    }
}

void GoalsViewModel::replaceGoal(const Goal& goal)
{
    const QList<Goal>* goals = m_state.value();
    if (!goals) return;
    QList<Goal> next = *goals;
    const auto at = std::find_if(next.begin(), next.end(), [&](const Goal& g) { return g.id == goal.id; });
    if (at == next.end()) return;
    *at = goal;
    setState(LoadState<QList<Goal>>::loaded(next));
}

void GoalsViewModel::removeGoal(const QUuid& id)
{
    const QList<Goal>* goals = m_state.value();
    if (!goals) return;
    QList<Goal> next = *goals;
    next.removeIf([&](const Goal& g) { return g.id == id; });
    setState(LoadState<QList<Goal>>::loaded(next));
}

QCoro::Task<std::optional<QString>> GoalsViewModel::createGoal(QString title, std::optional<qint64> targetValue,
                                                               std::optional<QString> unit,
                                                               std::optional<QUuid> projectId)
{
    QPointer<GoalsViewModel> self(this);
    std::optional<Goal> created;
    try {
        created = co_await m_repository.createGoal(title, targetValue, unit);
    } catch (...) {
        created = std::nullopt;
    }
    if (!created) co_return std::optional<QString>(createFailedText);
    if (!self) co_return std::nullopt;

    QList<Goal> goals;
    if (const QList<Goal>* loaded = m_state.value()) goals = *loaded;
    goals.append(*created);
    std::stable_sort(goals.begin(), goals.end(), Goal::displayOrder);
    setState(LoadState<QList<Goal>>::loaded(goals));

    if (projectId) {
        const auto at = std::find_if(m_projects.cbegin(), m_projects.cend(),
                                     [&](const FocusProject& p) { return p.id == *projectId; });
        if (at != m_projects.cend()) {
            // Arguments as locals: GCC 12 mishandles temporaries made inside a co_await expression.
            const FocusProject project = *at;
            const std::optional<QUuid> goalId = created->id;
            const QString message = QStringLiteral("저장했어요");
            co_await linkProject(project, goalId, message);
            if (!self) co_return std::nullopt;
        }
    }
    showToast(QStringLiteral("목표를 만들었어요"));
    co_return std::nullopt;
}

// Only the link is written: writing the whole project back would undo edits made on the phone
// since the page loaded.
QCoro::Task<bool> GoalsViewModel::linkProject(FocusProject project, std::optional<QUuid> goalId, QString doneMessage)
{
    QPointer<GoalsViewModel> self(this);
    bool saved = true;
    try {
        co_await m_projectsRepository.setProjectGoal(project.id, goalId);
    } catch (...) {
        saved = false;
    }
    if (!self) co_return false;
    if (!saved) {
        showToast(QStringLiteral("저장하지 못했어요"));
        co_return false;
    }
    QList<FocusProject> projects = m_projects;
    const auto at = std::find_if(projects.begin(), projects.end(), [&](const FocusProject& p) { return p.id == project.id; });
    if (at != projects.end()) at->goalId = goalId;
    setProjects(projects);
    // Said once, before the alignment is read again, so the toast never changes its words mid-way.
    showToast(doneMessage);
    co_await loadAlignment();
    co_return true;
}

QCoro::Task<void> GoalsViewModel::unlinkProject(QUuid projectId)
{
    const auto at = std::find_if(m_projects.cbegin(), m_projects.cend(), [&](const FocusProject& p) { return p.id == projectId; });
    if (at == m_projects.cend() || !at->goalId) co_return;
    const FocusProject project = *at;
    // The board's words for the same change; arguments as locals, as above.
    const std::optional<QUuid> none;
    const QString message = project.name + QStringLiteral("의 목표 연결을 끊었어요");
    const QUuid goalId = *project.goalId;
    QPointer<GoalsViewModel> self(this);
    const bool unlinked = co_await linkProject(project, none, message);
    if (!self || !unlinked) co_return;
    m_unlinked = Unlinked{project.id, goalId, message};
    Q_EMIT undoChanged();
}

QString GoalsViewModel::toastActionTitle() const
{
    return m_unlinked && m_toast.message() == m_unlinked->message ? QStringLiteral("되돌리기") : QString();
}

QCoro::Task<void> GoalsViewModel::undoUnlink()
{
    if (!m_unlinked) co_return;
    const Unlinked unlinked = *m_unlinked;
    m_unlinked.reset();
    Q_EMIT undoChanged();
    const auto at = std::find_if(m_projects.cbegin(), m_projects.cend(),
                                 [&](const FocusProject& p) { return p.id == unlinked.projectId; });
    if (at == m_projects.cend() || at->goalId) co_return;
    const FocusProject project = *at;
    const std::optional<QUuid> goalId = unlinked.goalId;
    const QString message = QStringLiteral("되돌렸어요");
    co_await linkProject(project, goalId, message);
}

void GoalsViewModel::runToastAction()
{
    spawn(undoUnlink());
}

// ---- QML

void GoalsViewModel::requestUnlink(const QString& projectId)
{
    if (const auto id = parseUuidText(projectId)) spawn(unlinkProject(*id));
}

void GoalsViewModel::reload()
{
    QPointer<GoalsViewModel> self(this);
    spawn([](QPointer<GoalsViewModel> self) -> QCoro::Task<void> {
        if (self) co_await self->loadGoals();
        if (self) co_await self->loadYearText();
        if (self) co_await self->loadSnapshots();
        if (self) co_await self->loadTodoCounts();
        if (self) co_await self->loadProjects();
    }(self));
}

void GoalsViewModel::presentDeadlineConfirmFor(const QString& goalId)
{
    const auto id = parseUuidText(goalId);
    const QList<Goal>* goals = m_state.value();
    if (!id || !goals) return;
    for (const Goal& g : *goals)
        if (g.id == *id) return spawn(presentDeadlineConfirm(g));
}

void GoalsViewModel::dismissDeadlineSheet()
{
    spawn(dismissDeadlineConfirm());
}

void GoalsViewModel::confirmDeadlineWith(const QString& choice, const QDateTime& date)
{
    const auto parsed = deadlineChoiceFromWire(choice);
    if (!parsed || !m_deadlineTarget) return;
    spawn(confirmDeadline(*m_deadlineTarget, *parsed, date.isValid() ? std::optional<QDateTime>(date) : std::nullopt));
}

QVariantMap GoalsViewModel::todoCountsValue() const
{
    QVariantMap out;
    for (auto it = m_todoCounts.cbegin(); it != m_todoCounts.cend(); ++it) out.insert(canonicalUuidText(it.key()), it.value());
    return out;
}

QVariantMap GoalsViewModel::projectWeekMinutesValue() const
{
    QVariantMap out;
    for (auto it = m_projectWeekMinutes.cbegin(); it != m_projectWeekMinutes.cend(); ++it)
        out.insert(canonicalUuidText(it.key()), it.value());
    return out;
}

QString GoalsViewModel::deadlineTargetId() const
{
    return m_deadlineTarget ? canonicalUuidText(m_deadlineTarget->id) : QString();
}

QString GoalsViewModel::confirmingGoalIdText() const
{
    return m_confirmingGoalId ? canonicalUuidText(*m_confirmingGoalId) : QString();
}

QString GoalsViewModel::alignedPercentText() const
{
    return m_alignmentSummary ? m_alignmentSummary->alignedPercentText() : QString();
}

} // namespace corvel
