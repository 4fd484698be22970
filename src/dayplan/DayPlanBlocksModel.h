#pragma once

#include "dayplan/data/DayPlanRepository.h"
#include "projects/data/KeyedRowsModel.h"

#include <QQmlEngine>

namespace corvel {

// Today's planned blocks as the page holds them, in start order, with the title and done look
// the page decides. Followed row by row by block id, so a dragged block or an open editor
// survives reloads and ticks.
class DayPlanBlocksModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the day-plan page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        BlockIdRole = Qt::UserRole + 1, // canonical upper-case text
        StartMinuteRole,
        EndMinuteRole,
        TodoIdRole, // canonical text, empty without a to-do
        TitleRole,  // the shown title
        IsDoneRole,
    };
    Q_ENUM(Role)

    struct Row {
        DayPlanBlock block;
        QString title;
        bool isDone = false;
        bool operator==(const Row&) const = default;
    };

    explicit DayPlanBlocksModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

} // namespace corvel
