#include "projects/ProjectBoardViewModel.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"
#include "core/KoreanParticles.h"
#include "ui/HeaderDate.h"

#include <QPointer>

#include <algorithm>

namespace corvel {

namespace {

const QString kBoardRestMarker = QStringLiteral("휴식");

bool isRest(const BoardProject& project)
{
    return project.name.contains(kBoardRestMarker);
}

bool sameColumn(const BoardProject& a, const BoardProject& b)
{
    return a.priority == b.priority && a.stage == b.stage;
}

// The project's ordering column in `list`: same priority and stage, by sort order.
QList<BoardProject> columnOf(const QList<BoardProject>& list, const BoardProject& project)
{
    QList<BoardProject> column;
    for (const BoardProject& p : list) {
        if (sameColumn(p, project))
            column.append(p);
    }
    return sortBySortOrder(std::move(column));
}

QList<QUuid> columnIds(const QList<BoardProject>& list, const BoardProject& project)
{
    QList<QUuid> ids;
    for (const BoardProject& p : columnOf(list, project))
        ids.append(p.id);
    return ids;
}

// Keeps the repository alive for as long as one of its operations runs, even when the model
// that started it is gone.
template <typename T>
QCoro::Task<T> holding(std::shared_ptr<ProjectBoardRepository> repository, QCoro::Task<T> task)
{
    Q_UNUSED(repository);
    T value = co_await std::move(task);
    co_return value;
}

QCoro::Task<void> holdingVoid(std::shared_ptr<ProjectBoardRepository> repository, QCoro::Task<void> task)
{
    Q_UNUSED(repository);
    co_await std::move(task);
}

} // namespace

QList<BoardProject> sortBySortOrder(QList<BoardProject> projects)
{
    std::stable_sort(projects.begin(), projects.end(),
                     [](const BoardProject& a, const BoardProject& b) { return a.sortOrder < b.sortOrder; });
    return projects;
}

ProjectBoardViewModel::ProjectBoardViewModel(std::shared_ptr<ProjectBoardRepository> repository,
                                             std::shared_ptr<HanilRepository> hanilRepository, Clock& clock,
                                             QTimeZone zone, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_hanilRepository(std::move(hanilRepository))
    , m_clock(clock)
    , m_localDay(std::move(zone))
    , m_toast(clock)
    , m_declined(UserDefaults::standard())
{
    m_status.assign(m_state);
    // The undo is offered only while its toast shows.
    connect(&m_toast, &ToastController::messageChanged, this, [this] {
        if (!m_toast.isShown())
            setUndo({});
    });
    connect(&m_toast, &ToastController::actionTriggered, this, &ProjectBoardViewModel::runUndo);
    connect(this, &ProjectBoardViewModel::stateChanged, this, &ProjectBoardViewModel::summaryChanged);
    connect(this, &ProjectBoardViewModel::goalsChanged, this, &ProjectBoardViewModel::summaryChanged);
    connect(this, &ProjectBoardViewModel::settingsChanged, this, &ProjectBoardViewModel::reviewChanged);
    connect(this, &ProjectBoardViewModel::reviewStartedAtChanged, this, &ProjectBoardViewModel::reviewChanged);
}

ProjectBoardViewModel::~ProjectBoardViewModel() = default;

// --- fields

void ProjectBoardViewModel::setState(LoadState<QList<BoardProject>> state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    m_status.assign(m_state);
    Q_EMIT stateChanged();
}

void ProjectBoardViewModel::setGoals(QList<Goal> goals)
{
    if (goals == m_goals)
        return;
    m_goals = std::move(goals);
    Q_EMIT goalsChanged();
}

void ProjectBoardViewModel::setSettings(ProjectReviewSettings settings, bool read)
{
    if (settings == m_settings && read == m_settingsRead)
        return;
    m_settings = std::move(settings);
    m_settingsRead = read;
    Q_EMIT settingsChanged();
}

void ProjectBoardViewModel::setLastReview(std::optional<QDateTime> lastReview)
{
    if (lastReview == m_lastReview)
        return;
    m_lastReview = std::move(lastReview);
    Q_EMIT lastReviewChanged();
}

void ProjectBoardViewModel::setReviewStartedAt(std::optional<QDateTime> startedAt)
{
    if (startedAt == m_reviewStartedAt)
        return;
    m_reviewStartedAt = std::move(startedAt);
    Q_EMIT reviewStartedAtChanged();
}

void ProjectBoardViewModel::toggleChecked(const QUuid& projectId)
{
    if (!m_checked.remove(projectId))
        m_checked.insert(projectId);
    Q_EMIT checkedChanged();
}

void ProjectBoardViewModel::toggleChecked(const QString& projectId)
{
    if (const std::optional<QUuid> id = parseUuidText(projectId))
        toggleChecked(*id);
}

void ProjectBoardViewModel::setExpanded(QSet<QUuid> expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = std::move(expanded);
    Q_EMIT expandedChanged();
}

void ProjectBoardViewModel::setSelectedProjectId(std::optional<QUuid> projectId)
{
    if (projectId == m_selectedProjectId)
        return;
    m_selectedProjectId = std::move(projectId);
    Q_EMIT selectedProjectIdChanged();
}

QString ProjectBoardViewModel::selectedProjectIdText() const
{
    return m_selectedProjectId ? canonicalUuidText(*m_selectedProjectId) : QString();
}

void ProjectBoardViewModel::setSelectedProjectIdText(const QString& text)
{
    setSelectedProjectId(parseUuidText(text));
}

QStringList ProjectBoardViewModel::expandedTexts() const
{
    QStringList texts;
    for (const QUuid& id : m_expanded)
        texts.append(canonicalUuidText(id));
    texts.sort();
    return texts;
}

void ProjectBoardViewModel::setExpandedTexts(const QStringList& texts)
{
    QSet<QUuid> ids;
    for (const QString& text : texts) {
        if (const std::optional<QUuid> id = parseUuidText(text))
            ids.insert(*id);
    }
    setExpanded(std::move(ids));
}

QStringList ProjectBoardViewModel::checkedTexts() const
{
    QStringList texts;
    for (const QUuid& id : m_checked)
        texts.append(canonicalUuidText(id));
    texts.sort();
    return texts;
}

void ProjectBoardViewModel::setUndo(std::function<void()> undo)
{
    const bool had = bool(m_undo);
    m_undo = std::move(undo);
    if (had != bool(m_undo))
        Q_EMIT undoChanged();
}

void ProjectBoardViewModel::showToast(const QString& message, std::function<void()> undo, const QString& undoTitle)
{
    // A new message replaces the shown one and its undo; the same text shown again keeps it on screen.
    m_toast.dismiss();
    m_toast.show(message);
    const bool titleChanged = undoTitle != m_undoTitle;
    m_undoTitle = undoTitle;
    setUndo(std::move(undo));
    if (titleChanged)
        Q_EMIT undoChanged();
}

void ProjectBoardViewModel::runUndo()
{
    if (!m_undo)
        return;
    std::function<void()> undo;
    std::swap(undo, m_undo);
    Q_EMIT undoChanged();
    m_toast.dismiss();
    undo();
}

// --- loading

QCoro::Task<void> ProjectBoardViewModel::reload()
{
    QPointer<ProjectBoardViewModel> self(this);
    const std::shared_ptr<ProjectBoardRepository> repository = m_repository;
    QCoro::Task<QList<BoardProject>> board = holding(repository, repository->loadBoard());
    QCoro::Task<std::optional<ProjectReviewSettings>> settings = holding(repository, repository->loadReviewSettings());
    QCoro::Task<std::optional<QDateTime>> lastReview = holding(repository, repository->recentReviewFinishedAt());

    try {
        QList<BoardProject> projects = co_await std::move(board);
        if (!self)
            co_return;
        std::optional<ProjectReviewSettings> read = co_await std::move(settings);
        if (!self)
            co_return;
        // An unreadable answer keeps what is shown and marks it unread, so it is never saved.
        setSettings(read.value_or(m_settings), read.has_value());
        std::optional<QDateTime> last = co_await std::move(lastReview);
        if (!self)
            co_return;
        setLastReview(last);

        if (m_settings.cadenceDays > 0 && !m_settings.nextReviewOn) {
            ProjectReviewSettings withNext = m_settings;
            // Review days are Korean days, as they are stored and shown.
            const QDate from = last.value_or(m_clock.now()).toTimeZone(kstTimeZone()).date();
            withNext.nextReviewOn = reviewDay(from, int(m_settings.cadenceDays));
            setSettings(withNext, m_settingsRead);
        }
        setState(LoadState<QList<BoardProject>>::loaded(std::move(projects)));
    } catch (...) {
        if (!self)
            co_return;
        setState(LoadState<QList<BoardProject>>::failed(m_backendOnThisComputer ? localLoadFailedMessage
                                                                                : loadFailedMessage));
    }
}

void ProjectBoardViewModel::refresh()
{
    spawn(reload());
}

void ProjectBoardViewModel::requestReorder(const QString& projectId, int position)
{
    if (const std::optional<QUuid> id = parseUuidText(projectId))
        spawn(reorderProject(*id, position));
}

void ProjectBoardViewModel::requestMove(const QString& projectId, const QString& columnId, int position)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    const std::optional<BoardColumn::Kind> kind = BoardColumn::Kind::fromId(columnId);
    if (id && kind)
        spawn(moveProject(*id, *kind, position < 0 ? std::nullopt : std::optional<qsizetype>(position)));
}

void ProjectBoardViewModel::requestSetGoal(const QString& goalId, const QString& projectId)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    if (id)
        spawn(setGoal(parseUuidText(goalId), *id));
}

void ProjectBoardViewModel::requestSetStage(const QString& stage, const QString& projectId)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    const std::optional<ProjectStage> value = projectStageFromWire(stage);
    if (id && value)
        spawn(setStage(*value, *id));
}

void ProjectBoardViewModel::requestSetRevisit(const QDateTime& day, const QString& projectId)
{
    const std::optional<QUuid> id = parseUuidText(projectId);
    if (id && day.isValid())
        spawn(setRevisit(day, *id));
}

void ProjectBoardViewModel::requestSetTracked(bool tracked, const QString& projectId)
{
    if (const std::optional<QUuid> id = parseUuidText(projectId))
        spawn(setTracked(tracked, *id));
}

// --- derived values

QList<BoardProject> ProjectBoardViewModel::visibleProjects() const
{
    QList<BoardProject> visible;
    if (const QList<BoardProject>* list = m_state.value()) {
        for (const BoardProject& project : *list) {
            if (!isRest(project))
                visible.append(project);
        }
    }
    return visible;
}

int ProjectBoardViewModel::activeProjectCount() const
{
    int count = 0;
    if (const QList<BoardProject>* list = m_state.value()) {
        for (const BoardProject& project : *list) {
            if (project.stage == ProjectStage::Go && !isRest(project))
                ++count;
        }
    }
    return count;
}

std::optional<BoardProject> ProjectBoardViewModel::selectedProject() const
{
    return m_selectedProjectId ? loadedProject(*m_selectedProjectId) : std::nullopt;
}

bool ProjectBoardViewModel::isLinked(const BoardProject& project, const std::optional<QUuid>& goalId) const
{
    if (goalId)
        return project.goalId == goalId;
    if (!project.goalId)
        return true;
    return std::none_of(m_goals.cbegin(), m_goals.cend(),
                        [&](const Goal& goal) { return goal.id == *project.goalId; });
}

int ProjectBoardViewModel::projectCount(const std::optional<QUuid>& goalId) const
{
    const QList<BoardProject> visible = visibleProjects();
    return int(std::count_if(visible.cbegin(), visible.cend(),
                             [&](const BoardProject& project) { return isLinked(project, goalId); }));
}

qint64 ProjectBoardViewModel::goalMinutes(const std::optional<QUuid>& goalId) const
{
    qint64 total = 0;
    for (const BoardProject& project : visibleProjects()) {
        if (project.tracked && isLinked(project, goalId))
            total += project.totalWeekMinutes();
    }
    return total;
}

QString ProjectBoardViewModel::unlinkedSummary() const
{
    // The header names today's date as the machine has it; the model's clock is for its rules.
    QString caption = headerDateFormatter().format(Clock::system().now());
    const int active = activeProjectCount();
    if (active == 0)
        return caption;
    caption += QStringLiteral(" · 하는 중 ") + QString::number(active) + QStringLiteral("개");
    const int unlinked = projectCount(std::nullopt);
    if (unlinked > 0)
        caption += QStringLiteral(" · 목표에 안 이어진 것 ") + QString::number(unlinked) + QStringLiteral("개");
    return caption;
}

bool ProjectBoardViewModel::isRevisitNotDue(const BoardProject& project) const
{
    if (project.stage != ProjectStage::Hold || !project.revisitOn)
        return true;
    return m_localDay.startOfDay(*project.revisitOn) > m_localDay.startOfDay(m_clock.now());
}

void ProjectBoardViewModel::replaceProject(const BoardProject& project)
{
    const QList<BoardProject>* list = m_state.value();
    if (!list)
        return;
    QList<BoardProject> changed = *list;
    for (BoardProject& entry : changed) {
        if (entry.id == project.id) {
            entry = project;
            setState(LoadState<QList<BoardProject>>::loaded(std::move(changed)));
            return;
        }
    }
}

std::optional<BoardProject> ProjectBoardViewModel::loadedProject(const QUuid& id) const
{
    if (const QList<BoardProject>* list = m_state.value()) {
        for (const BoardProject& project : *list) {
            if (project.id == id)
                return project;
        }
    }
    return std::nullopt;
}

QDateTime ProjectBoardViewModel::revisitDay() const
{
    const int days = m_settings.cadenceDays < 1 ? 14 : int(m_settings.cadenceDays);
    const QDateTime now = m_clock.now();
    const QDateTime day = m_localDay.addDays(m_localDay.startOfDay(now), days);
    return day.isValid() ? day : now.addSecs(1'209'600);
}

// --- actions

QCoro::Task<void> ProjectBoardViewModel::reorderProject(QUuid projectId, qsizetype position)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project)
        co_return;
    // A card let go on its own place leaves the order as it is: nothing to write or announce.
    const QList<BoardProject>* list = m_state.value();
    if (reorderedIDs(columnOf(*list, *project), projectId, position) == columnIds(*list, *project))
        co_return;
    Edit edit;
    edit.renumber = true;
    edit.position = position;
    edit.message = project->name + QStringLiteral("의 순서를 바꿨어요");
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::moveProject(QUuid projectId, BoardColumn::Kind kind,
                                                     std::optional<qsizetype> position)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project)
        co_return;
    Edit edit;
    BoardProject updated = *project;
    const QString name = project->name;
    // Let go on its own column's background, a card keeps its column and its place.
    if (!kind.parked && !position && project->stage == ProjectStage::Go && project->priority == kind.priority)
        co_return;
    if (kind.parked) {
        if (project->stage != ProjectStage::Go)
            co_return;
        const QDateTime day = revisitDay();
        edit.patch.stage = ProjectStage::Hold;
        edit.patch.revisitOn = Change<QDateTime>::set(day);
        edit.expand = true;
        edit.message = name + objectParticle(name) + QStringLiteral(" 잠시 멈췄어요. ")
            + kstMonthDayFormatter().format(day) + QStringLiteral("에 다시 물어볼게요");
    } else if (project->stage != ProjectStage::Go) {
        edit.patch.priority = kind.priority;
        edit.patch.stage = ProjectStage::Go;
        edit.patch.revisitOn = Change<QDateTime>::cleared();
        edit.message = name + objectParticle(name) + QStringLiteral(" 다시 시작했어요 · ") + priorityTitle(kind.priority);
    } else {
        edit.patch.priority = kind.priority;
        const QString column = priorityTitle(kind.priority);
        edit.message = name + objectParticle(name) + QStringLiteral(" '") + column + QStringLiteral("'")
            + directionParticle(column) + QStringLiteral(" 옮겼어요");
    }
    edit.updated = edit.patch.appliedTo(updated);
    edit.renumber = position.has_value();
    edit.position = position.value_or(0);
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::setPriority(ProjectPriority priority, QUuid projectId)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project || project->priority == priority)
        co_return;
    Edit edit;
    edit.patch.priority = priority;
    edit.patch.sortOrder = 0;
    edit.updated = edit.patch.appliedTo(*project);
    const QString column = priorityTitle(priority);
    edit.message = project->name + objectParticle(project->name) + QStringLiteral(" ") + column
        + directionParticle(column) + QStringLiteral(" 옮겼어요");
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::setGoal(std::optional<QUuid> goalId, QUuid projectId)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project || project->goalId == goalId)
        co_return;
    Edit edit;
    edit.patch.goalId = Change<QUuid>::to(goalId);
    edit.updated = edit.patch.appliedTo(*project);
    const QString& name = project->name;
    const auto goal = goalId ? std::find_if(m_goals.cbegin(), m_goals.cend(),
                                            [&](const Goal& entry) { return entry.id == *goalId; })
                             : m_goals.cend();
    if (goal != m_goals.cend()) {
        edit.message = name + objectParticle(name) + QStringLiteral(" '") + goal->title + QStringLiteral("'")
            + directionParticle(goal->title) + QStringLiteral(" 이었어요");
    } else {
        edit.message = name + QStringLiteral("의 목표 연결을 끊었어요");
    }
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::setStage(ProjectStage stage, QUuid projectId)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project || project->stage == stage)
        co_return;
    Edit edit;
    const QString& name = project->name;
    edit.patch.stage = stage;
    switch (stage) {
    case ProjectStage::Go:
        edit.patch.revisitOn = Change<QDateTime>::cleared();
        edit.message = name + objectParticle(name) + QStringLiteral(" 다시 시작했어요");
        break;
    case ProjectStage::Hold: {
        const QDateTime day = revisitDay();
        edit.patch.revisitOn = Change<QDateTime>::set(day);
        edit.message = name + objectParticle(name) + QStringLiteral(" 잠시 멈췄어요. ")
            + kstMonthDayFormatter().format(day) + QStringLiteral("에 다시 물어볼게요");
        break;
    }
    case ProjectStage::Drop:
        edit.message = name + objectParticle(name) + QStringLiteral(" 그만뒀어요. 기록은 남아 있고 언제든 되돌릴 수 있어요");
        break;
    }
    edit.updated = edit.patch.appliedTo(*project);
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::setRevisit(QDateTime day, QUuid projectId)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project)
        co_return;
    Edit edit;
    edit.patch.revisitOn = Change<QDateTime>::set(day);
    edit.updated = edit.patch.appliedTo(*project);
    edit.message = kstMonthDayFormatter().format(day) + QStringLiteral("에 다시 물어볼게요");
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::setTracked(bool tracked, QUuid projectId)
{
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!project)
        co_return;
    Edit edit;
    edit.patch.tracked = tracked;
    edit.updated = edit.patch.appliedTo(*project);
    const QString& name = project->name;
    edit.message = tracked ? name + QStringLiteral("의 시간을 다시 재요")
                           : name + topicParticle(name) + QStringLiteral(" 시간을 재지 않아요");
    co_await commit(projectId, std::move(edit));
}

QCoro::Task<void> ProjectBoardViewModel::commit(QUuid projectId, Edit edit)
{
    const QList<BoardProject> before = *m_state.value();
    if (edit.updated)
        replaceProject(*edit.updated);
    if (edit.expand && !m_expanded.contains(projectId)) {
        m_expanded.insert(projectId);
        Q_EMIT expandedChanged();
    }
    QList<QUuid> renumbered;
    if (edit.renumber)
        renumbered = columnOrderAfterDrop(projectId, edit.position);
    if (isReviewing() && !m_checked.contains(projectId)) {
        m_checked.insert(projectId);
        Q_EMIT checkedChanged();
    }
    co_await persistMove(std::move(edit.patch), projectId, before, std::move(renumbered), std::move(edit.message),
                         edit.renumber);
}

QList<QUuid> ProjectBoardViewModel::columnOrderAfterDrop(const QUuid& projectId, qsizetype position)
{
    const QList<BoardProject>* list = m_state.value();
    const std::optional<BoardProject> project = loadedProject(projectId);
    if (!list || !project)
        return {};
    QList<BoardProject> column;
    for (const BoardProject& p : *list) {
        if (sameColumn(p, *project))
            column.append(p);
    }
    const QList<QUuid> ids = reorderedIDs(sortBySortOrder(column), projectId, position);
    QList<BoardProject> changed = *list;
    for (BoardProject& p : changed) {
        const qsizetype k = ids.indexOf(p.id);
        if (k >= 0)
            p.sortOrder = k + 1;
    }
    setState(LoadState<QList<BoardProject>>::loaded(std::move(changed)));
    return ids;
}

QCoro::Task<void> ProjectBoardViewModel::persistMove(ProjectBoardPatch patch, QUuid projectId,
                                                     QList<BoardProject> before, QList<QUuid> renumbered,
                                                     QString message, bool reorder)
{
    QPointer<ProjectBoardViewModel> self(this);
    const std::shared_ptr<ProjectBoardRepository> repository = m_repository;
    bool failed = false;
    try {
        if (!patch.isEmpty())
            co_await holdingVoid(repository, repository->updateProject(projectId, patch));
        if (self && reorder) {
            if (const std::optional<BoardProject> project = loadedProject(projectId)) {
                const QList<BoardProject>* list = m_state.value();
                co_await holdingVoid(repository, repository->reorder(columnIds(*list, *project)));
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        restore(before, renumbered, projectId);
        showToast(writeFailedMessage, {});
        co_return;
    }
    showToast(message, [self, before, renumbered, projectId] {
        if (self)
            spawn(self->revertEdit(before, renumbered, projectId));
    });
}

void ProjectBoardViewModel::restore(const QList<BoardProject>& before, const QList<QUuid>& renumbered,
                                    const QUuid& projectId)
{
    const QList<BoardProject>* list = m_state.value();
    if (!list)
        return;
    QList<BoardProject> restored = *list;
    for (BoardProject& p : restored) {
        if (p.id != projectId && !renumbered.contains(p.id))
            continue;
        for (const BoardProject& old : before) {
            if (old.id != p.id)
                continue;
            if (p.id == projectId)
                p = old;
            else
                p.sortOrder = old.sortOrder;
            break;
        }
    }
    setState(LoadState<QList<BoardProject>>::loaded(std::move(restored)));
}

QCoro::Task<void> ProjectBoardViewModel::revertEdit(QList<BoardProject> before, QList<QUuid> renumbered,
                                                    QUuid projectId)
{
    const auto old = std::find_if(before.cbegin(), before.cend(),
                                  [&](const BoardProject& p) { return p.id == projectId; });
    if (old == before.cend())
        co_return;
    const BoardProject project = *old;
    restore(before, renumbered, projectId);

    ProjectBoardPatch patch;
    patch.goalId = Change<QUuid>::to(project.goalId);
    patch.stage = project.stage;
    patch.priority = project.priority;
    patch.sortOrder = project.sortOrder;
    patch.revisitOn = Change<QDateTime>::to(project.revisitOn);
    patch.tracked = project.tracked;

    QPointer<ProjectBoardViewModel> self(this);
    const std::shared_ptr<ProjectBoardRepository> repository = m_repository;
    try {
        co_await holdingVoid(repository, repository->updateProject(projectId, patch));
        co_await holdingVoid(repository, repository->reorder(columnIds(before, project)));
    } catch (...) {
        if (self)
            showToast(undoFailedMessage, {});
    }
}

} // namespace corvel
