#pragma once

#include "projects/data/FocusProject.h"
#include "projects/ProjectEditorDraft.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("projects/ProjectBoardPresenter.h")
Q_MOC_INCLUDE("projects/ProjectBoardViewModel.h")
Q_MOC_INCLUDE("projects/ProjectGoalTitles.h")
Q_MOC_INCLUDE("projects/review/ProjectReviewPresenter.h")

namespace corvel {

class Clock;
class FocusProjectsRepository;
class GoalsRepository;
class HanilRepository;
class ProjectBoardPresenter;
class ProjectBoardRepository;
class ProjectBoardViewModel;
class ProjectGoalTitles;
class ProjectReviewPresenter;

// The projects page: the board model and the goal titles it owns for its whole life, the
// project sheet (a new project, or the detail panel's "수정"), the detail panel's delete
// question, and the refreshes (shown, application active again, after every write).
class ProjectsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the projects route")
    Q_PROPERTY(corvel::ProjectBoardViewModel* board READ board CONSTANT)
    Q_PROPERTY(corvel::ProjectBoardPresenter* presenter READ presenter CONSTANT)
    Q_PROPERTY(corvel::ProjectGoalTitles* goals READ goals CONSTANT)
    Q_PROPERTY(corvel::ProjectReviewPresenter* review READ review CONSTANT)
    // The project sheet is open, for a new project or an edited one.
    Q_PROPERTY(bool isCreatingProject READ isCreatingProject NOTIFY creatingChanged)
    // The sheet's editor while the sheet is open, else null.
    Q_PROPERTY(corvel::ProjectEditorDraft* draft READ draft NOTIFY creatingChanged)
    // The loaded board holds at least one project.
    Q_PROPERTY(bool hasProjects READ hasProjects NOTIFY hasProjectsChanged)
    // The selection names a project of the loaded board: the detail panel shows.
    Q_PROPERTY(bool hasSelectedProject READ hasSelectedProject NOTIFY hasSelectedProjectChanged)
    // The name of the project the delete question asks about; empty while none is asked.
    Q_PROPERTY(QString deleteRequestName READ deleteRequestName NOTIFY deleteRequestChanged)
    // An AI on the backend reads a project's area description to tell its work apart; false on
    // a backend that answered it has none. True until told, so a hosted one never loses the hint.
    Q_PROPERTY(bool areasReadByAI READ areasReadByAI NOTIFY areasReadByAIChanged)
    // A phone shares the backend: a delete reaches it too.
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY areasReadByAIChanged)

public:
    static inline const QString createdMessage = QStringLiteral("프로젝트를 만들었어요");
    static inline const QString createFailedMessage = QStringLiteral("프로젝트를 만들지 못했어요. 다시 해볼까요?");
    static inline const QString sheetTitle = QStringLiteral("새 프로젝트");
    static inline const QString editSheetTitle = QStringLiteral("프로젝트 수정");
    static inline const QString openFailedMessage = QStringLiteral("프로젝트를 불러오지 못했어요. 다시 해볼까요?");
    static inline const QString savedMessage = QStringLiteral("저장했어요");
    static inline const QString saveFailedMessage = QStringLiteral("프로젝트를 저장하지 못했어요. 다시 해볼까요?");
    static inline const QString deletedMessage = QStringLiteral("프로젝트를 삭제했어요");
    static inline const QString deleteFailedMessage = QStringLiteral("프로젝트를 삭제하지 못했어요. 다시 해볼까요?");

    // `goalsRepository` may be null: the goal list then stays empty.
    ProjectsPageModel(std::shared_ptr<ProjectBoardRepository> boardRepository,
                      std::shared_ptr<HanilRepository> hanilRepository,
                      std::shared_ptr<GoalsRepository> goalsRepository,
                      std::shared_ptr<FocusProjectsRepository> projectsRepository, Clock& clock,
                      QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~ProjectsPageModel() override;

    ProjectBoardViewModel* board() const { return m_board; }
    ProjectBoardPresenter* presenter() const { return m_presenter; }
    ProjectGoalTitles* goals() const { return m_goals; }
    ProjectReviewPresenter* review() const { return m_review; }
    bool isCreatingProject() const { return m_draft != nullptr; }
    ProjectEditorDraft* draft() const { return m_draft; }
    bool hasProjects() const;
    bool hasSelectedProject() const;
    QString deleteRequestName() const { return m_deleteRequest ? m_deleteRequest->second : QString(); }
    bool areasReadByAI() const { return m_areasReadByAI; }
    bool hasPhone() const { return m_hasPhone; }
    void setHasPhone(bool hasPhone);

    // Goals first, handed to the board, then the board. Overlapping refreshes each publish.
    QCoro::Task<void> refreshNow();
    Q_INVOKABLE void refresh();
    // Opens the sheet; nothing when it is open already.
    Q_INVOKABLE void openNewProject();
    Q_INVOKABLE void cancelNewProject();
    // Closes the sheet at once; the create and the refresh after it run on their own.
    void saveNewProject(QString name, QString colorHex, std::optional<QUuid> goalId, QString areaDescription,
                        QList<MappingRule> rules);
    QCoro::Task<void> createProject(QString name, QString colorHex, std::optional<QUuid> goalId,
                                    QString areaDescription, QList<MappingRule> rules);
    void applicationBecameActive();

    // The detail panel's "수정": the sheet opens on the stored project (its rules and area
    // description included, which the board does not carry) once it is read.
    Q_INVOKABLE void openEditProject(const QString& projectId);
    QCoro::Task<void> editProject(QUuid projectId);
    QCoro::Task<void> updateProject(FocusProject project);
    // The detail panel's "삭제": asks first; "삭제" in the question deletes the project.
    Q_INVOKABLE void requestDeleteProject(const QString& projectId);
    Q_INVOKABLE void confirmDeleteProject();
    Q_INVOKABLE void cancelDeleteProject();
    QCoro::Task<void> deleteProject(QUuid projectId);

Q_SIGNALS:
    void creatingChanged();
    void hasProjectsChanged();
    void hasSelectedProjectChanged();
    void deleteRequestChanged();
    void areasReadByAIChanged();

private:
    void closeSheet();
    QCoro::Task<void> askWhetherAIReadsAreas();

    ProjectBoardViewModel* m_board;
    ProjectBoardPresenter* m_presenter;
    ProjectGoalTitles* m_goals;
    ProjectReviewPresenter* m_review;
    QPointer<ProjectEditorDraft> m_draft;
    std::optional<std::pair<QUuid, QString>> m_deleteRequest; // id, name
    bool m_isOpeningEdit = false;
    bool m_areasReadByAI = true;
    bool m_hasPhone = true;
};

} // namespace corvel
