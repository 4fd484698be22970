#include "goals/data/Goal.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QJsonArray>
#include <QTimeZone>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace corvel {

namespace {

// strtod in the C locale whatever the process's locale is.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

std::optional<double> parseCNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading blanks and stops at trailing ones: both are refused here.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front()))) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

template <typename T>
std::optional<QList<T>> lenientList(JsonRowReader& reader, const char* key)
{
    const auto array = reader.optionalArray(key);
    if (!array) return std::nullopt;
    QList<T> cells;
    cells.reserve(array->size());
    for (const QJsonValue& v : *array) cells << T::fromJson(v);
    return cells;
}

std::optional<LenientNumber> lenientCell(const QJsonObject& row, const char* key)
{
    const auto v = row.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return LenientNumber::fromJson(v);
}

std::optional<double> number(const std::optional<LenientNumber>& cell)
{
    return cell ? cell->doubleValue : std::nullopt;
}

} // namespace

LenientString LenientString::fromJson(const QJsonValue& value)
{
    return LenientString{value.isString() ? std::optional<QString>(value.toString()) : std::nullopt};
}

LenientNumber LenientNumber::fromJson(const QJsonValue& value)
{
    if (value.isDouble()) return LenientNumber{value.toDouble()};
    if (value.isString()) return LenientNumber{parseCNumber(value.toString())};
    return LenientNumber{};
}

std::optional<GoalRow> GoalRow::fromJson(const QJsonObject& o)
{
    JsonRowReader r(o);
    GoalRow row;
    row.id = r.requiredText("id");
    row.title = r.optionalText("title");
    row.description = r.optionalText("description");
    row.type = r.optionalText("type");
    row.percentage = lenientCell(o, "percentage");
    row.monthlyStatus = lenientList<LenientString>(r, "monthly_status");
    row.monthlyProgress = lenientList<LenientNumber>(r, "monthly_progress");
    row.targetValue = lenientCell(o, "target_value");
    row.targetUnit = r.optionalText("target_unit");
    row.targetDate = r.optionalText("target_date");
    row.targetDateSource = r.optionalText("target_date_source");
    row.priorityRank = lenientCell(o, "priority_rank");
    row.status = r.optionalText("status");
    row.createdAt = r.optionalText("created_at");
    if (!r.ok()) return std::nullopt;
    return row;
}

QDateTime Goal::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

std::optional<Goal> Goal::fromRow(const GoalRow& row)
{
    const auto id = parseUuidText(row.id);
    if (!id) return std::nullopt;
    Goal goal;
    goal.id = *id;
    goal.title = row.title.value_or(QString());
    if (row.description && !row.description->isEmpty()) goal.description = row.description;
    goal.type = row.type.value_or(QString());
    if (row.targetDate) goal.targetDate = dayKeyFormatter().parse(*row.targetDate);
    goal.targetDateSource = row.targetDateSource.value_or(QStringLiteral("user"));
    // Toward zero; a rank beyond the 64-bit range is no rank rather than an overflow.
    if (const auto rank = number(row.priorityRank);
        rank && std::isfinite(*rank) && *rank >= -9223372036854775808.0 && *rank < 9223372036854775808.0)
        goal.priorityRank = qint64(std::trunc(*rank));
    goal.status = row.status.value_or(QStringLiteral("active"));

    std::optional<QList<std::optional<QString>>> statuses;
    if (row.monthlyStatus) {
        statuses.emplace();
        for (const auto& cell : *row.monthlyStatus) statuses->append(cell.value);
    }
    std::optional<QList<std::optional<double>>> values;
    if (row.monthlyProgress) {
        values.emplace();
        for (const auto& cell : *row.monthlyProgress) values->append(cell.doubleValue);
    }
    std::optional<QString> unit;
    if (row.targetUnit && !row.targetUnit->isEmpty()) unit = row.targetUnit;
    goal.progress = GoalProgress::make(goal.type, number(row.percentage), statuses, values, number(row.targetValue), unit);

    const auto created = row.createdAt ? parseBackendTimestamp(*row.createdAt) : std::nullopt;
    goal.createdAt = created.value_or(distantPast());
    return goal;
}

bool Goal::displayOrder(const Goal& a, const Goal& b)
{
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    const qint64 rankA = a.priorityRank.value_or(none);
    const qint64 rankB = b.priorityRank.value_or(none);
    if (rankA != rankB) return rankA < rankB;
    if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
    return canonicalUuidText(a.id) < canonicalUuidText(b.id);
}

bool Goal::needsDeadlineConfirmation() const
{
    return targetDate.has_value() && targetDateSource != u"user";
}

} // namespace corvel
