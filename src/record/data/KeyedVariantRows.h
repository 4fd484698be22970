#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QByteArrayList>
#include <QList>
#include <QQmlEngine>
#include <QVariantMap>

namespace corvel {

// A list for QML whose rows are named values with a "key" each: set() follows a new list row
// by row (insert, remove, move, change), so delegates of unchanged rows stay as they are. The
// role names are fixed at construction; "key" is always one of them.
class KeyedVariantRows : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit KeyedVariantRows(QByteArrayList roles, QObject* parent = nullptr);

    void set(const QList<QVariantMap>& rows);
    const QList<QVariantMap>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<QVariantMap> m_rows;
};

} // namespace corvel
