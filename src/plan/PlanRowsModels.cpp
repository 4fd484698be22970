#include "plan/PlanRowsModels.h"

namespace corvel {

namespace {

// Every property a row view takes from its model, in role order.
const QList<QByteArray> rowRoleNames{
    "todoId",          "displayTitle",    "metaParts",   "accessibilityLabel", "isCompleted",
    "isActive",        "urgency",         "nowText",     "dueLocked",          "isBusy",
    "hasFailedWrite",  "isWaiting", "showsReminderHint", "isSelecting", "isSelected",       "isEditing",
    "isPendingCompletion", "hasFlameAction", "showsFlameButton", "canMoveUp",  "canMoveDown",
    "position",        "isFocusRow",      "leadingPadding", "trailingPadding", "title",
};

// What a row of the one-list form adds: which kind of row it is and its section's values.
const QList<QByteArray> listRoleNames{
    "rowKind", "columnId", "sectionKind", "sectionTitle", "sectionCount", "isLastInSection",
};

} // namespace

PlanRowsModel::PlanRowsModel(QObject* parent)
    : PlanRowsModel(rowRoleNames, parent)
{
}

PlanRowsModel::PlanRowsModel(QList<QByteArray> roles, QObject* parent)
    : KeyedRowsModel(parent)
    , m_roles(std::move(roles))
{
}

int PlanRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PlanRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const int at = role - Qt::UserRole - 1;
    if (at < 0 || at >= m_roles.size()) return {};
    return m_rows[index.row()].properties.value(QString::fromLatin1(m_roles[at]));
}

QHash<int, QByteArray> PlanRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i) names.insert(Qt::UserRole + 1 + int(i), m_roles[i]);
    return names;
}

void PlanRowsModel::setRows(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& r) { return r.key; });
}

PlanListModel::PlanListModel(QObject* parent)
    : PlanRowsModel(rowRoleNames + listRoleNames, parent)
{
}

PlanColumnsModel::PlanColumnsModel(QObject* parent)
    : KeyedRowsModel(parent)
{
}

int PlanColumnsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PlanColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_columns.size()) return {};
    const Column& c = m_columns[index.row()];
    switch (role) {
    case IdRole: return c.id;
    case TitleRole: return c.title;
    case KindRole: return c.kind;
    case CountRole: return c.count;
    case RowsRole: return QVariant::fromValue<QObject*>(m_rowsModels.value(c.id));
    case CategoryRole: return c.category;
    case CanMoveLeftRole: return c.canMoveLeft;
    case CanMoveRightRole: return c.canMoveRight;
    default: return {};
    }
}

int PlanColumnsModel::indexOf(const QString& columnId) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].id == columnId) return int(i);
    return -1;
}

QStringList PlanColumnsModel::titles() const
{
    QStringList out;
    out.reserve(m_columns.size());
    for (const Column& c : m_columns) out << c.title;
    return out;
}

QHash<int, QByteArray> PlanColumnsModel::roleNames() const
{
    return {{IdRole, "columnId"},          {TitleRole, "title"},
            {KindRole, "kind"},              {CountRole, "count"},
            {RowsRole, "rows"},              {CategoryRole, "category"},
            {CanMoveLeftRole, "canMoveLeft"}, {CanMoveRightRole, "canMoveRight"}};
}

void PlanColumnsModel::setColumns(const QList<Column>& columns, const QHash<QString, QList<PlanRowsModel::Row>>& rows)
{
    // Rows first, so a column that appears already holds its rows.
    for (const Column& c : columns) {
        PlanRowsModel*& model = m_rowsModels[c.id];
        if (!model) model = new PlanRowsModel(this);
        model->setRows(rows.value(c.id));
    }
    const qsizetype before = m_columns.size();
    syncRows(m_columns, columns, [](const Column& c) { return c.id; });
    if (m_columns.size() != before) Q_EMIT countChanged();
    for (auto it = m_rowsModels.begin(); it != m_rowsModels.end();) {
        const bool shown = std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.id == it.key(); });
        if (shown) {
            ++it;
        } else {
            it.value()->deleteLater();
            it = m_rowsModels.erase(it);
        }
    }
}

PlanHiddenColumnsModel::PlanHiddenColumnsModel(QObject* parent)
    : KeyedRowsModel(parent)
{
}

int PlanHiddenColumnsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PlanHiddenColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) return {};
    const Entry& e = m_entries[index.row()];
    switch (role) {
    case NameRole: return e.name;
    case CountRole: return e.count;
    default: return {};
    }
}

QHash<int, QByteArray> PlanHiddenColumnsModel::roleNames() const
{
    return {{NameRole, "name"}, {CountRole, "count"}};
}

void PlanHiddenColumnsModel::setEntries(const QList<Entry>& entries)
{
    const int before = int(m_entries.size());
    syncRows(m_entries, entries, [](const Entry& e) { return e.name; });
    if (before != m_entries.size()) Q_EMIT countChanged();
}

} // namespace corvel
