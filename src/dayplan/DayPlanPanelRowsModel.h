#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QQmlEngine>

namespace corvel {

// The to-do panel's list, one row per line it draws: section headers, the empty texts, the
// placed blocks and the to-dos still to place. Followed row by row by key, so a row being
// dragged survives a reload.
class DayPlanPanelRowsModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the day-plan page")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "header", "empty", "placed" or "todo"
        KeyRole,
        ItemIdRole, // the block's id (placed) or the to-do's id (todo), canonical text
        TitleRole,
        CountRole,        // header: 0 shows none
        TimeTextRole,     // placed: "09:30"
        DurationTextRole, // placed
        IsDoneRole,       // placed
        IsPastRole,       // placed
        IsFocusRole,      // todo: in the focus list
        BadgeTextRole,    // todo: empty without a due date
        BadgeColorRole,
    };
    Q_ENUM(Role)

    struct Row {
        QString kind;
        QString key;
        QString itemId{};
        QString title;
        int count = 0;
        QString timeText{};
        QString durationText{};
        bool isDone = false;
        bool isPast = false;
        bool isFocus = false;
        QString badgeText{};
        QString badgeColor{};
        bool operator==(const Row&) const = default;
    };

    explicit DayPlanPanelRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

private:
    QList<Row> m_rows;
};

} // namespace corvel
