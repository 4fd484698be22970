#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvel {

// What the goal create sheet edits: the typed values, the save under way and the message of a
// failed save. It cleans the input and hands it to the save action; it never closes itself.
class GoalCreateDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the goals page")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString targetText READ targetText WRITE setTargetText NOTIFY changed)
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY changed)
    // Empty for no project.
    Q_PROPERTY(QString selectedProjectId READ selectedProjectIdText WRITE setSelectedProjectIdText NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // The sheet edits a stored goal: its title and button say so, and no project is picked.
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    // A phone shares the backend, where the yearly review is written.
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY changed)

public:
    // Creates the goal: none on success, else the message to show.
    using SaveAction = std::function<QCoro::Task<std::optional<QString>>(
        QString title, std::optional<qint64> targetValue, std::optional<QString> unit, std::optional<QUuid> projectId)>;

    explicit GoalCreateDraft(SaveAction onSave, QObject* parent = nullptr);

    QString title() const { return m_title; }
    QString targetText() const { return m_targetText; }
    QString unit() const { return m_unit; }
    std::optional<QUuid> selectedProjectId() const { return m_projectId; }
    bool isSaving() const { return m_isSaving; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool canSave() const;
    bool isEditing() const { return m_isEditing; }
    bool hasPhone() const { return m_hasPhone; }
    void setHasPhone(bool hasPhone);
    // Starts from a stored goal's values: its title, its target in digits and its unit.
    void startEditing(const QString& title, std::optional<double> targetValue, const std::optional<QString>& unit);

    void setTitle(const QString& title);
    void setTargetText(const QString& text);
    void setUnit(const QString& unit);
    void setSelectedProjectId(std::optional<QUuid> id);

    // Hands the cleaned input to the save action; nothing without a title or while saving.
    QCoro::Task<void> save();
    Q_INVOKABLE void startSave();

    // An optional sign, then ASCII digits only, the whole text, within 64 bits.
    static std::optional<qint64> targetValue(const QString& text);
    // Spaces and tabs removed at both ends; line breaks stay.
    static QString trimmedBlanks(const QString& text);

Q_SIGNALS:
    void changed();

private:
    QString selectedProjectIdText() const;
    void setSelectedProjectIdText(const QString& text);
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    SaveAction m_onSave;
    QString m_title;
    QString m_targetText;
    QString m_unit;
    std::optional<QUuid> m_projectId;
    bool m_isSaving = false;
    bool m_isEditing = false;
    bool m_hasPhone = true;
    std::optional<QString> m_errorMessage;
};

} // namespace corvel
