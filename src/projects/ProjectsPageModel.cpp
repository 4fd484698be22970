#include "projects/ProjectsPageModel.h"

#include "core/NotificationCenter.h"
#include "core/RefreshCue.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "hanil/HanilRepository.h"
#include "projects/data/FocusProjectsRepository.h"
#include "projects/ProjectBoardPresenter.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/ProjectEditorDraft.h"
#include "projects/ProjectGoalTitles.h"
#include "projects/ProjectsViewModel.h"
#include "projects/review/ProjectReviewPresenter.h"

namespace corvel {

ProjectsPageModel::ProjectsPageModel(std::shared_ptr<ProjectBoardRepository> boardRepository,
                                     std::shared_ptr<HanilRepository> hanilRepository,
                                     std::shared_ptr<GoalsRepository> goalsRepository,
                                     std::shared_ptr<FocusProjectsRepository> projectsRepository, Clock& clock,
                                     QTimeZone zone, QObject* parent)
    : QObject(parent)
    , m_board(new ProjectBoardViewModel(std::move(boardRepository), std::move(hanilRepository), clock, std::move(zone),
                                        this))
    , m_presenter(new ProjectBoardPresenter(*m_board, this))
    , m_goals(new ProjectGoalTitles(std::move(goalsRepository), std::move(projectsRepository), this))
    , m_review(new ProjectReviewPresenter(*m_board, this))
{
    m_board->setProjectsRepository(m_goals->projectsRepository());
    connect(m_board, &ProjectBoardViewModel::stateChanged, this, &ProjectsPageModel::hasProjectsChanged);
    connect(m_board, &ProjectBoardViewModel::stateChanged, this, &ProjectsPageModel::hasSelectedProjectChanged);
    connect(m_board, &ProjectBoardViewModel::selectedProjectIdChanged, this,
            &ProjectsPageModel::hasSelectedProjectChanged);
    NotificationCenter::instance().observe(Notifications::newProject, this,
                                           [this](const QVariant&) { openNewProject(); });
    connect(new RefreshCue(this), &RefreshCue::due, this, &ProjectsPageModel::applicationBecameActive);
    spawn(askWhetherAIReadsAreas());
}

QCoro::Task<void> ProjectsPageModel::askWhetherAIReadsAreas()
{
    QPointer<ProjectsPageModel> self(this);
    const std::shared_ptr<HanilRepository> hanil = m_board->hanilRepository();
    if (!hanil)
        co_return;
    bool reads = true;
    try {
        reads = co_await hanil->organisesEpisodes();
    } catch (...) {
    }
    if (!self || reads == m_areasReadByAI)
        co_return;
    m_areasReadByAI = reads;
    Q_EMIT areasReadByAIChanged();
}

ProjectsPageModel::~ProjectsPageModel() = default;

bool ProjectsPageModel::hasProjects() const
{
    const LoadState<QList<BoardProject>>& state = m_board->state();
    const QList<BoardProject>* projects = state.value();
    return projects && !projects->isEmpty();
}

bool ProjectsPageModel::hasSelectedProject() const
{
    return m_board->selectedProject().has_value();
}

QCoro::Task<void> ProjectsPageModel::refreshNow()
{
    QPointer<ProjectsPageModel> self(this);
    co_await m_goals->load();
    if (!self)
        co_return;
    m_board->setGoals(m_goals->titles());
    co_await m_board->reload();
}

void ProjectsPageModel::refresh()
{
    spawn(refreshNow());
}

void ProjectsPageModel::applicationBecameActive()
{
    refresh();
}

void ProjectsPageModel::openNewProject()
{
    if (m_draft)
        return;
    QPointer<ProjectsPageModel> self(this);
    m_draft = new ProjectEditorDraft(
        sheetTitle, std::nullopt, m_goals->titles(),
        [self](QString name, QString colorHex, std::optional<QUuid> goalId, QString areaDescription,
               QList<MappingRule> rules) {
            if (self)
                self->saveNewProject(name, colorHex, goalId, areaDescription, rules);
        },
        [self] {
            if (self)
                self->cancelNewProject();
        },
        this);
    Q_EMIT creatingChanged();
}

void ProjectsPageModel::cancelNewProject()
{
    closeSheet();
}

void ProjectsPageModel::closeSheet()
{
    if (!m_draft)
        return;
    // The draft is still running its own save when the sheet closes.
    m_draft->deleteLater();
    m_draft = nullptr;
    Q_EMIT creatingChanged();
}

void ProjectsPageModel::saveNewProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                       QString areaDescription, QList<MappingRule> rules)
{
    closeSheet();
    spawn(createProject(std::move(name), std::move(colorHex), goalId, std::move(areaDescription), std::move(rules)));
}

QCoro::Task<void> ProjectsPageModel::createProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                                   QString areaDescription, QList<MappingRule> rules)
{
    QPointer<ProjectsPageModel> self(this);
    const std::shared_ptr<FocusProjectsRepository> repository = m_goals->projectsRepository();
    bool created = false;
    try {
        const QString trimmed = name.trimmed();
        const std::optional<QString> area = ProjectsViewModel::trimmedOrNil(areaDescription);
        const QList<MappingRule> cleaned = ProjectsViewModel::sanitizedRules(rules);
        co_await repository->createProject(trimmed, colorHex, goalId, area, cleaned);
        created = true;
    } catch (...) {
        created = false;
    }
    if (!self)
        co_return;
    m_goals->toast()->show(created ? createdMessage : createFailedMessage);
    co_await refreshNow();
}

void ProjectsPageModel::openEditProject(const QString& projectId)
{
    if (const auto id = parseUuidText(projectId)) spawn(editProject(*id));
}

QCoro::Task<void> ProjectsPageModel::editProject(QUuid projectId)
{
    if (m_draft || m_isOpeningEdit) co_return;
    m_isOpeningEdit = true;
    QPointer<ProjectsPageModel> self(this);
    const std::shared_ptr<FocusProjectsRepository> repository = m_goals->projectsRepository();
    std::optional<FocusProject> project;
    try {
        const QList<FocusProject> projects = co_await repository->fetchProjects();
        const auto at = std::find_if(projects.cbegin(), projects.cend(), [&](const FocusProject& p) { return p.id == projectId; });
        if (at != projects.cend()) project = *at;
    } catch (...) {
    }
    if (!self) co_return;
    m_isOpeningEdit = false;
    if (!project) {
        m_goals->toast()->show(openFailedMessage);
        co_return;
    }
    if (m_draft) co_return;
    const FocusProject original = *project;
    m_draft = new ProjectEditorDraft(
        editSheetTitle, original, m_goals->titles(),
        [self, original](QString name, QString colorHex, std::optional<QUuid> goalId, QString areaDescription,
                         QList<MappingRule> rules) {
            if (!self) return;
            FocusProject edited = original;
            edited.name = name.trimmed();
            edited.colorHex = colorHex;
            edited.goalId = goalId;
            edited.areaDescription = ProjectsViewModel::trimmedOrNil(areaDescription);
            edited.mappingRules = ProjectsViewModel::sanitizedRules(rules);
            self->closeSheet();
            spawn(self->updateProject(edited));
        },
        [self] {
            if (self) self->cancelNewProject();
        },
        this);
    Q_EMIT creatingChanged();
}

void ProjectsPageModel::setHasPhone(bool hasPhone)
{
    if (hasPhone == m_hasPhone) return;
    m_hasPhone = hasPhone;
    // Without a phone the backend is this computer's.
    m_board->setBackendOnThisComputer(!hasPhone);
    Q_EMIT areasReadByAIChanged();
}

QCoro::Task<void> ProjectsPageModel::updateProject(FocusProject project)
{
    QPointer<ProjectsPageModel> self(this);
    const std::shared_ptr<FocusProjectsRepository> repository = m_goals->projectsRepository();
    bool saved = false;
    try {
        co_await repository->updateProject(project);
        saved = true;
    } catch (...) {
    }
    if (!self) co_return;
    m_goals->toast()->show(saved ? savedMessage : saveFailedMessage);
    if (saved) Q_EMIT m_goals->projectSaved(project.id);
    co_await refreshNow();
}

void ProjectsPageModel::requestDeleteProject(const QString& projectId)
{
    const auto id = parseUuidText(projectId);
    const std::optional<BoardProject> selected = m_board->selectedProject();
    if (!id || !selected || selected->id != *id) return;
    m_deleteRequest = std::make_pair(*id, selected->name);
    Q_EMIT deleteRequestChanged();
}

void ProjectsPageModel::cancelDeleteProject()
{
    if (!m_deleteRequest) return;
    m_deleteRequest.reset();
    Q_EMIT deleteRequestChanged();
}

void ProjectsPageModel::confirmDeleteProject()
{
    if (!m_deleteRequest) return;
    const QUuid id = m_deleteRequest->first;
    m_deleteRequest.reset();
    Q_EMIT deleteRequestChanged();
    // The panel of a project that is going goes first.
    if (const std::optional<BoardProject> selected = m_board->selectedProject(); selected && selected->id == id)
        m_board->setSelectedProjectId(std::nullopt);
    spawn(deleteProject(id));
}

QCoro::Task<void> ProjectsPageModel::deleteProject(QUuid projectId)
{
    QPointer<ProjectsPageModel> self(this);
    const std::shared_ptr<FocusProjectsRepository> repository = m_goals->projectsRepository();
    bool deleted = false;
    try {
        co_await repository->deleteProject(projectId);
        deleted = true;
    } catch (...) {
    }
    if (!self) co_return;
    m_goals->toast()->show(deleted ? deletedMessage : deleteFailedMessage);
    co_await refreshNow();
}

} // namespace corvel
