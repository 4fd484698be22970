#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QColor>
#include <QQmlEngine>

namespace corvel {

// The goal rail's rows: one per goal in the board's order, then "이어진 목표 없음" (only when
// there are goals), each with its linked project count and tracked time.
class GoalRailModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the board presenter")

public:
    struct Row {
        QString goalId; // empty for the unlinking row
        QString title;
        QColor color;
        QString countText;
        QString durationText; // empty below a minute
        QString accessibleText;
        bool operator==(const Row&) const = default;
    };

    enum Role { GoalIdRole = Qt::UserRole + 1, TitleRole, DotColorRole, CountTextRole, DurationTextRole, AccessibleTextRole };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void update(const QList<Row>& rows);

private:
    QList<Row> m_rows;
};

} // namespace corvel
