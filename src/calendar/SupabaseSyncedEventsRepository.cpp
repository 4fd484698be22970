#include "calendar/SupabaseSyncedEventsRepository.h"

#include "backend/DateHelpers.h"
#include "backend/SupabaseSync.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace corvel {

namespace {

// A member that is absent or null is none; any value but a text fails the whole answer.
std::optional<QString> optionalEventText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) throw DecodingError();
    return value.toString();
}

// An event only with an id (empty accepted), a non-empty title and two readable times.
std::optional<ScheduleEvent> makeEvent(const std::optional<QString>& id, const std::optional<QString>& title,
                                       const std::optional<QString>& start, const std::optional<QString>& end,
                                       std::optional<QString> color)
{
    if (!id || !title || title->isEmpty() || !start || !end) return std::nullopt;
    const auto startDate = parseScheduleDate(*start);
    const auto endDate = parseScheduleDate(*end);
    if (!startDate || !endDate) return std::nullopt;
    return ScheduleEvent { *id, *title, *startDate, *endDate, std::move(color) };
}

} // namespace

SupabaseSyncedEventsRepository::SupabaseSyncedEventsRepository(SupabaseSync& sync, GoogleOAuthClient oauth)
    : m_sync(sync)
    , m_oauth(std::move(oauth))
{
}

QCoro::Task<QList<ScheduleEvent>> SupabaseSyncedEventsRepository::fetchEvents(QDateTime day)
{
    const QDateTime start(day.toTimeZone(kstTimeZone()).date(), QTime(0, 0), kstTimeZone());
    const QDateTime end = start.addDays(1);
    if (!start.isValid() || !end.isValid()) co_return QList<ScheduleEvent>();
    const auto& stamp = backendTimestampFormatter();
    PostgrestQuery query = m_sync.client().from(QStringLiteral("synced_events"));
    query.select(QStringLiteral("id, title, start_time, end_time"))
        .gte(QStringLiteral("start_time"), stamp.format(start))
        .lt(QStringLiteral("start_time"), stamp.format(end))
        .order(QStringLiteral("start_time"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last);
    const QJsonArray rows = co_await query.rows();
    QList<ScheduleEvent> events;
    for (const QJsonValue& value : rows) {
        if (!value.isObject()) throw DecodingError();
        const QJsonObject row = value.toObject();
        if (auto event = makeEvent(optionalEventText(row, QStringLiteral("id")), optionalEventText(row, QStringLiteral("title")),
                                   optionalEventText(row, QStringLiteral("start_time")),
                                   optionalEventText(row, QStringLiteral("end_time")), std::nullopt))
            events.append(std::move(*event));
    }
    co_return events;
}

QCoro::Task<QList<ScheduleEvent>> SupabaseSyncedEventsRepository::fetchLiveEvents()
{
    QJsonObject body;
    body.insert(QStringLiteral("action"), QStringLiteral("events"));
    const QByteArray answer = co_await m_oauth.call(body);
    co_return makeLiveEvents(answer);
}

QList<ScheduleEvent> SupabaseSyncedEventsRepository::makeLiveEvents(const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) throw DecodingError();
    QList<ScheduleEvent> events;
    // Any other shape reads as an empty day, as an answer without "events" does.
    if (!document.isObject()) return events;
    const QJsonValue list = document.object().value(QStringLiteral("events"));
    if (!list.isArray()) return events;
    try {
        for (const QJsonValue& value : list.toArray()) {
            if (!value.isObject()) continue;
            const QJsonObject item = value.toObject();
            if (auto event = makeEvent(optionalEventText(item, QStringLiteral("id")),
                                       optionalEventText(item, QStringLiteral("title")),
                                       optionalEventText(item, QStringLiteral("start")),
                                       optionalEventText(item, QStringLiteral("end")),
                                       optionalEventText(item, QStringLiteral("color"))))
                events.append(std::move(*event));
        }
    } catch (const DecodingError&) {
        // A member of the wrong type makes the envelope undecodable: no events.
        return {};
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduleEvent& a, const ScheduleEvent& b) { return a.start < b.start; });
    return events;
}

} // namespace corvel
