#include "goals/GoalsPageModel.h"

#include "backend/CompanionEventLogger.h"
#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"
#include "core/Clock.h"
#include "core/NotificationCenter.h"
#include "core/RefreshCue.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "goals/GoalCreateDraft.h"
#include "goals/GoalDetailPresenter.h"
#include "goals/GoalsViewModel.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "goals/YearGoalTextRepository.h"
#include "hanil/HanilDuration.h"
#include "hanil/SupabaseHanilRepository.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"
#include "record/data/Briefing.h"
#include "record/data/KeyedVariantRows.h"

#include <QVariantMap>

#include <cmath>

namespace corvel {

namespace {

GoalsPageModel::Repositories backendRepositories(SupabaseSync& sync, UserDefaults& defaults, Clock& clock)
{
    GoalsPageModel::Repositories r;
    r.goals = std::make_unique<SupabaseGoalsRepository>(sync, &clock);
    r.yearText = std::make_unique<SupabaseYearGoalTextRepository>(sync);
    r.briefings = std::make_unique<SupabaseBriefingRepository>(sync);
    r.hanil = std::make_unique<SupabaseHanilRepository>(sync);
    r.projects = std::make_unique<SupabaseFocusProjectsRepository>(sync);
    r.logger = std::make_unique<SupabaseCompanionEventLogger>(sync, defaults);
    return r;
}

QVariantMap calendarDay(const QDateTime& instant)
{
    const QDate d = instant.toTimeZone(kstTimeZone()).date();
    return { { "year", d.year() }, { "month", d.month() }, { "day", d.day() } };
}

} // namespace

GoalsPageModel::GoalsPageModel(Repositories repositories, FocusSessionState& session, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repositories(std::move(repositories))
    , m_clock(clock)
    , m_viewModel(new GoalsViewModel(*m_repositories.goals, *m_repositories.yearText, *m_repositories.briefings,
                                     *m_repositories.hanil, *m_repositories.projects, *m_repositories.logger, session,
                                     clock, this))
    , m_gridRows(new KeyedVariantRows({ "key", "cards" }, this))
    , m_projectChoices(new KeyedVariantRows({ "key", "name" }, this))
{
    for (const auto signal : { &GoalsViewModel::stateChanged, &GoalsViewModel::snapshotsChanged,
                               &GoalsViewModel::todoCountsChanged, &GoalsViewModel::isSignedInChanged,
                               &GoalsViewModel::yearTextChanged, &GoalsViewModel::confirmingGoalIdChanged,
                               &GoalsViewModel::projectsChanged, &GoalsViewModel::alignmentSummaryChanged,
                               &GoalsViewModel::projectWeekMinutesChanged, &GoalsViewModel::nowChanged })
        connect(m_viewModel, signal, this, &GoalsPageModel::update);
    connect(m_viewModel, &GoalsViewModel::deadlineTargetChanged, this, &GoalsPageModel::updateDeadline);

    NotificationCenter::instance().observe(Notifications::newGoal, this, [this](const QVariant&) { openCreate(); });
    connect(new RefreshCue(this), &RefreshCue::due, this, &GoalsPageModel::applicationBecameActive);
    m_ticker.setInterval(tickMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &GoalsPageModel::tick);
    m_ticker.start();
    update();
}

GoalsPageModel::GoalsPageModel(SupabaseSync& sync, UserDefaults& defaults, Clock& clock, QObject* parent)
    : GoalsPageModel(backendRepositories(sync, defaults, clock), sync, clock, parent)
{
}

GoalsPageModel::~GoalsPageModel()
{
    // The model goes before the repositories it refers to.
    delete m_viewModel;
}

QList<Goal> GoalsPageModel::shownGoals() const
{
    const QList<Goal>* goals = m_viewModel->state().value();
    return goals ? *goals : QList<Goal>();
}

bool GoalsPageModel::showsLoading() const { return m_viewModel->state().isLoading(); }
bool GoalsPageModel::showsFailed() const { return m_viewModel->state().isFailed(); }
bool GoalsPageModel::showsSignedOut() const { return m_viewModel->state().isLoaded() && !m_viewModel->isSignedIn(); }
bool GoalsPageModel::showsGoalSections() const { return m_viewModel->state().isLoaded() && m_viewModel->isSignedIn(); }
bool GoalsPageModel::showsNoGoals() const { return showsGoalSections() && shownGoals().isEmpty(); }
bool GoalsPageModel::showsAddButton() const { return m_viewModel->isSignedIn() && !shownGoals().isEmpty(); }

bool GoalsPageModel::showsAlignedCard() const
{
    const auto& summary = m_viewModel->alignmentSummary();
    return summary && summary->totalProjectMinutes > 0;
}

bool GoalsPageModel::showsYearHint() const
{
    return !m_viewModel->yearText() && m_viewModel->isSignedIn() && !shownGoals().isEmpty();
}

bool GoalsPageModel::showsLegend() const
{
    for (const Goal& g : shownGoals())
        if (g.progress.kind == GoalProgress::Kind::Monthly && g.progress.hasMonthlyStatusRecord) return true;
    return false;
}

QString GoalsPageModel::alignedTotalText() const
{
    const auto& summary = m_viewModel->alignmentSummary();
    return summary ? QStringLiteral("/ ") + hanilDurationText(summary->totalProjectMinutes) : QString();
}

QVariantList GoalsPageModel::legend() const
{
    QVariantList entries;
    for (const GoalMonthStatus status : allGoalMonthStatuses())
        entries << QVariantMap { { "color", goalMonthStatusColor(status) }, { "label", goalMonthStatusLabel(status) } };
    return entries;
}

QList<GoalLinkedProject> GoalsPageModel::linkedProjects(const Goal& goal) const
{
    QList<GoalLinkedProject> linked;
    for (const FocusProject& p : m_viewModel->projects())
        if (p.goalId == goal.id) linked << GoalLinkedProject { p, m_viewModel->projectWeekMinutes().value(p.id, 0.0) };
    return linked;
}

QString GoalsPageModel::deadlineQuestionText(const std::optional<QDateTime>& targetDate)
{
    const QString date = targetDate ? kstMonthDayFormatter().format(*targetDate) : QString();
    return QStringLiteral("이 목표 마감이 ") + date + QStringLiteral(" 맞나요?");
}

int GoalsPageModel::columnsFor(double width)
{
    if (!std::isfinite(width)) return 1;
    return std::max(1, int(std::floor((width - 28) / 412)));
}

QCoro::Task<void> GoalsPageModel::show()
{
    QPointer<GoalsViewModel> vm(m_viewModel);
    co_await vm->loadGoals();
    if (vm) co_await vm->loadYearText();
    if (vm) co_await vm->loadSnapshots();
    if (vm) co_await vm->loadTodoCounts();
    if (vm) co_await vm->loadProjects();
}

QCoro::Task<void> GoalsPageModel::applicationBecameActiveTask()
{
    QPointer<GoalsViewModel> vm(m_viewModel);
    co_await vm->loadGoals();
    if (vm) co_await vm->loadTodoCounts();
    if (vm) co_await vm->loadProjects();
}

QCoro::Task<void> GoalsPageModel::refreshTask()
{
    QPointer<GoalsViewModel> vm(m_viewModel);
    co_await vm->loadGoals();
    if (vm) co_await vm->loadSnapshots();
    if (vm) co_await vm->loadTodoCounts();
}

void GoalsPageModel::start() { spawn(show()); }
void GoalsPageModel::refresh() { spawn(refreshTask()); }
void GoalsPageModel::retry() { spawn(m_viewModel->loadGoals()); }
void GoalsPageModel::applicationBecameActive() { spawn(applicationBecameActiveTask()); }

void GoalsPageModel::tick() { spawn(m_viewModel->tick(m_clock.now())); }

void GoalsPageModel::setAvailableWidth(double width)
{
    const int columns = columnsFor(width);
    if (columns == m_columnCount) return;
    m_columnCount = columns;
    Q_EMIT columnCountChanged();
    updateRows();
}

void GoalsPageModel::openCreate()
{
    if (m_draft) return;
    QPointer<GoalsPageModel> self(this);
    m_draft = new GoalCreateDraft(
        [self](QString title, std::optional<qint64> target, std::optional<QString> unit, std::optional<QUuid> project) {
            return self ? self->saveGoal(std::move(title), target, std::move(unit), project)
                        : []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        },
        this);
    m_draft->setHasPhone(m_hasPhone);
    QQmlEngine::setObjectOwnership(m_draft, QQmlEngine::CppOwnership);
    Q_EMIT creatingChanged();
}

void GoalsPageModel::setHasPhone(bool hasPhone)
{
    if (hasPhone == m_hasPhone) return;
    m_hasPhone = hasPhone;
    m_viewModel->setHasPhone(hasPhone);
    Q_EMIT pageChanged();
}

void GoalsPageModel::openEdit(const QString& goalId)
{
    const auto id = parseUuidText(goalId);
    if (!id || m_draft || m_hasPhone) return;
    const QList<Goal> goals = shownGoals();
    const auto at = std::find_if(goals.cbegin(), goals.cend(), [&](const Goal& g) { return g.id == *id; });
    if (at == goals.cend()) return;
    QPointer<GoalsPageModel> self(this);
    const QUuid editedId = *id;
    m_draft = new GoalCreateDraft(
        [self, editedId](QString title, std::optional<qint64> target, std::optional<QString> unit, std::optional<QUuid>) {
            return self ? self->saveEdit(editedId, std::move(title), target, std::move(unit))
                        : []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        },
        this);
    m_draft->setHasPhone(m_hasPhone);
    m_draft->startEditing(at->title, at->progress.targetValue, at->progress.targetUnit);
    QQmlEngine::setObjectOwnership(m_draft, QQmlEngine::CppOwnership);
    Q_EMIT creatingChanged();
}

QCoro::Task<std::optional<QString>> GoalsPageModel::saveEdit(QUuid goalId, QString title,
                                                            std::optional<qint64> targetValue, std::optional<QString> unit)
{
    QPointer<GoalsPageModel> self(this);
    std::optional<QString> message = co_await m_viewModel->editGoal(goalId, title, targetValue, unit);
    if (self && !message) {
        cancelCreate();
        // The panel stays on the goal as opened, save for the user's own edit of it.
        if (m_detailGoal && m_detailGoal->id == goalId) {
            for (const Goal& g : shownGoals())
                if (g.id == goalId) m_detailGoal = g;
            updateDetail();
        }
    }
    co_return std::optional<QString>(message);
}

void GoalsPageModel::requestDelete(const QString& goalId)
{
    const auto id = parseUuidText(goalId);
    if (!id || m_hasPhone) return;
    for (const Goal& g : shownGoals()) {
        if (g.id != *id) continue;
        m_deleteRequest = std::make_pair(g.id, g.title);
        Q_EMIT deleteRequestChanged();
        return;
    }
}

void GoalsPageModel::confirmDelete()
{
    if (!m_deleteRequest) return;
    const QUuid id = m_deleteRequest->first;
    m_deleteRequest.reset();
    Q_EMIT deleteRequestChanged();
    if (m_detailGoal && m_detailGoal->id == id) closeDetail();
    spawn(m_viewModel->deleteGoal(id));
}

void GoalsPageModel::cancelDelete()
{
    if (!m_deleteRequest) return;
    m_deleteRequest.reset();
    Q_EMIT deleteRequestChanged();
}

void GoalsPageModel::cancelCreate()
{
    if (!m_draft) return;
    m_draft->deleteLater();
    m_draft = nullptr;
    Q_EMIT creatingChanged();
}

QCoro::Task<std::optional<QString>> GoalsPageModel::saveGoal(QString title, std::optional<qint64> targetValue,
                                                            std::optional<QString> unit, std::optional<QUuid> projectId)
{
    QPointer<GoalsPageModel> self(this);
    std::optional<QString> message = co_await m_viewModel->createGoal(title, targetValue, unit, projectId);
    if (self && !message) cancelCreate();
    co_return std::optional<QString>(message);
}

void GoalsPageModel::openDetail(const QString& goalId)
{
    const auto id = parseUuidText(goalId);
    if (!id) return;
    for (const Goal& g : shownGoals()) {
        if (g.id != *id) continue;
        m_detailGoal = g;
        updateDetail();
        return;
    }
}

void GoalsPageModel::closeDetail()
{
    m_detailGoal.reset();
    updateDetail();
}

void GoalsPageModel::openSettingsFromNotice()
{
    m_viewModel->clearSessionNotice();
    NotificationCenter::instance().post(Notifications::openSettings);
}

void GoalsPageModel::confirmDeadlineFor(const QString& goalId) { m_viewModel->presentDeadlineConfirmFor(goalId); }

void GoalsPageModel::pickDeadlineDay(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid()) return;
    // A stored deadline is the day at 00:00 UTC; its Korean day is the same day.
    m_pickedDate = QDateTime(date, QTime(0, 0), Qt::UTC);
    Q_EMIT deadlineChanged();
}

void GoalsPageModel::chooseDeadline(const QString& choice)
{
    const auto parsed = GoalsViewModel::deadlineChoiceFromWire(choice);
    const auto& target = m_viewModel->deadlineTarget();
    if (!parsed || !target) return;
    const std::optional<QDateTime> date = *parsed == GoalsViewModel::DeadlineChoice::Changed ? m_pickedDate : std::nullopt;
    spawn(m_viewModel->confirmDeadline(*target, *parsed, date));
}

void GoalsPageModel::cancelDeadline() { m_viewModel->dismissDeadlineSheet(); }

bool GoalsPageModel::showsDeadlineSheet() const { return m_viewModel->deadlineTarget().has_value(); }

QString GoalsPageModel::deadlineQuestion() const
{
    const auto& target = m_viewModel->deadlineTarget();
    return target ? deadlineQuestionText(target->targetDate) : QString();
}

QString GoalsPageModel::deadlineGoalTitle() const
{
    const auto& target = m_viewModel->deadlineTarget();
    if (!target) return {};
    return target->title.isEmpty() ? QStringLiteral("제목 없는 목표") : target->title;
}

QVariantMap GoalsPageModel::deadlinePick() const { return calendarDay(m_pickedDate.value_or(m_clock.now())); }

QVariantMap GoalsPageModel::today() const { return calendarDay(m_viewModel->now()); }

void GoalsPageModel::update()
{
    updateCards();
    updateRows();
    updateDetail();
    QList<QVariantMap> choices { QVariantMap { { "key", QString() }, { "name", QStringLiteral("없음") } } };
    for (const FocusProject& p : m_viewModel->projects())
        choices << QVariantMap { { "key", canonicalUuidText(p.id) }, { "name", p.name } };
    m_projectChoices->set(choices);
    Q_EMIT pageChanged();
}

void GoalsPageModel::updateCards()
{
    const QList<Goal> goals = shownGoals();
    QSet<QUuid> kept;
    for (const Goal& goal : goals) {
        const GoalCardValues values = GoalCardValues::make(goal, m_viewModel->snapshot(goal.id),
                                                           m_viewModel->todoCount(goal.id),
                                                           m_viewModel->confirmingGoalId() == goal.id, linkedProjects(goal));
        kept.insert(goal.id);
        if (GoalCardPresenter* card = m_cards.value(goal.id)) {
            card->setValues(values);
        } else {
            card = new GoalCardPresenter(values, this);
            QQmlEngine::setObjectOwnership(card, QQmlEngine::CppOwnership);
            m_cards.insert(goal.id, card);
        }
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // The grid lets go of a card's view at its next layout, after this: the presenter of a
        // goal gone stays (a child of the page) so that view never reads one deleted under it.
        it = m_cards.erase(it);
    }
}

void GoalsPageModel::updateRows()
{
    const QList<Goal> goals = shownGoals();
    QList<QVariantMap> rows;
    for (qsizetype i = 0; i < goals.size(); i += m_columnCount) {
        QStringList ids;
        QVariantList cards;
        for (qsizetype j = i; j < std::min<qsizetype>(i + m_columnCount, goals.size()); ++j) {
            ids << canonicalUuidText(goals[j].id);
            cards << QVariant::fromValue<QObject*>(m_cards.value(goals[j].id));
        }
        rows << QVariantMap { { "key", ids.join(QLatin1Char(',')) }, { "cards", cards } };
    }
    m_gridRows->set(rows);
}

void GoalsPageModel::updateDetail()
{
    if (!m_detailGoal) {
        if (!m_detail) return;
        m_detail->deleteLater();
        m_detail = nullptr;
        Q_EMIT detailChanged();
        return;
    }
    // The goal stays as it was when opened; its projects and to-dos follow the page.
    const GoalDetailValues values = GoalDetailValues::make(*m_detailGoal, linkedProjects(*m_detailGoal),
                                                           m_viewModel->todoCount(m_detailGoal->id), m_viewModel->now());
    if (m_detail && m_detail->goalId() == values.goalId) {
        m_detail->setValues(values);
        return;
    }
    if (m_detail) m_detail->deleteLater();
    m_detail = new GoalDetailPresenter(values, this);
    QQmlEngine::setObjectOwnership(m_detail, QQmlEngine::CppOwnership);
    Q_EMIT detailChanged();
}

void GoalsPageModel::updateDeadline()
{
    const auto& target = m_viewModel->deadlineTarget();
    const std::optional<QUuid> id = target ? std::optional<QUuid>(target->id) : std::nullopt;
    if (id != m_deadlineGoalId) {
        // A new question starts on the goal's own day, or on now.
        m_deadlineGoalId = id;
        m_pickedDate = target ? target->targetDate.value_or(m_clock.now()) : std::optional<QDateTime>();
    }
    Q_EMIT deadlineChanged();
}

} // namespace corvel
