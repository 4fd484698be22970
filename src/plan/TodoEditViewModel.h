#pragma once

#include "goals/data/Goal.h"
#include "todos/Todo.h"
#include "todos/TodoDraft.h"
#include "core/LoadState.h"
#include "ui/LoadStatus.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace corvel {

class GoalsRepository;
class TodoListRepository;

// The edit form's model for one to-do known by its id: it fetches the server's copy, edits a
// draft of it, loads the active goals, saves only what changed and deletes. It never changes a
// list or closes anything: the plan hands in what happens after a save, a delete and on close.
class TodoEditViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the plan model for each edited to-do")
    Q_PROPERTY(corvel::LoadStatus* status READ status CONSTANT)
    Q_PROPERTY(bool isMissingOnServer READ isMissingOnServer NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY changed)
    Q_PROPERTY(bool hasDueDate READ hasDueDate WRITE setHasDueDate NOTIFY changed)
    Q_PROPERTY(bool specifiesTime READ specifiesTime WRITE setSpecifiesTime NOTIFY changed)
    Q_PROPERTY(QVariantMap due READ due NOTIFY changed)
    Q_PROPERTY(QVariantMap today READ today CONSTANT)
    Q_PROPERTY(int urgencyIndex READ urgencyIndex WRITE setUrgencyIndex NOTIFY changed)
    Q_PROPERTY(QStringList urgencyLabels READ urgencyLabels CONSTANT)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QStringList categoryItems READ categoryItems CONSTANT)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY changed)
    Q_PROPERTY(bool hasGoalsRepository READ hasGoalsRepository CONSTANT)
    Q_PROPERTY(QStringList goalItems READ goalItems NOTIFY changed)
    Q_PROPERTY(int goalIndex READ goalIndex WRITE setGoalIndex NOTIFY changed)
    Q_PROPERTY(bool goalsLoadFailed READ goalsLoadFailed NOTIFY changed)
    Q_PROPERTY(QString titleMessage READ titleMessage NOTIFY changed)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool isConfirmingDelete READ isConfirmingDelete WRITE setConfirmingDelete NOTIFY changed)
    Q_PROPERTY(bool isConfirmingDiscard READ isConfirmingDiscard WRITE setConfirmingDiscard NOTIFY changed)
    Q_PROPERTY(bool hasPhoneReminder READ hasPhoneReminder NOTIFY changed)
    // A phone shares the backend: a delete reaches it too.
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY changed)
    Q_PROPERTY(QString reminderText READ reminderTextValue NOTIFY changed)

public:
    struct Actions {
        std::function<void(const Todo&)> onSaved;
        std::function<void(const Todo&, const QString&)> onDeleted;
        std::function<void()> onClose;
        std::function<void()> onRefreshList;
    };

    TodoEditViewModel(QUuid todoId, TodoListRepository& repository, QStringList categories,
                      GoalsRepository* goalsRepository, QDateTime now, Actions actions, QObject* parent = nullptr);
    ~TodoEditViewModel() override;

    QUuid todoId() const { return m_todoId; }
    const LoadState<Todo>& state() const { return m_state; }
    LoadStatus* status() const { return m_status; }
    std::optional<Todo> loadedTodo() const;
    const TodoDraft& draft() const { return m_draft; }
    void setDraft(TodoDraft draft);
    QList<Goal> goals() const { return m_goals; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> reminderText() const;

    bool isMissingOnServer() const { return m_isMissingOnServer; }
    QString title() const { return m_draft.title; }
    void setTitle(const QString& title);
    QString memo() const { return m_draft.memo; }
    void setMemo(const QString& memo);
    bool hasDueDate() const { return m_draft.hasDueDate; }
    void setHasDueDate(bool on);
    bool specifiesTime() const { return m_draft.specifiesTime; }
    void setSpecifiesTime(bool on);
    QVariantMap due() const;
    QVariantMap today() const;
    Q_INVOKABLE void setDueDay(int year, int month, int day);
    Q_INVOKABLE void setDueTime(int hour, int minute);
    int urgencyIndex() const;
    void setUrgencyIndex(int index);
    QStringList urgencyLabels() const;
    QStringList categories() const { return m_categories; }
    QStringList categoryItems() const;
    int categoryIndex() const;
    void setCategoryIndex(int index);
    bool hasGoalsRepository() const { return m_goalsRepository != nullptr; }
    // "없음", then each goal's title ("(제목 없음)" when empty).
    QStringList goalItems() const;
    // -1 while the draft's goal is not among the goals (it is kept until a pick).
    int goalIndex() const;
    void setGoalIndex(int index);
    bool goalsLoadFailed() const { return m_goalsLoadFailed; }

    QString titleMessage() const;
    bool isDirty() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    bool isDeleting() const { return m_isDeleting; }
    bool isConfirmingDelete() const { return m_isConfirmingDelete; }
    void setConfirmingDelete(bool on);
    bool isConfirmingDiscard() const { return m_isConfirmingDiscard; }
    void setConfirmingDiscard(bool on);
    bool hasPhoneReminder() const;
    // False where no phone shares the backend: a stored reminder then neither shows nor holds
    // the due date.
    void setHasPhone(bool hasPhone);
    bool hasPhone() const { return m_hasPhone; }

    Q_INVOKABLE void requestClose();
    Q_INVOKABLE void requestDelete();
    // The discard question's "버릴게요" and the failure view's buttons.
    Q_INVOKABLE void discard();
    Q_INVOKABLE void close();
    Q_INVOKABLE void refreshList();
    // Start the task and return at once.
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void deleteTodo();
    QCoro::Task<void> loadTask();
    QCoro::Task<void> loadGoals();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> deleteTask();

    // The focus switch's line: `order` is the 1-based place in the focus list, 0 when unknown.
    Q_INVOKABLE static QString focusStatusText(bool isOn, int order);

    static inline const QString sessionLostText = QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");

Q_SIGNALS:
    void changed();

private:
    void edit(const std::function<void(TodoDraft&)>& change);
    void setState(LoadState<Todo> state);
    // A failed save or delete: the message, or the hand-over of a to-do found gone.
    void handleWriteFailure(const std::exception_ptr& error, const QString& otherMessage);
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QString reminderTextValue() const { return reminderText().value_or(QString()); }

    LoadState<Todo> m_state;
    LoadStatus* m_status;
    TodoDraft m_draft;
    bool m_isMissingOnServer = false;
    bool m_isSaving = false;
    bool m_isDeleting = false;
    std::optional<QString> m_errorMessage;
    bool m_isConfirmingDelete = false;
    bool m_hasPhone = true;
    bool m_isConfirmingDiscard = false;
    QList<Goal> m_goals;
    bool m_goalsLoadFailed = false;
    QUuid m_todoId;
    TodoListRepository& m_repository;
    QStringList m_categories;
    GoalsRepository* m_goalsRepository;
    QDateTime m_now;
    Actions m_actions;
};

} // namespace corvel
