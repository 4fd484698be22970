#include "plan/TodoAddViewModel.h"

#include "backend/DateHelpers.h"
#include "core/Task.h"
#include "plan/TodoFormFields.h"
#include "todos/TodoErrorSignals.h"
#include "todos/TodoListRepository.h"
#include "ui/UiKit.h"

#include <QPointer>

namespace corvel {

const DatePatternFormatter& reminderRingFormatter()
{
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("ko_KR"), QStringLiteral("M월 d일 a h:mm"));
    return formatter;
}

TodoAddViewModel::TodoAddViewModel(NewTodoDraft draft, TodoListRepository& repository, QStringList categories,
                                   QDateTime now, Actions actions, QObject* parent)
    : QObject(parent)
    , m_draft(std::move(draft))
    , m_repository(repository)
    , m_categories(std::move(categories))
    , m_now(std::move(now))
    , m_actions(std::move(actions))
{
    m_empty = m_draft;
    m_empty.title.clear();
}

void TodoAddViewModel::setDraft(NewTodoDraft draft)
{
    if (m_draft == draft) return;
    m_draft = std::move(draft);
    Q_EMIT changed();
}

void TodoAddViewModel::edit(const std::function<void(NewTodoDraft&)>& change)
{
    NewTodoDraft next = m_draft;
    change(next);
    setDraft(std::move(next));
}

void TodoAddViewModel::setTitle(const QString& title)
{
    edit([&](NewTodoDraft& d) { d.title = title; });
}

void TodoAddViewModel::setMemo(const QString& memo)
{
    edit([&](NewTodoDraft& d) { d.memo = memo; });
}

int TodoAddViewModel::statusIndex() const
{
    return m_draft.status == TodoTriageStatus::Someday ? 1 : 0;
}

void TodoAddViewModel::setStatusIndex(int index)
{
    // The form offers only these two; released is never chosen here.
    edit([&](NewTodoDraft& d) { d.status = index == 1 ? TodoTriageStatus::Someday : TodoTriageStatus::Active; });
}

void TodoAddViewModel::setIsFocus(bool on)
{
    edit([&](NewTodoDraft& d) { d.isFocus = on; });
}

void TodoAddViewModel::setHasDueDate(bool on)
{
    edit([&](NewTodoDraft& d) { d.hasDueDate = on; });
}

void TodoAddViewModel::setSpecifiesTime(bool on)
{
    edit([&](NewTodoDraft& d) { d.specifiesTime = on; });
}

QVariantMap TodoAddViewModel::due() const
{
    return UiKit::instance().kstParts(m_draft.dueDate);
}

QVariantMap TodoAddViewModel::today() const
{
    return UiKit::instance().kstParts(m_now);
}

void TodoAddViewModel::setDueDay(int year, int month, int day)
{
    edit([&](NewTodoDraft& d) { d.dueDate = TodoFormFields::withKoreanDay(d.dueDate, year, month, day); });
}

void TodoAddViewModel::setDueTime(int hour, int minute)
{
    edit([&](NewTodoDraft& d) { d.dueDate = TodoFormFields::withKoreanTime(d.dueDate, hour, minute); });
}

void TodoAddViewModel::setHasPhone(bool hasPhone)
{
    if (hasPhone == m_hasPhone) return;
    m_hasPhone = hasPhone;
    if (!hasPhone) {
        m_draft.reminder.reset();
        m_empty.reminder.reset();
    }
    Q_EMIT changed();
}

void TodoAddViewModel::setHasReminder(bool on)
{
    if (on && !m_hasPhone) return;
    edit([&](NewTodoDraft& d) {
        d.reminder = on ? std::optional(TodoReminderChoice::ThirtyMinutes) : std::nullopt;
    });
}

int TodoAddViewModel::reminderIndex() const
{
    if (!m_draft.reminder) return -1;
    return int(std::find(allTodoReminderChoices.begin(), allTodoReminderChoices.end(), *m_draft.reminder)
               - allTodoReminderChoices.begin());
}

void TodoAddViewModel::setReminderIndex(int index)
{
    if (index < 0 || index >= int(allTodoReminderChoices.size()) || !m_hasPhone) return;
    edit([&](NewTodoDraft& d) { d.reminder = allTodoReminderChoices[size_t(index)]; });
}

QStringList TodoAddViewModel::reminderLabels() const
{
    QStringList labels;
    for (TodoReminderChoice choice : allTodoReminderChoices) labels << reminderChoiceLabel(choice);
    return labels;
}

int TodoAddViewModel::urgencyIndex() const
{
    return TodoFormFields::urgencyIndex(m_draft.urgency);
}

void TodoAddViewModel::setUrgencyIndex(int index)
{
    edit([&](NewTodoDraft& d) { d.urgency = TodoFormFields::urgencyAt(index); });
}

QStringList TodoAddViewModel::urgencyLabels() const
{
    return TodoFormFields::urgencyLabels;
}

QStringList TodoAddViewModel::categoryItems() const
{
    return TodoFormFields::menuItems(m_categories);
}

int TodoAddViewModel::categoryIndex() const
{
    return TodoFormFields::menuIndex(m_categories, m_draft.category);
}

void TodoAddViewModel::setCategoryIndex(int index)
{
    if (index < 0 || index > m_categories.size()) return;
    edit([&](NewTodoDraft& d) {
        d.category = index == 0 ? std::nullopt : std::optional(m_categories[index - 1]);
    });
}

QString TodoAddViewModel::titleMessage() const
{
    if (m_draft.title.isEmpty()) return {};
    return todoTitleValidationMessage(m_draft.title).value_or(QString());
}

QString TodoAddViewModel::ringLine() const
{
    const std::optional<QDateTime> fire = m_draft.reminderFireDate();
    if (!fire) return {};
    if (*fire <= m_now) return pastRingText;
    return reminderRingFormatter().format(*fire) + QStringLiteral("에 울려요 · 알림은 폰으로 가요.");
}

bool TodoAddViewModel::ringLineIsWarning() const
{
    const std::optional<QDateTime> fire = m_draft.reminderFireDate();
    return fire && *fire <= m_now;
}

bool TodoAddViewModel::isDirty() const
{
    return !(m_draft == m_empty);
}

bool TodoAddViewModel::canSave() const
{
    return !todoTitleValidationMessage(m_draft.title) && !m_isSaving;
}

void TodoAddViewModel::setConfirmingDiscard(bool on)
{
    if (m_isConfirmingDiscard == on) return;
    m_isConfirmingDiscard = on;
    Q_EMIT changed();
}

void TodoAddViewModel::requestClose()
{
    if (m_isSaving) return;
    if (isDirty()) {
        setConfirmingDiscard(true);
        return;
    }
    if (m_actions.onClose) m_actions.onClose();
}

void TodoAddViewModel::discard()
{
    setConfirmingDiscard(false);
    if (m_actions.onClose) m_actions.onClose();
}

void TodoAddViewModel::keepEditing()
{
    setConfirmingDiscard(false);
}

void TodoAddViewModel::save()
{
    spawn(saveTask());
}

QCoro::Task<void> TodoAddViewModel::saveTask()
{
    if (m_isSaving) co_return;
    if (todoTitleValidationMessage(m_draft.title)) co_return;
    m_isSaving = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    QPointer<TodoAddViewModel> self(this);
    const NewTodoDraft draft = m_draft;
    const bool includeCategory = !m_categories.isEmpty();
    std::exception_ptr failure;
    std::optional<Todo> created;
    try {
        created = co_await m_repository.create(draft, includeCategory);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (created) {
        if (m_actions.onCreated) m_actions.onCreated(*created);
        if (!self) co_return;
    } else {
        switch (todoWriteFailureKind(failure)) {
        case TodoWriteFailureKind::SessionLost:
            m_errorMessage = QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
            break;
        case TodoWriteFailureKind::Offline:
            m_errorMessage = m_hasPhone ? QStringLiteral("인터넷이 끊겨서 지금은 추가할 수 없어요.")
                                        : QStringLiteral("서버가 응답하지 않아서 지금은 추가할 수 없어요.");
            break;
        case TodoWriteFailureKind::Gone:
        case TodoWriteFailureKind::Other:
            m_errorMessage = QStringLiteral("추가하지 못했어요. 잠시 후 다시 시도해 주세요.");
            break;
        }
    }
    m_isSaving = false;
    Q_EMIT changed();
}

} // namespace corvel
