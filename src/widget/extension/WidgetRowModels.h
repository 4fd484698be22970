#pragma once

#include "widget/extension/WidgetViewStates.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <algorithm>

namespace corvel {

// Row-wise replacement for the widgets' small lists: changed rows, then the tail inserted or
// removed, so delegates that stay keep their state (no resets).
class WidgetRowModelBase : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename T>
    void updateRows(QList<T>& rows, const QList<T>& next)
    {
        const qsizetype common = std::min(rows.size(), next.size());
        for (qsizetype i = 0; i < common; ++i) {
            if (rows[i] == next[i])
                continue;
            rows[i] = next[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        if (next.size() < rows.size()) {
            beginRemoveRows({}, int(next.size()), int(rows.size() - 1));
            rows.resize(next.size());
            endRemoveRows();
        } else if (next.size() > rows.size()) {
            beginInsertRows({}, int(rows.size()), int(next.size() - 1));
            rows.append(next.mid(rows.size()));
            endInsertRows();
        }
    }
};

// The focus rows of one widget, updated row by row as entries change.
class WidgetFocusRowModel : public WidgetRowModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by WidgetViewModel")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PositionTextRole,
        TitleRole,
        IsPendingRole,
        HasNowTextRole,
        NowTextRole,
        UrgencyRole,
        ShowUpRole,
        ShowDownRole,
        CompleteNameRole,
    };

    using WidgetRowModelBase::WidgetRowModelBase;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<FocusRowState>& rows);
    const QList<FocusRowState>& rows() const { return m_rows; }

private:
    QList<FocusRowState> m_rows;
};

// Today's projects: a bar segment and a list row each.
class WidgetProjectModel : public WidgetRowModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by WidgetViewModel")

public:
    enum Role { NameRole = Qt::UserRole + 1, MinutesTextRole, ColorRole, ShareRole };

    using WidgetRowModelBase::WidgetRowModelBase;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const QList<ProjectRowState>& rows);

private:
    QList<ProjectRowState> m_rows;
};

} // namespace corvel
