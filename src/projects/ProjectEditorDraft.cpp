#include "projects/ProjectEditorDraft.h"

#include "core/UuidText.h"
#include "projects/ProjectsViewModel.h"
#include "ui/ColorText.h"

namespace corvel {

namespace {

const QStringList kRuleFields{QStringLiteral("app"), QStringLiteral("title"), QStringLiteral("url")};

QString ruleIdText(const QUuid& id)
{
    return canonicalUuidText(id);
}

} // namespace

int ProjectRuleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rules.size());
}

QVariant ProjectRuleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rules.size())
        return {};
    const MappingRule& rule = m_rules[index.row()];
    switch (role) {
    case RuleIdRole: return ruleIdText(rule.id);
    case FieldIndexRole: return int(kRuleFields.indexOf(rule.field));
    case PatternRole: return rule.pattern;
    }
    return {};
}

QHash<int, QByteArray> ProjectRuleListModel::roleNames() const
{
    return {{RuleIdRole, "ruleId"}, {FieldIndexRole, "fieldIndex"}, {PatternRole, "pattern"}};
}

void ProjectRuleListModel::setRules(QList<MappingRule> rules)
{
    // Only at construction, before any view holds the model.
    m_rules = std::move(rules);
}

void ProjectRuleListModel::append(MappingRule rule)
{
    beginInsertRows({}, int(m_rules.size()), int(m_rules.size()));
    m_rules.append(std::move(rule));
    endInsertRows();
}

void ProjectRuleListModel::removeId(const QUuid& id)
{
    for (qsizetype i = m_rules.size() - 1; i >= 0; --i) {
        if (m_rules[i].id == id) {
            beginRemoveRows({}, int(i), int(i));
            m_rules.removeAt(i);
            endRemoveRows();
        }
    }
}

void ProjectRuleListModel::setField(const QUuid& id, const QString& field)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].id == id && m_rules[i].field != field) {
            m_rules[i].field = field;
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {FieldIndexRole});
        }
    }
}

void ProjectRuleListModel::setPattern(const QUuid& id, const QString& pattern)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].id == id && m_rules[i].pattern != pattern) {
            m_rules[i].pattern = pattern;
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {PatternRole});
        }
    }
}

ProjectEditorDraft::ProjectEditorDraft(QString title, const std::optional<FocusProject>& project, QList<Goal> goals,
                                       SaveAction onSave, std::function<void()> onCancel, QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_isNew(!project)
    , m_goals(std::move(goals))
    , m_onSave(std::move(onSave))
    , m_onCancel(std::move(onCancel))
    , m_rules(this)
{
    if (project) {
        m_name = project->name;
        m_colorHex = project->colorHex;
        m_goalId = project->goalId;
        m_areaDescription = project->areaDescription.value_or(QString());
        m_rules.setRules(project->mappingRules);
    }
}

void ProjectEditorDraft::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void ProjectEditorDraft::setColorHex(const QString& hex)
{
    if (hex == m_colorHex)
        return;
    m_colorHex = hex;
    Q_EMIT changed();
}

void ProjectEditorDraft::setAreaDescription(const QString& text)
{
    if (text == m_areaDescription)
        return;
    m_areaDescription = text;
    Q_EMIT changed();
}

QStringList ProjectEditorDraft::goalChoices() const
{
    QStringList choices{QStringLiteral("없음")};
    for (const Goal& goal : m_goals)
        choices << goal.title;
    return choices;
}

int ProjectEditorDraft::goalIndex() const
{
    if (!m_goalId)
        return 0;
    for (qsizetype i = 0; i < m_goals.size(); ++i) {
        if (m_goals[i].id == *m_goalId)
            return int(i) + 1;
    }
    return -1;
}

void ProjectEditorDraft::setGoalIndex(int index)
{
    if (index < 0 || index > m_goals.size() || index == goalIndex())
        return;
    m_goalId = index == 0 ? std::nullopt : std::optional<QUuid>(m_goals[index - 1].id);
    Q_EMIT changed();
}

QStringList ProjectEditorDraft::palette() const
{
    return QStringList(projectPalette.cbegin(), projectPalette.cend());
}

void ProjectEditorDraft::save()
{
    m_nameError = ProjectsViewModel::validateName(m_name);
    Q_EMIT changed();
    if (m_nameError)
        return;
    if (m_onSave)
        m_onSave(m_name, m_colorHex, m_goalId, m_areaDescription, m_rules.rules());
}

void ProjectEditorDraft::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void ProjectEditorDraft::addRule()
{
    m_rules.append(MappingRule{QUuid::createUuid(), QStringLiteral("app"), QString()});
}

void ProjectEditorDraft::removeRule(const QString& ruleId)
{
    if (const std::optional<QUuid> id = parseUuidText(ruleId))
        m_rules.removeId(*id);
}

void ProjectEditorDraft::setRuleField(const QString& ruleId, int fieldIndex)
{
    const std::optional<QUuid> id = parseUuidText(ruleId);
    if (id && fieldIndex >= 0 && fieldIndex < kRuleFields.size())
        m_rules.setField(*id, kRuleFields[fieldIndex]);
}

void ProjectEditorDraft::setRulePattern(const QString& ruleId, const QString& pattern)
{
    if (const std::optional<QUuid> id = parseUuidText(ruleId))
        m_rules.setPattern(*id, pattern);
}

} // namespace corvel
