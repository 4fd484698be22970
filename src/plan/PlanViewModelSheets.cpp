#include "core/Task.h"
#include "plan/PlanViewModel.h"
#include "plan/TodoAddViewModel.h"
#include "plan/TodoEditViewModel.h"

namespace corvel {

TodoAddViewModel* PlanViewModel::makeAddViewModel(QObject* parent)
{
    QPointer<PlanViewModel> self(this);
    TodoAddViewModel::Actions actions;
    actions.onCreated = [self](const Todo& todo) {
        if (self) self->addSheetCreated(todo);
    };
    actions.onClose = [self] {
        if (self) self->addSheetClosed();
    };
    auto* model = new TodoAddViewModel(NewTodoDraft::starting(m_addPrefillTitle, m_now), m_repository, m_categories,
                                       m_now, std::move(actions), parent);
    model->setHasPhone(m_hasPhone);
    return model;
}

TodoEditViewModel* PlanViewModel::makeEditViewModel(const Todo& todo, QObject* parent)
{
    QPointer<PlanViewModel> self(this);
    TodoEditViewModel::Actions actions;
    // The to-do as the editor got it: today's day-plan block follows its due time.
    actions.onSaved = [self, before = todo](const Todo& saved) {
        if (self) self->editSheetSaved(saved, before);
    };
    actions.onDeleted = [self](const Todo& gone, const QString& message) {
        if (self) self->editSheetDeleted(gone.id, message);
    };
    actions.onClose = [self] {
        if (self) self->closeEditor();
    };
    actions.onRefreshList = [self] {
        if (self) spawn(self->refresh(PlanRefreshTrigger::Requested));
    };
    auto* model = new TodoEditViewModel(todo.id, m_repository, m_categories, m_goalsRepository, m_now,
                                        std::move(actions), parent);
    model->setHasPhone(m_hasPhone);
    return model;
}

} // namespace corvel
