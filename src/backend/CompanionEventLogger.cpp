#include "backend/CompanionEventLogger.h"

#include "backend/SupabaseSync.h"
#include "core/UserDefaults.h"
#include "core/UuidText.h"

namespace corvel {

namespace {

const QString eventsTable = QStringLiteral("companion_events");

PostgrestQuery existingEventQuery(BackendClient& client, const CompanionEvent& event)
{
    return client.from(eventsTable)
        .select(QStringLiteral("id"))
        .eq(QStringLiteral("surface"), toWire(event.surface))
        .eq(QStringLiteral("event_type"), toWire(event.eventType))
        .eq(QStringLiteral("target_id"), *event.targetId)
        .limit(1);
}

} // namespace

QString toWire(CompanionSurface surface)
{
    switch (surface) {
    case CompanionSurface::MorningBriefing: return QStringLiteral("morning_briefing");
    case CompanionSurface::GoalDeadlineConfirm: return QStringLiteral("goal_deadline_confirm");
    }
    return {};
}

std::optional<CompanionSurface> companionSurfaceFromWire(QStringView text)
{
    for (auto s : { CompanionSurface::MorningBriefing, CompanionSurface::GoalDeadlineConfirm })
        if (toWire(s) == text) return s;
    return std::nullopt;
}

QString toWire(CompanionEventType type)
{
    switch (type) {
    case CompanionEventType::Shown: return QStringLiteral("shown");
    case CompanionEventType::Seen: return QStringLiteral("seen");
    case CompanionEventType::Accepted: return QStringLiteral("accepted");
    case CompanionEventType::Corrected: return QStringLiteral("corrected");
    case CompanionEventType::Dismissed: return QStringLiteral("dismissed");
    case CompanionEventType::Ignored: return QStringLiteral("ignored");
    }
    return {};
}

std::optional<CompanionEventType> companionEventTypeFromWire(QStringView text)
{
    for (auto t : { CompanionEventType::Shown, CompanionEventType::Seen, CompanionEventType::Accepted,
                    CompanionEventType::Corrected, CompanionEventType::Dismissed, CompanionEventType::Ignored })
        if (toWire(t) == text) return t;
    return std::nullopt;
}

QJsonValue CompanionEventValue::toJson() const
{
    return std::visit([](const auto& v) { return QJsonValue(v); }, value);
}

QString SupabaseCompanionEventLogger::onceKey(const CompanionEvent& event)
{
    return QStringLiteral("focus.companionEvent.") + toWire(event.surface) + QLatin1Char('.') + toWire(event.eventType)
        + QLatin1Char('.') + (event.targetId ? canonicalUuidText(*event.targetId) : QString());
}

QJsonObject SupabaseCompanionEventLogger::eventInsert(const CompanionEvent& event, const QUuid& userId)
{
    QJsonObject row {
        { QStringLiteral("user_id"), canonicalUuidText(userId) },
        { QStringLiteral("surface"), toWire(event.surface) },
        { QStringLiteral("event_type"), toWire(event.eventType) },
    };
    if (event.targetKind) row.insert(QStringLiteral("target_kind"), *event.targetKind);
    if (event.targetId) row.insert(QStringLiteral("target_id"), canonicalUuidText(*event.targetId));
    if (!event.payload.isEmpty()) {
        QJsonObject payload;
        for (auto it = event.payload.begin(); it != event.payload.end(); ++it) payload.insert(it.key(), it->toJson());
        row.insert(QStringLiteral("payload"), payload);
    }
    return row;
}

// Touches neither the logger nor the owner once they are gone: a model may drop its logger
// while a request is under way.
QCoro::Task<bool> SupabaseCompanionEventLogger::insert(QPointer<SupabaseSync> sync, CompanionEvent event)
{
    if (!sync) co_return false;
    AuthSession session;
    try {
        session = co_await sync->client().session();
    } catch (...) {
        co_return false; // nobody signed in, or the session could not be renewed
    }
    if (!sync) co_return false;
    try {
        PostgrestQuery query = sync->client().from(eventsTable);
        query.insertOnce(QUuid::createUuid(), eventInsert(event, session.user.id));
        co_await query.created();
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> SupabaseCompanionEventLogger::log(CompanionEvent event)
{
    co_await insert(&m_sync, std::move(event));
}

QCoro::Task<void> SupabaseCompanionEventLogger::logOnce(CompanionEvent event)
{
    QPointer<SupabaseSync> sync(&m_sync);
    if (!event.targetId) {
        co_await insert(sync, std::move(event));
        co_return;
    }
    QPointer<UserDefaults> defaults(&m_defaults);
    const QString key = onceKey(event);
    if (defaults->boolValue(key) == true) co_return;

    QJsonArray found;
    try {
        found = co_await existingEventQuery(sync->client(), event).rows();
    } catch (...) {
        co_return; // unknown: a later call asks again
    }
    if (!found.isEmpty()) {
        if (defaults) defaults->setBool(key, true);
        co_return;
    }
    // Only a confirmed insert marks the event as logged, so a failed or signed-out attempt is
    // tried again next time instead of being lost for good.
    const bool inserted = co_await insert(sync, std::move(event));
    if (inserted && defaults) defaults->setBool(key, true);
}

} // namespace corvel
