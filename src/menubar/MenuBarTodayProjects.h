#pragma once

#include "collect/TodaySummary.h"
#include "projects/data/KeyedRowsModel.h"

#include <QQmlEngine>

namespace corvel {

// Today's projects of the tray panel, one row per project of the collector's summary in its
// order, keyed by name; follows each new summary row by row.
class MenuBarTodayProjects : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tray panel's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DurationRole, // "1시간 35분"
        ColorRole,    // the project's colour, "#9AA0A6" when it does not parse
    };
    Q_ENUM(Role)

    using KeyedRowsModel::KeyedRowsModel;

    void setProjects(const QList<TodaySummary::ProjectTime>& projects);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<TodaySummary::ProjectTime> m_rows;
};

} // namespace corvel
