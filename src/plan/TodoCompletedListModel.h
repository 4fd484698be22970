#pragma once

#include "projects/data/KeyedRowsModel.h"
#include "todos/Todo.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

namespace corvel {

class PlanViewModel;

// The completed archive's rows: the plan's completed to-dos that match the search, newest change
// first, each with its Korean day (the list's section) and time. Follows the plan row by row.
class TodoCompletedListModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the plan page")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, CategoryRole, TimeRole, DayRole, IsBusyRole };

    struct Row {
        QUuid id;
        QString title;
        QString category; // empty: no chip
        QString time;     // "14:05" in Korean time
        QString day;      // "yyyy-MM-dd" in Korean time: the group
        bool isBusy = false;
        bool operator==(const Row&) const = default;
    };

    explicit TodoCompletedListModel(PlanViewModel& plan, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    int totalCount() const { return m_totalCount; }
    QList<Row> rows() const { return m_rows; }

    // "오늘", "어제" or "3월 5일 목요일" for a day of the rows, against the plan's now.
    Q_INVOKABLE QString dayLabel(const QString& day) const;
    // Unticks the to-do through the plan; returns at once.
    Q_INVOKABLE void untick(const QString& id);

    // The rows for a search, worked out from the plan as it stands.
    static QList<Row> makeRows(const QList<Todo>& completed, const QString& search, const QSet<QUuid>& inFlight,
                               const QDateTime& now);

Q_SIGNALS:
    void searchTextChanged();
    void totalCountChanged();

private:
    void rebuild();

    QPointer<PlanViewModel> m_plan;
    QString m_searchText;
    QList<Row> m_rows;
    int m_totalCount = 0;
};

} // namespace corvel
