#include "hanil/SupabaseHanilRepository.h"

#include "backend/BackendClient.h"
#include "backend/BackendConfig.h"
#include "backend/BackendError.h"
#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "hanil/HanilRows.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace corvel {

namespace {

using Order = PostgrestQuery::Order;
using Nulls = PostgrestQuery::Nulls;

// The function every AI request goes through. Asked with no request in it, a backend that has
// it refuses the empty body; one without an AI service answers 501 whatever is sent.
QString aiProxyFunction()
{
    return QStringLiteral("ai-proxy");
}

QString hanilDayKey(const QDateTime& day)
{
    return kstDayKeyFormatter().format(day);
}

// Every row decoded strictly (one bad row fails the answer), then mapped; rows that map to
// nothing are left out, the rest keep the answer's order.
template <typename Record, typename Row>
QList<Record> mapRows(const QJsonArray& rows)
{
    QList<Record> out;
    for (const Row& row : decodeRows<Row>(rows))
        if (auto record = Record::fromRow(row)) out.append(std::move(*record));
    return out;
}

// The one column of fetchAvailableDays.
struct DayOnly {
    QString day;

    static std::optional<DayOnly> fromJson(const QJsonObject& o)
    {
        const auto v = o.value(QLatin1String("day"));
        if (!v.isString()) return std::nullopt;
        return DayOnly { v.toString() };
    }
};

} // namespace

QCoro::Task<QList<Hanil>> SupabaseHanilRepository::fetchHanils(std::optional<HanilStatus> status)
{
    auto query = m_sync.client().from(QStringLiteral("hanil")).select(QStringLiteral("*"));
    if (status) query.eq(QStringLiteral("status"), toWire(*status));
    query.order(QStringLiteral("last_day"), Order::Descending, Nulls::Last).limit(500);
    const QJsonArray rows = co_await query.rows();
    co_return mapRows<Hanil, HanilRow>(rows);
}

QCoro::Task<QList<HanilMinuteRow>> SupabaseHanilRepository::fetchMinutes(QDateTime from, QDateTime to)
{
    const auto query = m_sync.client()
                           .from(QStringLiteral("hanil_minutes"))
                           .select(QStringLiteral("*"))
                           .gte(QStringLiteral("day"), hanilDayKey(from))
                           .lt(QStringLiteral("day"), hanilDayKey(to));
    const QJsonArray rows = co_await query.rows();
    co_return decodeRows<HanilMinuteRow>(rows);
}

QCoro::Task<std::optional<HanilDay>> SupabaseHanilRepository::fetchDay(QDateTime day)
{
    // Without a session this fails before anything is sent.
    const AuthSession session = co_await m_sync.client().session();
    const auto query = m_sync.client()
                           .from(QStringLiteral("hanil_days"))
                           .select(QStringLiteral("*"))
                           .eq(QStringLiteral("user_id"), session.user.id)
                           .eq(QStringLiteral("day"), hanilDayKey(day))
                           .limit(1);
    const QJsonArray rows = co_await query.rows();
    const QList<HanilDayRow> decoded = decodeRows<HanilDayRow>(rows);
    if (decoded.isEmpty()) co_return std::nullopt;
    co_return HanilDay::fromRow(decoded.first());
}

QCoro::Task<QList<QDateTime>> SupabaseHanilRepository::fetchAvailableDays(int limit)
{
    const auto query = m_sync.client()
                           .from(QStringLiteral("hanil_days"))
                           .select(QStringLiteral("day"))
                           .order(QStringLiteral("day"), Order::Descending, Nulls::Last)
                           .limit(limit);
    const QJsonArray rows = co_await query.rows();
    QList<QDateTime> days;
    for (const DayOnly& row : decodeRows<DayOnly>(rows))
        if (const auto day = kstDayKeyFormatter().parse(row.day)) days << *day;
    std::sort(days.begin(), days.end());
    co_return days;
}

QCoro::Task<QList<HanilSuggestion>> SupabaseHanilRepository::fetchOpenSuggestions(
    std::optional<HanilSuggestionKind> kind)
{
    auto query = m_sync.client()
                     .from(QStringLiteral("hanil_suggestions"))
                     .select(QStringLiteral("*"))
                     .eq(QStringLiteral("status"), toWire(HanilSuggestionStatus::Open));
    if (kind) query.eq(QStringLiteral("kind"), toWire(*kind));
    query.order(QStringLiteral("day"), Order::Descending, Nulls::Last).limit(10);
    const QJsonArray rows = co_await query.rows();
    co_return mapRows<HanilSuggestion, HanilSuggestionRow>(rows);
}

QCoro::Task<QList<Hanil>> SupabaseHanilRepository::fetchHanils(QList<QUuid> ids)
{
    if (ids.isEmpty()) co_return QList<Hanil>();
    QList<FilterValue> values;
    values.reserve(ids.size());
    for (const QUuid& id : ids) values << FilterValue(id);
    const auto query
        = m_sync.client().from(QStringLiteral("hanil")).select(QStringLiteral("*")).in(QStringLiteral("id"), values);
    const QJsonArray rows = co_await query.rows();
    co_return mapRows<Hanil, HanilRow>(rows);
}

QCoro::Task<void> SupabaseHanilRepository::rename(QUuid id, QString name)
{
    const QJsonObject params { { QStringLiteral("p_id"), canonicalUuidText(id) }, { QStringLiteral("p_name"), name } };
    co_await m_sync.client().rpc(QStringLiteral("hanil_rename"), params).execute();
}

QCoro::Task<void> SupabaseHanilRepository::move(QUuid id, std::optional<QUuid> projectId, std::optional<QUuid> todoId)
{
    QJsonObject params { { QStringLiteral("p_id"), canonicalUuidText(id) } };
    if (projectId) params.insert(QStringLiteral("p_project_id"), canonicalUuidText(*projectId));
    if (todoId) params.insert(QStringLiteral("p_todo_id"), canonicalUuidText(*todoId));
    co_await m_sync.client().rpc(QStringLiteral("hanil_move"), params).execute();
}

QCoro::Task<void> SupabaseHanilRepository::setStatus(QUuid id, HanilStatus status)
{
    const QJsonObject params { { QStringLiteral("p_id"), canonicalUuidText(id) },
                               { QStringLiteral("p_status"), toWire(status) } };
    co_await m_sync.client().rpc(QStringLiteral("hanil_set_status"), params).execute();
}

QCoro::Task<std::optional<QUuid>> SupabaseHanilRepository::actOnSuggestion(
    QUuid id, HanilSuggestionStatus action, std::optional<QString> title)
{
    QJsonObject params { { QStringLiteral("p_id"), canonicalUuidText(id) },
                         { QStringLiteral("p_action"), toWire(action) } };
    if (title) params.insert(QStringLiteral("p_title"), *title);
    const auto query = m_sync.client().rpc(QStringLiteral("hanil_suggestion_act"), params);
    // Whatever the answer is, only a JSON string spelling a UUID names what was created.
    QJsonValue answer;
    try {
        answer = co_await query.value();
    } catch (const DecodingError&) {
        co_return std::nullopt;
    }
    if (!answer.isString()) co_return std::nullopt;
    co_return parseUuidText(answer.toString());
}

QCoro::Task<bool> SupabaseHanilRepository::requestNow()
{
    const QJsonValue answer = co_await m_sync.client().rpc(QStringLiteral("hanil_request_now")).value();
    if (!answer.isBool()) throw DecodingError();
    co_return answer.toBool();
}

QCoro::Task<std::optional<HanilStatusResult>> SupabaseHanilRepository::fetchStatus()
{
    const QJsonArray rows = co_await m_sync.client().rpc(QStringLiteral("hanil_status")).rows();
    const QList<HanilStatusResult> results = decodeRows<HanilStatusResult>(rows);
    if (results.isEmpty()) co_return std::nullopt;
    co_return results.first();
}

QCoro::Task<bool> SupabaseHanilRepository::organisesEpisodes()
{
    BackendClient& client = m_sync.client();
    // A hosted backend's answer is never taken for the absence of its AI service.
    if (!isOnThisMachine(client.baseUrl())) co_return true;
    const QString name = aiProxyFunction();
    const std::optional<QJsonValue> body = QJsonValue(QJsonObject());
    bool absent = false;
    try {
        co_await client.invoke(name, body);
    } catch (const FunctionError& error) {
        absent = error.status() == 501;
    } catch (...) {
    }
    co_return !absent;
}

} // namespace corvel
