#include "plan/TodoEditViewModel.h"

#include "core/Task.h"
#include "goals/data/GoalsRepository.h"
#include "plan/TodoFormFields.h"
#include "todos/NewTodoDraft.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"
#include "ui/LoadStatus.h"
#include "ui/UiKit.h"

#include <QPointer>

namespace corvel {

TodoEditViewModel::TodoEditViewModel(QUuid todoId, TodoListRepository& repository, QStringList categories,
                                     GoalsRepository* goalsRepository, QDateTime now, Actions actions,
                                     QObject* parent)
    : QObject(parent)
    , m_status(new LoadStatus(this))
    , m_todoId(todoId)
    , m_repository(repository)
    , m_categories(std::move(categories))
    , m_goalsRepository(goalsRepository)
    , m_now(std::move(now))
    , m_actions(std::move(actions))
{
    m_draft.dueDate = m_now;
}

TodoEditViewModel::~TodoEditViewModel() = default;

std::optional<Todo> TodoEditViewModel::loadedTodo() const
{
    const Todo* todo = m_state.value();
    return todo ? std::optional<Todo>(*todo) : std::nullopt;
}

void TodoEditViewModel::setState(LoadState<Todo> state)
{
    m_state = std::move(state);
    m_status->assign(m_state);
    Q_EMIT changed();
}

void TodoEditViewModel::setDraft(TodoDraft draft)
{
    if (m_draft == draft) return;
    m_draft = std::move(draft);
    Q_EMIT changed();
}

void TodoEditViewModel::edit(const std::function<void(TodoDraft&)>& change)
{
    TodoDraft next = m_draft;
    change(next);
    setDraft(std::move(next));
}

void TodoEditViewModel::setTitle(const QString& title)
{
    edit([&](TodoDraft& d) { d.title = title; });
}

void TodoEditViewModel::setMemo(const QString& memo)
{
    edit([&](TodoDraft& d) { d.memo = memo; });
}

void TodoEditViewModel::setHasDueDate(bool on)
{
    edit([&](TodoDraft& d) { d.hasDueDate = on; });
}

void TodoEditViewModel::setSpecifiesTime(bool on)
{
    edit([&](TodoDraft& d) { d.specifiesTime = on; });
}

QVariantMap TodoEditViewModel::due() const
{
    return UiKit::instance().kstParts(m_draft.dueDate);
}

QVariantMap TodoEditViewModel::today() const
{
    return UiKit::instance().kstParts(m_now);
}

void TodoEditViewModel::setDueDay(int year, int month, int day)
{
    edit([&](TodoDraft& d) { d.dueDate = TodoFormFields::withKoreanDay(d.dueDate, year, month, day); });
}

void TodoEditViewModel::setDueTime(int hour, int minute)
{
    edit([&](TodoDraft& d) { d.dueDate = TodoFormFields::withKoreanTime(d.dueDate, hour, minute); });
}

int TodoEditViewModel::urgencyIndex() const
{
    return TodoFormFields::urgencyIndex(m_draft.urgency);
}

void TodoEditViewModel::setUrgencyIndex(int index)
{
    edit([&](TodoDraft& d) { d.urgency = TodoFormFields::urgencyAt(index); });
}

QStringList TodoEditViewModel::urgencyLabels() const
{
    return TodoFormFields::urgencyLabels;
}

QStringList TodoEditViewModel::categoryItems() const
{
    return TodoFormFields::menuItems(m_categories);
}

int TodoEditViewModel::categoryIndex() const
{
    return TodoFormFields::menuIndex(m_categories, m_draft.category);
}

void TodoEditViewModel::setCategoryIndex(int index)
{
    if (index < 0 || index > m_categories.size()) return;
    edit([&](TodoDraft& d) { d.category = index == 0 ? std::nullopt : std::optional(m_categories[index - 1]); });
}

QStringList TodoEditViewModel::goalItems() const
{
    QStringList items{QStringLiteral("없음")};
    for (const Goal& goal : m_goals) items << (goal.title.isEmpty() ? QStringLiteral("(제목 없음)") : goal.title);
    return items;
}

int TodoEditViewModel::goalIndex() const
{
    if (!m_draft.goalId) return 0;
    for (qsizetype i = 0; i < m_goals.size(); ++i) {
        if (m_goals[i].id == *m_draft.goalId) return int(i) + 1;
    }
    return -1;
}

void TodoEditViewModel::setGoalIndex(int index)
{
    if (index < 0 || index > m_goals.size()) return;
    edit([&](TodoDraft& d) { d.goalId = index == 0 ? std::nullopt : std::optional(m_goals[index - 1].id); });
}

QString TodoEditViewModel::titleMessage() const
{
    return todoTitleValidationMessage(m_draft.title).value_or(QString());
}

bool TodoEditViewModel::isDirty() const
{
    const std::optional<Todo> todo = loadedTodo();
    if (!todo) return false;
    const bool withCategory = !m_categories.isEmpty();
    const TodoUpdate update = m_draft.makeUpdate(*todo, withCategory);
    if (update.isEmpty()) return false;
    // A due time stored with seconds goes out cut to the minute on save even from the untouched
    // form; that alone is no edit of the user's.
    return update != TodoDraft::fromTodo(*todo, m_now).makeUpdate(*todo, withCategory);
}

bool TodoEditViewModel::canSave() const
{
    return m_state.isLoaded() && !todoTitleValidationMessage(m_draft.title) && !m_isSaving && !m_isDeleting;
}

void TodoEditViewModel::setConfirmingDelete(bool on)
{
    if (m_isConfirmingDelete == on) return;
    m_isConfirmingDelete = on;
    Q_EMIT changed();
}

void TodoEditViewModel::setConfirmingDiscard(bool on)
{
    if (m_isConfirmingDiscard == on) return;
    m_isConfirmingDiscard = on;
    Q_EMIT changed();
}

bool TodoEditViewModel::hasPhoneReminder() const
{
    const Todo* todo = m_state.value();
    return m_hasPhone && todo && todo->hasPhoneReminder();
}

void TodoEditViewModel::setHasPhone(bool hasPhone)
{
    if (hasPhone == m_hasPhone) return;
    m_hasPhone = hasPhone;
    Q_EMIT changed();
}

std::optional<QString> TodoEditViewModel::reminderText() const
{
    const Todo* todo = m_state.value();
    if (!todo || !m_hasPhone) return std::nullopt;
    const std::optional<QString> label = reminderOffsetLabel(todo->reminderOffset);
    if (!label) return std::nullopt;
    return QStringLiteral("알림: ") + *label;
}

QString TodoEditViewModel::focusStatusText(bool isOn, int order)
{
    if (!isOn) return QStringLiteral("누르면 지금 집중 맨 아래에 들어가요");
    if (order <= 0) return QStringLiteral("집중 중이에요 · 누르면 빠져요");
    return QStringLiteral("지금 집중 ") + QString::number(order) + QStringLiteral("번이에요 · 누르면 빠져요");
}

void TodoEditViewModel::requestClose()
{
    if (m_isSaving || m_isDeleting) return;
    if (isDirty()) {
        setConfirmingDiscard(true);
        return;
    }
    close();
}

void TodoEditViewModel::requestDelete()
{
    if (!m_state.isLoaded() || m_isSaving || m_isDeleting) return;
    setConfirmingDelete(true);
}

void TodoEditViewModel::discard()
{
    setConfirmingDiscard(false);
    close();
}

void TodoEditViewModel::close()
{
    if (m_actions.onClose) m_actions.onClose();
}

void TodoEditViewModel::refreshList()
{
    QPointer<TodoEditViewModel> self(this);
    if (m_actions.onRefreshList) m_actions.onRefreshList();
    if (self) close();
}

void TodoEditViewModel::load()
{
    spawn(loadTask());
}

void TodoEditViewModel::save()
{
    spawn(saveTask());
}

void TodoEditViewModel::deleteTodo()
{
    spawn(deleteTask());
}

QCoro::Task<void> TodoEditViewModel::loadTask()
{
    m_isMissingOnServer = false;
    m_errorMessage.reset();
    setState(LoadState<Todo>::loading());

    QPointer<TodoEditViewModel> self(this);
    std::optional<Todo> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await m_repository.fetchTodo(m_todoId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (fetched) {
        // The draft first, so the form never shows the empty one.
        m_draft = TodoDraft::fromTodo(*fetched, m_now);
        setState(LoadState<Todo>::loaded(*fetched));
    } else {
        switch (todoWriteFailureKind(failure)) {
        case TodoWriteFailureKind::SessionLost:
            setState(LoadState<Todo>::failed(sessionLostText));
            break;
        case TodoWriteFailureKind::Gone:
            m_isMissingOnServer = true;
            setState(LoadState<Todo>::failed(m_hasPhone ? QStringLiteral("폰에서 이미 지운 할일이에요.")
                                                        : QStringLiteral("이미 지운 할일이에요.")));
            break;
        case TodoWriteFailureKind::Offline:
        case TodoWriteFailureKind::Other:
            setState(LoadState<Todo>::failed(QStringLiteral("이 할일을 불러오지 못했어요. 잠시 후 다시 시도해 주세요.")));
            break;
        }
    }
    co_await loadGoals();
}

QCoro::Task<void> TodoEditViewModel::loadGoals()
{
    if (!m_goalsRepository) co_return;
    QPointer<TodoEditViewModel> self(this);
    std::optional<QList<Goal>> goals;
    try {
        goals = co_await m_goalsRepository->listActiveGoals();
    } catch (...) {
        // Only the goal picker says it failed; the rest of the form works.
    }
    if (!self) co_return;
    m_goals = goals.value_or(QList<Goal>());
    m_goalsLoadFailed = !goals.has_value();
    Q_EMIT changed();
}

void TodoEditViewModel::handleWriteFailure(const std::exception_ptr& error, const QString& otherMessage)
{
    switch (todoWriteFailureKind(error)) {
    case TodoWriteFailureKind::SessionLost:
        m_errorMessage = sessionLostText;
        break;
    case TodoWriteFailureKind::Gone: {
        const std::optional<Todo> todo = loadedTodo();
        QPointer<TodoEditViewModel> self(this);
        if (todo && m_actions.onDeleted) m_actions.onDeleted(*todo, m_hasPhone ? QStringLiteral("폰에서 이미 지운 할일이에요")
                                                                 : QStringLiteral("이미 지운 할일이에요"));
        if (!self) return;
        break;
    }
    case TodoWriteFailureKind::Offline:
    case TodoWriteFailureKind::Other:
        m_errorMessage = otherMessage;
        break;
    }
}

QCoro::Task<void> TodoEditViewModel::saveTask()
{
    const std::optional<Todo> todo = loadedTodo();
    if (!todo || m_isSaving || m_isDeleting) co_return;
    if (todoTitleValidationMessage(m_draft.title)) co_return;
    const TodoUpdate update = m_draft.makeUpdate(*todo, !m_categories.isEmpty());
    if (update.isEmpty()) {
        if (m_actions.onSaved) m_actions.onSaved(*todo);
        co_return;
    }
    m_isSaving = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    QPointer<TodoEditViewModel> self(this);
    std::optional<Todo> saved;
    std::exception_ptr failure;
    try {
        saved = co_await m_repository.update(todo->id, update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (saved) {
        if (m_actions.onSaved) m_actions.onSaved(*saved);
    } else {
        handleWriteFailure(failure, QStringLiteral("저장하지 못했어요. 잠시 후 다시 시도해 주세요."));
    }
    if (!self) co_return;
    m_isSaving = false;
    Q_EMIT changed();
}

QCoro::Task<void> TodoEditViewModel::deleteTask()
{
    const std::optional<Todo> todo = loadedTodo();
    if (!todo || m_isSaving || m_isDeleting) co_return;
    m_isConfirmingDelete = false;
    m_isDeleting = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    QPointer<TodoEditViewModel> self(this);
    bool deleted = false;
    std::exception_ptr failure;
    try {
        co_await m_repository.deleteTodo(todo->id);
        deleted = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (deleted) {
        if (m_actions.onDeleted) m_actions.onDeleted(*todo, QStringLiteral("할일을 지웠어요"));
    } else {
        handleWriteFailure(failure, QStringLiteral("지우지 못했어요. 잠시 후 다시 시도해 주세요."));
    }
    if (!self) co_return;
    m_isDeleting = false;
    Q_EMIT changed();
}

} // namespace corvel
