#include "calendar/CalendarChoice.h"

namespace corvel {

std::optional<CalendarChoice> CalendarChoice::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue summary = object.value(QStringLiteral("summary"));
    const QJsonValue primary = object.value(QStringLiteral("primary"));
    const QJsonValue enabled = object.value(QStringLiteral("enabled"));
    const QJsonValue color = object.value(QStringLiteral("backgroundColor"));
    if (!id.isString() || !summary.isString() || !primary.isBool() || !enabled.isBool()) return std::nullopt;
    CalendarChoice choice { id.toString(), summary.toString(), primary.toBool(), enabled.toBool(), std::nullopt };
    if (color.isString()) choice.backgroundColor = color.toString();
    else if (!color.isUndefined() && !color.isNull()) return std::nullopt;
    return choice;
}

std::optional<std::array<double, 3>> calendarColorRGB(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    QStringView hex(*text);
    if (hex.startsWith(u'#')) hex = hex.mid(1);
    if (hex.size() != 6) return std::nullopt;
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return std::array<double, 3> { ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                   (value & 0xFF) / 255.0 };
}

QVariant CalendarChoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const CalendarChoice& choice = m_rows.at(index.row());
    switch (role) {
    case IdRole: return choice.id;
    case SummaryRole: return choice.summary;
    case PrimaryRole: return choice.primary;
    case EnabledRole: return choice.enabled;
    case HasColorRole: return calendarColorRGB(choice.backgroundColor).has_value();
    case ColorRole: {
        const auto rgb = calendarColorRGB(choice.backgroundColor);
        return rgb ? QColor::fromRgbF(float((*rgb)[0]), float((*rgb)[1]), float((*rgb)[2])) : QColor();
    }
    case AccessibleNameRole:
        return choice.summary + QStringLiteral(", ") + (choice.enabled ? QStringLiteral("사용 중") : QStringLiteral("꺼짐"));
    default: return {};
    }
}

QHash<int, QByteArray> CalendarChoicesModel::roleNames() const
{
    return { { IdRole, "calendarId" },   { SummaryRole, "summary" }, { PrimaryRole, "isPrimary" },
             { EnabledRole, "isEnabled" }, { HasColorRole, "hasColor" }, { ColorRole, "dotColor" },
             { AccessibleNameRole, "accessibleName" } };
}

void CalendarChoicesModel::setChoices(const QList<CalendarChoice>& choices)
{
    syncRows(m_rows, choices, [](const CalendarChoice& c) { return c.id; });
}

} // namespace corvel
