#pragma once

#include "goals/data/Goal.h"
#include "projects/ProjectBoardViewModel.h"
#include "ui/ToastController.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <memory>

namespace corvel {

class FocusProjectsRepository;
class GoalsRepository;

// The projects page's goal list (for the editor's goal choices and the board's goal rail), the
// repositories the page writes through, and the toast that reports a create.
class ProjectGoalTitles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the projects page")
    Q_PROPERTY(ToastController* toast READ toast CONSTANT)

public:
    // Without a goals repository every load leaves the list empty.
    ProjectGoalTitles(std::shared_ptr<GoalsRepository> goalsRepository,
                      std::shared_ptr<FocusProjectsRepository> projectsRepository, QObject* parent = nullptr);

    const QList<Goal>& all() const { return m_all; }
    QList<ProjectBoardViewModel::Goal> titles() const;
    ToastController* toast() { return &m_toast; }
    const std::shared_ptr<FocusProjectsRepository>& projectsRepository() const { return m_projectsRepository; }

    // Never fails: a failed load leaves the list empty, without a message.
    QCoro::Task<void> load();

Q_SIGNALS:
    // A project's stored values (its rules among them) were written from this page.
    void projectSaved(QUuid projectId);

private:
    std::shared_ptr<GoalsRepository> m_goalsRepository;
    std::shared_ptr<FocusProjectsRepository> m_projectsRepository;
    QList<Goal> m_all;
    ToastController m_toast;
};

} // namespace corvel
