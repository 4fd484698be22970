#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>

namespace corvel {

// One section's (or board column's) to-do rows: each row carries the TodoRowView properties of
// its to-do as roles, and is updated by id so a delegate keeps its hover and drag.
class PlanRowsModel : public KeyedRowsModel {
    Q_OBJECT

public:
    struct Row {
        QString key; // the to-do's UUID text; in the one-list form also "section:" + a column id
        QVariantMap properties; // TodoRowPresenter::viewProperties plus the row's place (or a tidy-up row's title)
        bool operator==(const Row&) const = default;
    };

    explicit PlanRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<Row>& rows);
    QList<Row> rows() const { return m_rows; }

protected:
    PlanRowsModel(QList<QByteArray> roles, QObject* parent);

private:
    QList<Row> m_rows;
    QList<QByteArray> m_roles;
};

// The list form as one list, so the view makes only the rows on screen: each shown section's title
// row, then its to-do rows; the completed column as one row of its own. A to-do's key is its id
// in every section, so a to-do that changes section moves and its row keeps its state. Rows also
// carry rowKind ("section", "todo" or "completed") and their section's values.
class PlanListModel : public PlanRowsModel {
    Q_OBJECT

public:
    explicit PlanListModel(QObject* parent = nullptr);
};

// The sections of the list form, one per board column in the plan's order.
class PlanColumnsModel : public KeyedRowsModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, TitleRole, KindRole, CountRole, RowsRole, CategoryRole, CanMoveLeftRole,
        CanMoveRightRole
    };

    struct Column {
        QString id;
        QString title;
        QString kind; // "focus", "category" or "completed"
        int count = 0;
        QString category; // a named category column's name; empty for every other column
        bool canMoveLeft = false;
        bool canMoveRight = false;
        bool operator==(const Column&) const = default;
    };

    explicit PlanColumnsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The columns and each column's rows; a column's rows model lives as long as its id is shown.
    void setColumns(const QList<Column>& columns, const QHash<QString, QList<PlanRowsModel::Row>>& rows);
    PlanRowsModel* rowsOf(const QString& columnId) const { return m_rowsModels.value(columnId); }
    QList<Column> columns() const { return m_columns; }
    int count() const { return int(m_columns.size()); }
    // The column's row, or -1.
    Q_INVOKABLE int indexOf(const QString& columnId) const;
    // The columns' titles, in order.
    Q_INVOKABLE QStringList titles() const;

Q_SIGNALS:
    void countChanged();

private:
    QList<Column> m_columns;
    QHash<QString, PlanRowsModel*> m_rowsModels;
};

// The board's hidden category columns with their open to-dos, in the plan's order.
class PlanHiddenColumnsModel : public KeyedRowsModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, CountRole };

    struct Entry {
        QString name;
        int count = 0;
        bool operator==(const Entry&) const = default;
    };

    explicit PlanHiddenColumnsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<Entry>& entries);
    QList<Entry> entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

Q_SIGNALS:
    void countChanged();

private:
    QList<Entry> m_entries;
};

} // namespace corvel
