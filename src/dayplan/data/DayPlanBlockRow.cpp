#include "dayplan/data/DayPlanBlockRow.h"

#include "core/UuidText.h"

namespace corvel {

namespace {

QString requiredField(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString()) throw DecodingError();
    return v.toString();
}

int requiredInteger(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble()) throw DecodingError();
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < INT_MIN || d > INT_MAX) throw DecodingError();
    return int(d);
}

std::optional<QString> optionalField(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) throw DecodingError();
    return v.toString();
}

} // namespace

DayPlanBlockRow DayPlanBlockRow::decode(const QJsonObject& o)
{
    DayPlanBlockRow row;
    row.id = requiredField(o, QStringLiteral("id"));
    row.planDate = requiredField(o, QStringLiteral("plan_date"));
    row.startMinute = requiredInteger(o, QStringLiteral("start_minute"));
    row.endMinute = requiredInteger(o, QStringLiteral("end_minute"));
    row.todoId = optionalField(o, QStringLiteral("todo_id"));
    row.title = optionalField(o, QStringLiteral("title"));
    row.projectId = optionalField(o, QStringLiteral("project_id"));
    row.note = optionalField(o, QStringLiteral("note"));
    return row;
}

std::optional<DayPlanBlock> DayPlanBlockRow::toBlock() const
{
    const auto uuid = parseUuidText(id);
    if (!uuid) return std::nullopt;
    return DayPlanBlock { *uuid, planDate, startMinute, endMinute, parseOptionalUuidText(todoId), title, parseOptionalUuidText(projectId), note };
}

QJsonObject DayPlanBlockInsert::toJson() const
{
    QJsonObject o { { QStringLiteral("user_id"), canonicalUuidText(userId) },
                    { QStringLiteral("plan_date"), planDate },
                    { QStringLiteral("start_minute"), startMinute },
                    { QStringLiteral("end_minute"), endMinute } };
    if (todoId) o.insert(QStringLiteral("todo_id"), canonicalUuidText(*todoId));
    if (title) o.insert(QStringLiteral("title"), *title);
    if (projectId) o.insert(QStringLiteral("project_id"), canonicalUuidText(*projectId));
    return o;
}

QJsonObject DayPlanBlockPatch::toJson() const
{
    return { { QStringLiteral("start_minute"), startMinute }, { QStringLiteral("end_minute"), endMinute } };
}

QString dayPlanClockText(int minute)
{
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString dayPlanTimeRangeText(int startMinute, int endMinute)
{
    return dayPlanClockText(startMinute) + QStringLiteral(" \u2013 ") + dayPlanClockText(endMinute);
}

QString dayPlanTimeRangeText(const DayPlanBlock& block)
{
    return dayPlanTimeRangeText(block.startMinute, block.endMinute);
}

} // namespace corvel
