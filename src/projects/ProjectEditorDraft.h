#pragma once

#include "projects/data/FocusProject.h"
#include "projects/ProjectBoardViewModel.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvel {

// The rules being edited, one row each, changed row by row.
class ProjectRuleListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the project editor")

public:
    enum Role { RuleIdRole = Qt::UserRole + 1, FieldIndexRole, PatternRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MappingRule>& rules() const { return m_rules; }
    void setRules(QList<MappingRule> rules);
    void append(MappingRule rule);
    void removeId(const QUuid& id);
    void setField(const QUuid& id, const QString& field);
    void setPattern(const QUuid& id, const QString& pattern);

private:
    QList<MappingRule> m_rules;
};

// The state of the project editor sheet: what the user typed, handed back untrimmed; only the
// name is checked, and only when "추가" (a new project) or "저장" is pressed.
class ProjectEditorDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the projects page")
    Q_PROPERTY(QString title READ title CONSTANT)
    // A new project, not one stored already: the sheet's button says "추가", else "저장".
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY changed)
    Q_PROPERTY(QString areaDescription READ areaDescription WRITE setAreaDescription NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    // The goal picker: "없음" then the goals; -1 when the goal is none of them.
    Q_PROPERTY(QStringList goalChoices READ goalChoices CONSTANT)
    Q_PROPERTY(int goalIndex READ goalIndex WRITE setGoalIndex NOTIFY changed)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(ProjectRuleListModel* rules READ rules CONSTANT)

public:
    using Goal = ProjectBoardViewModel::Goal;
    using SaveAction = std::function<void(QString name, QString colorHex, std::optional<QUuid> goalId,
                                          QString areaDescription, QList<MappingRule> rules)>;

    ProjectEditorDraft(QString title, const std::optional<FocusProject>& project, QList<Goal> goals,
                       SaveAction onSave, std::function<void()> onCancel, QObject* parent = nullptr);

    QString title() const { return m_title; }
    bool isNew() const { return m_isNew; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString& hex);
    QString areaDescription() const { return m_areaDescription; }
    void setAreaDescription(const QString& text);
    QString nameError() const { return m_nameError.value_or(QString()); }
    const std::optional<QUuid>& goalId() const { return m_goalId; }
    QStringList goalChoices() const;
    int goalIndex() const;
    void setGoalIndex(int index);
    QStringList palette() const;
    ProjectRuleListModel* rules() { return &m_rules; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void addRule();
    Q_INVOKABLE void removeRule(const QString& ruleId);
    // Field index 0 "app", 1 "title", 2 "url".
    Q_INVOKABLE void setRuleField(const QString& ruleId, int fieldIndex);
    Q_INVOKABLE void setRulePattern(const QString& ruleId, const QString& pattern);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    bool m_isNew;
    QList<Goal> m_goals;
    SaveAction m_onSave;
    std::function<void()> m_onCancel;
    QString m_name;
    QString m_colorHex = QStringLiteral("#4F7CFF");
    std::optional<QUuid> m_goalId;
    QString m_areaDescription;
    std::optional<QString> m_nameError;
    ProjectRuleListModel m_rules;
};

} // namespace corvel
