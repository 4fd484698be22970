#include "record/data/Briefing.h"

#include "backend/BackendClient.h"
#include "backend/JsonRowReader.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"

#include <QJsonArray>

namespace corvel {

namespace {

QString text(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const auto v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

std::optional<QString> nonEmptyField(const QJsonObject& o, const char* key)
{
    const QString t = text(o, key);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Every element that reads, in order; a value that is no array is an empty list.
template <typename T>
QList<T> lenientJsonList(const QJsonValue& value)
{
    QList<T> out;
    for (const QJsonValue& element : value.toArray())
        if (auto item = T::fromJson(element)) out.append(std::move(*item));
    return out;
}

struct BriefingRow {
    QString id;
    QString periodStart;
    QJsonObject content;

    static std::optional<BriefingRow> fromJson(const QJsonObject& o)
    {
        JsonRowReader r(o);
        BriefingRow row{r.requiredText("id"), r.requiredText("period_start"), r.requiredObject("content")};
        if (!r.ok()) return std::nullopt;
        return row;
    }
};

} // namespace

std::optional<BriefingPlanItem> BriefingPlanItem::fromJson(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    BriefingPlanItem item;
    item.title = text(o, "title").trimmed();
    item.why = text(o, "why");
    item.goalTitle = nonEmptyField(o, "goal_title");
    item.source = text(o, "source", item.source);
    item.reasonLine = nonEmptyField(o, "reason_line");
    return item;
}

BriefingContent BriefingContent::fromJson(const QJsonObject& o)
{
    BriefingContent content;
    content.opening = text(o, "opening").trimmed();
    content.plan = lenientJsonList<BriefingPlanItem>(o.value(QLatin1String("plan")));
    content.plan.removeIf([](const BriefingPlanItem& item) { return item.title.isEmpty(); });
    const auto fallback = o.value(QLatin1String("fallback"));
    content.fallback = fallback.isBool() && fallback.toBool();
    content.snapshot = lenientJsonList<PacingSnapshot>(o.value(QLatin1String("snapshot")));
    return content;
}

std::optional<QUuid> BriefingContent::goalId(const BriefingPlanItem& item) const
{
    if (!item.goalTitle) return std::nullopt;
    const QString wanted = item.goalTitle->normalized(QString::NormalizationForm_C);
    for (const PacingSnapshot& s : snapshot) {
        if (s.title.normalized(QString::NormalizationForm_C) != wanted) continue;
        return parseUuidText(s.goalId);
    }
    return std::nullopt;
}

QCoro::Task<std::optional<Briefing>> SupabaseBriefingRepository::fetchBriefing(QString dayKey)
{
    auto query = m_sync.client().from(QStringLiteral("focus_reports"));
    query.select(QStringLiteral("id, period_start, content"))
        .eq(QStringLiteral("report_type"), QStringLiteral("briefing"))
        .eq(QStringLiteral("period_start"), dayKey)
        .order(QStringLiteral("created_at"), PostgrestQuery::Order::Descending)
        .limit(1);
    const QJsonArray rows = co_await query.rows();
    const auto decoded = decodeRows<BriefingRow>(rows);
    if (decoded.isEmpty()) co_return std::nullopt;
    const BriefingRow& row = decoded.front();
    const auto id = parseUuidText(row.id);
    if (!id) co_return std::nullopt;
    co_return Briefing{*id, row.periodStart, BriefingContent::fromJson(row.content)};
}

} // namespace corvel
