#include "record/data/KeyedVariantRows.h"

namespace corvel {

KeyedVariantRows::KeyedVariantRows(QByteArrayList roles, QObject* parent)
    : KeyedRowsModel(parent)
    , m_roles(std::move(roles))
{
    if (!m_roles.contains("key")) m_roles.prepend("key");
}

void KeyedVariantRows::set(const QList<QVariantMap>& rows)
{
    const int before = count();
    syncRows(m_rows, rows, [](const QVariantMap& row) { return row.value(QStringLiteral("key")).toString(); });
    if (count() != before) Q_EMIT countChanged();
}

int KeyedVariantRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant KeyedVariantRows::data(const QModelIndex& index, int role) const
{
    const int column = role - (Qt::UserRole + 1);
    if (!index.isValid() || index.row() >= count() || column < 0 || column >= m_roles.size()) return {};
    return m_rows[index.row()].value(QString::fromLatin1(m_roles[column]));
}

QHash<int, QByteArray> KeyedVariantRows::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles[i]);
    return names;
}

} // namespace corvel
