#include "projects/ProjectsPageModel.h"

#include "core/NotificationCenter.h"
#include "core/Task.h"
#include "projects/data/FocusProjectsRepository.h"
#include "projects/ProjectBoardPresenter.h"
#include "projects/ProjectBoardViewModel.h"
#include "projects/ProjectEditorDraft.h"
#include "projects/ProjectGoalTitles.h"
#include "projects/ProjectsViewModel.h"
#include "projects/review/ProjectReviewPresenter.h"

#include <QGuiApplication>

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
    connect(m_board, &ProjectBoardViewModel::stateChanged, this, &ProjectsPageModel::hasProjectsChanged);
    connect(m_board, &ProjectBoardViewModel::stateChanged, this, &ProjectsPageModel::hasSelectedProjectChanged);
    connect(m_board, &ProjectBoardViewModel::selectedProjectIdChanged, this,
            &ProjectsPageModel::hasSelectedProjectChanged);
    NotificationCenter::instance().observe(Notifications::newProject, this,
                                           [this](const QVariant&) { openNewProject(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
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

} // namespace corvel
