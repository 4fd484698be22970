#pragma once

#include "projects/data/KeyedRowsModel.h"

#include <QColor>
#include <QJsonObject>
#include <QQmlEngine>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace corvel {

// One calendar of the connected Google account, with its local "in use" flag.
struct CalendarChoice {
    QString id;
    QString summary;
    bool primary = false;
    bool enabled = false;
    std::optional<QString> backgroundColor;

    bool operator==(const CalendarChoice&) const = default;

    // All four required members present with their types; the colour may be absent or null.
    static std::optional<CalendarChoice> fromJson(const QJsonObject& object);
};

// A Google calendar colour ("#1A73E8" or "1A73E8"): red, green, blue in 0…1; none when absent
// or not exactly six hexadecimal digits.
std::optional<std::array<double, 3>> calendarColorRGB(const std::optional<QString>& text);

// The calendars as the settings section lists them, row by row by id.
class CalendarChoicesModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the calendar service")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SummaryRole,
        PrimaryRole,
        EnabledRole,
        HasColorRole,
        ColorRole,
        AccessibleNameRole,
    };

    using KeyedRowsModel::KeyedRowsModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<CalendarChoice> choices() const { return m_rows; }
    void setChoices(const QList<CalendarChoice>& choices);

private:
    QList<CalendarChoice> m_rows;
};

} // namespace corvel
