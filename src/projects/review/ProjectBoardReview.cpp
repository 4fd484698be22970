// The review half of the board's model: opening with a snapshot and suggestions, acting on them,
// finishing with a record and the next date, postponing, skipping and the cadence.

#include "projects/ProjectBoardViewModel.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "hanil/HanilRepository.h"
#include "projects/data/FocusProjectsRepository.h"
#include "ui/ColorText.h"
#include "core/KoreanParticles.h"

#include <QPointer>

namespace corvel {

namespace {

QString stageText(ProjectStage stage)
{
    switch (stage) {
    case ProjectStage::Go:
        return QStringLiteral("하는 중");
    case ProjectStage::Hold:
        return QStringLiteral("잠시 멈춤");
    case ProjectStage::Drop:
        return QStringLiteral("그만둠");
    }
    return {};
}

QList<QUuid> goalIds(const QList<ProjectBoardViewModel::Goal>& goals)
{
    QList<QUuid> ids;
    for (const ProjectBoardViewModel::Goal& goal : goals)
        ids.append(goal.id);
    return ids;
}

} // namespace

QDateTime ProjectBoardViewModel::reviewDay(const QDate& from, int days)
{
    return QDateTime(from.addDays(days), QTime(0, 0), QTimeZone::utc());
}

std::optional<QDate> ProjectBoardViewModel::nextReviewDay() const
{
    // The stored day is a Korean calendar day read as 00:00 UTC: west of UTC its local start of
    // day is the day before. Its own date is what counts.
    if (!m_settings.nextReviewOn)
        return std::nullopt;
    return m_settings.nextReviewOn->toTimeZone(kstTimeZone()).date();
}

QDate ProjectBoardViewModel::koreanToday() const
{
    return m_clock.now().toTimeZone(kstTimeZone()).date();
}

bool ProjectBoardViewModel::isReviewDue() const
{
    if (isReviewing() || m_noticeDismissed || m_settings.cadenceDays <= 0 || !m_settings.nextReviewOn)
        return false;
    // Due on the Korean day it names, the day the page's own date shows: a computer in another
    // zone is a day behind or ahead for hours of every day.
    return *nextReviewDay() <= koreanToday();
}

void ProjectBoardViewModel::closeFinishedSummary()
{
    if (!m_finishedSummary)
        return;
    m_finishedSummary.reset();
    Q_EMIT reviewChanged();
}

std::optional<ProjectSuggestion> ProjectBoardViewModel::currentSuggestion() const
{
    if (m_suggestionIndex >= 0 && m_suggestionIndex < m_suggestions.size())
        return m_suggestions[m_suggestionIndex];
    return std::nullopt;
}

void ProjectBoardViewModel::nextSuggestion()
{
    if (m_suggestionIndex < m_suggestions.size()) {
        ++m_suggestionIndex;
        Q_EMIT reviewChanged();
    }
}

QCoro::Task<void> ProjectBoardViewModel::startReview()
{
    StartSnapshot snapshot;
    snapshot.goalOrder = goalIds(m_goals);
    if (const QList<BoardProject>* list = m_state.value()) {
        for (const BoardProject& project : *list)
            snapshot.projects.insert(project.id, project);
    }
    m_reviewSnapshotAtStart = snapshot;
    const QDateTime startedAt = m_clock.now();
    m_checked.clear();
    m_finishedSummary.reset();
    m_reviewChanges.clear();
    m_suggestionIndex = 0;
    setReviewStartedAt(startedAt);
    Q_EMIT checkedChanged();
    Q_EMIT reviewChanged();

    QPointer<ProjectBoardViewModel> self(this);
    QList<HanilSuggestion> hanil;
    if (const std::shared_ptr<HanilRepository> repository = m_hanilRepository) {
        try {
            const std::optional<HanilSuggestionKind> projectKind = HanilSuggestionKind::Project;
            hanil = co_await repository->fetchOpenSuggestions(projectKind);
        } catch (...) {
            // The review opens without them.
        }
        if (!self)
            co_return;
    }
    // Finished or started over while the hanil read ran: that review's suggestions are stale.
    if (m_reviewStartedAt != startedAt)
        co_return;

    const QDateTime now = m_clock.now();
    const QList<BoardProject> projects = m_state.value() ? *m_state.value() : QList<BoardProject>();
    QList<ProjectSuggestion> kept;
    for (const ProjectSuggestion& suggestion : ProjectSuggestion::buildAll(projects, hanil, now, m_localDay.zone())) {
        if (!m_declined.hides(suggestion.id, now))
            kept.append(suggestion);
    }
    m_suggestions = kept;
    m_toast.dismiss();
    setUndo({});
    Q_EMIT reviewChanged();
}

QCoro::Task<void> ProjectBoardViewModel::acceptSuggestion()
{
    const std::optional<ProjectSuggestion> suggestion = currentSuggestion();
    if (!suggestion)
        co_return;
    QPointer<ProjectBoardViewModel> self(this);
    using Kind = ProjectSuggestion::Kind;

    if (suggestion->kind == Kind::NewProject) {
        if (!suggestion->hanilSuggestionId) {
            nextSuggestion();
            co_return;
        }
        QString name = suggestion->newProjectName.isEmpty() ? suggestion->title : suggestion->newProjectName;
        if (!suggestion->projects.isEmpty())
            name = suggestion->projects.first().name;
        if (const std::shared_ptr<HanilRepository> repository = m_hanilRepository) {
            const QUuid hanilId = *suggestion->hanilSuggestionId;
            bool failed = false;
            std::optional<QUuid> made;
            try {
                made = co_await repository->actOnSuggestion(hanilId, HanilSuggestionStatus::Added);
            } catch (...) {
                failed = true;
            }
            if (!self)
                co_return;
            if (!failed && !made && m_projectsRepository) {
                const std::shared_ptr<FocusProjectsRepository> projects = m_projectsRepository;
                const QString colorHex = projectPaletteHex(name);
                const std::optional<QUuid> noGoal;
                const std::optional<QString> noArea;
                const QList<MappingRule> noRules;
                try {
                    co_await projects->createProject(name, colorHex, noGoal, noArea, noRules);
                } catch (...) {
                    failed = true;
                }
                // Open again, so the next review asks again as the failure's toast says.
                if (failed) {
                    const HanilSuggestionStatus reopen = HanilSuggestionStatus::Open;
                    try {
                        co_await repository->actOnSuggestion(hanilId, reopen);
                    } catch (...) {
                    }
                }
                if (!self)
                    co_return;
            }
            if (failed) {
                showToast(newProjectFailedMessage, {});
                nextSuggestion();
                co_return;
            }
        }
        m_reviewChanges.append(name + objectParticle(name) + QStringLiteral(" 새 프로젝트로 만들었어요"));
        Q_EMIT reviewChanged();
        co_await reload();
        if (self)
            nextSuggestion();
        co_return;
    }

    for (const BoardProject& project : suggestion->projects) {
        const QString& name = project.name;
        QString line;
        switch (suggestion->kind) {
        case Kind::Lower:
            co_await setPriority(ProjectPriority::Later, project.id);
            line = name + objectParticle(name) + QStringLiteral(" 나중에로 내렸어요");
            break;
        case Kind::Raise:
            co_await setPriority(ProjectPriority::Focus, project.id);
            line = name + objectParticle(name) + QStringLiteral(" 집중으로 올렸어요");
            break;
        case Kind::Drop:
            co_await setStage(ProjectStage::Drop, project.id);
            line = name + objectParticle(name) + QStringLiteral(" 그만뒀어요");
            break;
        default:
            break;
        }
        if (!self)
            co_return;
        if (!line.isEmpty()) {
            m_reviewChanges.append(line);
            Q_EMIT reviewChanged();
        }
    }
    nextSuggestion();
}

QCoro::Task<void> ProjectBoardViewModel::declineSuggestion()
{
    const std::optional<ProjectSuggestion> suggestion = currentSuggestion();
    if (!suggestion) {
        nextSuggestion();
        co_return;
    }
    QPointer<ProjectBoardViewModel> self(this);
    const std::shared_ptr<HanilRepository> repository = m_hanilRepository;
    if (suggestion->kind == ProjectSuggestion::Kind::NewProject && suggestion->hanilSuggestionId && repository) {
        try {
            co_await repository->actOnSuggestion(*suggestion->hanilSuggestionId, HanilSuggestionStatus::Rejected);
        } catch (...) {
            // Declined here all the same.
        }
        if (!self)
            co_return;
    }
    m_declined.record(suggestion->id, m_clock.now());
    nextSuggestion();
}

QCoro::Task<void> ProjectBoardViewModel::linkGoal(QUuid goalId, BoardProject project)
{
    QPointer<ProjectBoardViewModel> self(this);
    co_await setGoal(goalId, project.id);
    if (!self)
        co_return;
    QString title = QStringLiteral("목표");
    for (const Goal& goal : std::as_const(m_goals)) {
        if (goal.id == goalId) {
            title = goal.title;
            break;
        }
    }
    m_reviewChanges.append(project.name + objectParticle(project.name) + QStringLiteral(" '") + title
                           + QStringLiteral("'") + directionParticle(title) + QStringLiteral(" 이었어요"));
    Q_EMIT reviewChanged();

    const std::optional<ProjectSuggestion> current = currentSuggestion();
    if (!current || current->kind != ProjectSuggestion::Kind::LinkGoal)
        co_return;
    for (const BoardProject& named : current->projects) {
        const std::optional<BoardProject> found = loadedProject(named.id);
        if (!found || !found->goalId)
            co_return;
    }
    nextSuggestion();
}

QCoro::Task<void> ProjectBoardViewModel::finishReview()
{
    if (!m_reviewStartedAt)
        co_return;
    const QDateTime startedAt = *m_reviewStartedAt;
    const QStringList lines = reviewChangeLines();
    const QList<BoardProject> projects = m_state.value() ? *m_state.value() : QList<BoardProject>();
    const ProjectReviewSnapshot snapshot = ProjectReviewSnapshot::capture(goalIds(m_goals), projects);

    // Closed here, before anything is awaited: a failed save never leaves it open.
    m_checked.clear();
    m_suggestions.clear();
    m_suggestionIndex = 0;
    m_noticeDismissed = true;
    m_finishedSummary = lines;
    ProjectReviewSettings settings = m_settings;
    settings.skipped = 0;
    settings.nextReviewOn.reset();
    if (settings.cadenceDays > 0)
        settings.nextReviewOn = reviewDay(koreanToday(), int(settings.cadenceDays));
    setSettings(settings, m_settingsRead);
    setLastReview(m_clock.now());
    setReviewStartedAt(std::nullopt);
    Q_EMIT checkedChanged();
    Q_EMIT reviewChanged();

    QPointer<ProjectBoardViewModel> self(this);
    const std::shared_ptr<ProjectBoardRepository> repository = m_repository;
    try {
        co_await repository->insertReview(startedAt, snapshot, lines);
        // Settings never read would put the defaults over the user's own.
        if (self && m_settingsRead)
            co_await repository->saveReviewSettings(settings);
    } catch (...) {
        if (self)
            showToast(reviewSaveFailedMessage, {});
    }
}

QStringList ProjectBoardViewModel::reviewChangeLines() const
{
    QStringList lines;
    if (!m_reviewSnapshotAtStart)
        return lines;
    const StartSnapshot& start = *m_reviewSnapshotAtStart;
    if (goalIds(m_goals) != start.goalOrder)
        lines.append(QStringLiteral("목표 순서를 바꿨어요"));
    const QList<BoardProject>* list = m_state.value();
    if (!list)
        return lines;
    for (const BoardProject& project : *list) {
        const QString& name = project.name;
        const auto old = start.projects.constFind(project.id);
        if (old == start.projects.cend()) {
            lines.append(name + QStringLiteral(": 새로 생겼어요"));
            continue;
        }
        if (old->stage != project.stage)
            lines.append(name + QStringLiteral(": ") + stageText(old->stage) + QStringLiteral(" → ")
                         + stageText(project.stage));
        if (old->priority != project.priority)
            lines.append(name + QStringLiteral(": 중요도 ") + priorityTitle(old->priority) + QStringLiteral(" → ")
                         + priorityTitle(project.priority));
        if (old->goalId != project.goalId) {
            std::optional<QString> title;
            if (project.goalId) {
                title = QStringLiteral("목표");
                for (const Goal& goal : m_goals) {
                    if (goal.id == *project.goalId) {
                        title = goal.title;
                        break;
                    }
                }
            }
            lines.append(title ? name + QStringLiteral(": '") + *title + QStringLiteral("'") + directionParticle(*title)
                                     + QStringLiteral(" 옮겼어요")
                               : name + QStringLiteral(": 목표 연결을 끊었어요"));
        } else if (old->stage == project.stage && old->sortOrder != project.sortOrder) {
            lines.append(name + QStringLiteral(": 순서를 바꿨어요"));
        }
    }
    return lines;
}

QCoro::Task<void> ProjectBoardViewModel::saveSettingsQuietly(bool evenUnread)
{
    if (!m_settingsRead && !evenUnread)
        co_return;
    const std::shared_ptr<ProjectBoardRepository> repository = m_repository;
    const ProjectReviewSettings settings = m_settings;
    try {
        co_await repository->saveReviewSettings(settings);
    } catch (...) {
        // Kept locally until the next reload.
    }
}

QCoro::Task<void> ProjectBoardViewModel::remindLater()
{
    m_noticeDismissed = true;
    ProjectReviewSettings settings = m_settings;
    const QDateTime next = reviewDay(koreanToday(), 3);
    settings.nextReviewOn = next;
    setSettings(settings, m_settingsRead);
    Q_EMIT reviewChanged();
    showToast(kstMonthDayFormatter().format(next) + QStringLiteral("에 다시 알려드릴게요"), {});
    co_await saveSettingsQuietly(false);
}

QCoro::Task<void> ProjectBoardViewModel::skipReview()
{
    m_noticeDismissed = true;
    ProjectReviewSettings settings = m_settings;
    settings.skipped += 1;
    settings.nextReviewOn.reset();
    if (settings.cadenceDays > 0)
        settings.nextReviewOn = reviewDay(koreanToday(), int(settings.cadenceDays));
    setSettings(settings, m_settingsRead);
    Q_EMIT reviewChanged();
    if (settings.skipped < 2) {
        if (settings.nextReviewOn)
            showToast(QStringLiteral("이번 점검은 건너뛰었어요. 다음은 ") + kstMonthDayFormatter().format(*settings.nextReviewOn)
                          + QStringLiteral("이에요"),
                      {});
    } else {
        const qint64 proposal = settings.cadenceDays <= 27 ? settings.cadenceDays * 2 : 28;
        QPointer<ProjectBoardViewModel> self(this);
        showToast(QStringLiteral("점검을 두 번 건너뛰었어요. ") + ProjectReviewSettings::cadenceLabel(proposal)
                      + QStringLiteral("로 바꿀까요?"),
                  [self, proposal] {
                      if (self)
                          spawn(self->setCadence(proposal));
                  },
                  QStringLiteral("바꾸기"));
    }
    co_await saveSettingsQuietly(false);
}

QCoro::Task<void> ProjectBoardViewModel::setCadence(qint64 days)
{
    ProjectReviewSettings settings = m_settings;
    settings.cadenceDays = days;
    settings.skipped = 0;
    settings.nextReviewOn.reset();
    if (days > 0) {
        const QDate base = m_lastReview.value_or(m_clock.now()).toTimeZone(kstTimeZone()).date();
        settings.nextReviewOn = base.addDays(days) <= koreanToday() ? reviewDay(koreanToday(), int(days))
                                                                    : reviewDay(base, int(days));
    }
    setSettings(settings, m_settingsRead);
    Q_EMIT reviewChanged();
    showToast(days == 0 ? QStringLiteral("점검은 원할 때만 할게요")
                        : ProjectReviewSettings::cadenceLabel(days) + QStringLiteral(" 점검할게요"),
              {});
    // Every member is the user's choice now, so nothing stored is lost by saving.
    co_await saveSettingsQuietly(true);
}

void ProjectBoardViewModel::requestStartReview()
{
    spawn(startReview());
}

void ProjectBoardViewModel::requestAcceptSuggestion()
{
    spawn(acceptSuggestion());
}

void ProjectBoardViewModel::requestDeclineSuggestion()
{
    spawn(declineSuggestion());
}

void ProjectBoardViewModel::requestLinkGoal(const QString& goalId, const QString& projectId)
{
    const std::optional<QUuid> goal = parseUuidText(goalId);
    const std::optional<QUuid> id = parseUuidText(projectId);
    if (!goal || !id)
        return;
    if (const std::optional<BoardProject> project = loadedProject(*id))
        spawn(linkGoal(*goal, *project));
}

void ProjectBoardViewModel::requestFinishReview()
{
    spawn(finishReview());
}

void ProjectBoardViewModel::requestRemindLater()
{
    spawn(remindLater());
}

void ProjectBoardViewModel::requestSkipReview()
{
    spawn(skipReview());
}

void ProjectBoardViewModel::requestSetCadence(int days)
{
    spawn(setCadence(days));
}

} // namespace corvel
