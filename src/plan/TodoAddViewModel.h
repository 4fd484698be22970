#pragma once

#include "todos/NewTodoDraft.h"
#include "todos/Todo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace corvel {

class DatePatternFormatter;
class TodoListRepository;

// The ring line's time: "3월 5일 오후 2:30" in Korean time.
const DatePatternFormatter& reminderRingFormatter();

// The add sheet's model: the draft, whether it may be saved or closed, the one create and its
// Korean failure texts. It never closes the sheet or changes a list: the plan hands in what
// happens after a create and on close. One model per showing of the sheet.
class TodoAddViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the plan model for each showing of the add sheet")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY changed)
    // 0 "할일" (active), 1 "언젠가" (someday).
    Q_PROPERTY(int statusIndex READ statusIndex WRITE setStatusIndex NOTIFY changed)
    Q_PROPERTY(bool isFocus READ isFocus WRITE setIsFocus NOTIFY changed)
    Q_PROPERTY(bool hasDueDate READ hasDueDate WRITE setHasDueDate NOTIFY changed)
    Q_PROPERTY(bool specifiesTime READ specifiesTime WRITE setSpecifiesTime NOTIFY changed)
    // The draft's due day and time in Korean time: { year, month (1–12), day, hour, minute }.
    Q_PROPERTY(QVariantMap due READ due NOTIFY changed)
    Q_PROPERTY(QVariantMap today READ today CONSTANT)
    Q_PROPERTY(bool hasReminder READ hasReminder WRITE setHasReminder NOTIFY changed)
    // A phone shares the backend, so a reminder can ring there.
    Q_PROPERTY(bool offersReminder READ offersReminder NOTIFY changed)
    // A blank category is filled in after the add by the hosted backend's AI; the backend on
    // this computer has none.
    Q_PROPERTY(bool fillsCategoryLater READ offersReminder NOTIFY changed)
    Q_PROPERTY(int reminderIndex READ reminderIndex WRITE setReminderIndex NOTIFY changed)
    Q_PROPERTY(QStringList reminderLabels READ reminderLabels CONSTANT)
    Q_PROPERTY(int urgencyIndex READ urgencyIndex WRITE setUrgencyIndex NOTIFY changed)
    Q_PROPERTY(QStringList urgencyLabels READ urgencyLabels CONSTANT)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QStringList categoryItems READ categoryItems CONSTANT)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY changed)
    // The title rule's message, shown only once something is typed.
    Q_PROPERTY(QString titleMessage READ titleMessage NOTIFY changed)
    Q_PROPERTY(QString ringLine READ ringLine NOTIFY changed)
    Q_PROPERTY(bool ringLineIsWarning READ ringLineIsWarning NOTIFY changed)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool isConfirmingDiscard READ isConfirmingDiscard WRITE setConfirmingDiscard NOTIFY changed)

public:
    struct Actions {
        std::function<void(const Todo&)> onCreated;
        std::function<void()> onClose;
    };

    TodoAddViewModel(NewTodoDraft draft, TodoListRepository& repository, QStringList categories,
                     QDateTime now, Actions actions, QObject* parent = nullptr);

    const NewTodoDraft& draft() const { return m_draft; }
    void setDraft(NewTodoDraft draft);
    QDateTime now() const { return m_now; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

    QString title() const { return m_draft.title; }
    void setTitle(const QString& title);
    QString memo() const { return m_draft.memo; }
    void setMemo(const QString& memo);
    int statusIndex() const;
    void setStatusIndex(int index);
    bool isFocus() const { return m_draft.isFocus; }
    void setIsFocus(bool on);
    bool hasDueDate() const { return m_draft.hasDueDate; }
    void setHasDueDate(bool on);
    bool specifiesTime() const { return m_draft.specifiesTime; }
    void setSpecifiesTime(bool on);
    QVariantMap due() const;
    QVariantMap today() const;
    bool hasReminder() const { return m_draft.reminder.has_value(); }
    // On: "30분 전"; off: none.
    void setHasReminder(bool on);
    bool offersReminder() const { return m_hasPhone; }
    // Without a phone no reminder is offered, and none is stored.
    void setHasPhone(bool hasPhone);
    int reminderIndex() const;
    void setReminderIndex(int index);
    QStringList reminderLabels() const;
    int urgencyIndex() const;
    void setUrgencyIndex(int index);
    QStringList urgencyLabels() const;
    QStringList categories() const { return m_categories; }
    QStringList categoryItems() const;
    int categoryIndex() const;
    void setCategoryIndex(int index);

    // The pickers' writes, in Korean-time numbers.
    Q_INVOKABLE void setDueDay(int year, int month, int day);
    Q_INVOKABLE void setDueTime(int hour, int minute);

    QString titleMessage() const;
    QString ringLine() const;
    bool ringLineIsWarning() const;
    bool isDirty() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    bool isConfirmingDiscard() const { return m_isConfirmingDiscard; }
    void setConfirmingDiscard(bool on);

    Q_INVOKABLE void requestClose();
    // The discard question's answers.
    Q_INVOKABLE void discard();
    Q_INVOKABLE void keepEditing();
    // Starts the create and returns at once.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

    static inline const QString pastRingText = QStringLiteral("이 시각은 이미 지나서 알림이 오지 않아요.");

Q_SIGNALS:
    void changed();

private:
    void edit(const std::function<void(NewTodoDraft&)>& change);
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    NewTodoDraft m_draft;
    NewTodoDraft m_empty;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    bool m_isConfirmingDiscard = false;
    bool m_hasPhone = true;
    TodoListRepository& m_repository;
    QStringList m_categories;
    QDateTime m_now;
    Actions m_actions;
};

} // namespace corvel
