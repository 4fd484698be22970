#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QQmlEngine>

namespace corvel {

// One layer of the day timeline (free slots, events, planned blocks or recorded activity):
// each row is placed in grid points (one per minute) and carries its finished texts, so QML
// only draws. Rows follow their key, so a drag, the hover or an open editor survive reloads.
class DayPlanTimelineRows : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the day timeline")

public:
    struct Row {
        QString key; // a block's upper-case id; "e:<id>" for an event
        qreal x = 0;
        qreal y = 0;
        qreal width = 0;
        qreal height = 0;
        QString text; // slot text, event or block title, activity text
        QString detail; // event range; block range (tall) or start clock (short)
        QString toolTip;
        QString colorHex;
        int titleLines = 1;
        bool showsDetail = false;
        bool hasTodo = false;
        bool isDone = false;
        bool isActive = false;
        bool isHot = false;
        bool isMarked = false;
        bool isEditing = false;

        bool operator==(const Row&) const = default;
    };

    enum Role {
        KeyRole = Qt::UserRole + 1,
        XRole,
        YRole,
        WidthRole,
        HeightRole,
        TextRole,
        DetailRole,
        ToolTipRole,
        ColorHexRole,
        TitleLinesRole,
        ShowsDetailRole,
        HasTodoRole,
        IsDoneRole,
        IsActiveRole,
        IsHotRole,
        IsMarkedRole,
        IsEditingRole,
    };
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
