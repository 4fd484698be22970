#include "dayplan/data/SupabaseDayPlanRepository.h"

#include "backend/SupabaseSync.h"
#include "core/UuidText.h"
#include "dayplan/data/DayPlanBlockRow.h"

namespace corvel {

namespace {

const QString table = QStringLiteral("daily_time_blocks");

DayPlanBlock storedBlock(const QJsonObject& object)
{
    // A row that is not a block at all fails the decoding; one without a usable id is unreadable.
    const auto block = DayPlanBlockRow::decode(object).toBlock();
    if (!block) throw DayPlanInvalidResponseError();
    return *block;
}

} // namespace

QCoro::Task<QList<DayPlanBlock>> SupabaseDayPlanRepository::fetchBlocks(QString dayKey)
{
    PostgrestQuery query = m_sync.client().from(table);
    query.select(QString::fromLatin1(columns))
        .eq(QStringLiteral("plan_date"), dayKey)
        .order(QStringLiteral("start_minute"), PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::Last);
    const QJsonArray rows = co_await query.rows();
    QList<DayPlanBlock> blocks;
    for (const QJsonValue& value : rows) {
        if (!value.isObject()) throw DecodingError();
        if (auto block = DayPlanBlockRow::decode(value.toObject()).toBlock()) blocks.append(std::move(*block));
    }
    co_return blocks;
}

QCoro::Task<DayPlanBlock> SupabaseDayPlanRepository::insertBlock(QString planDate, int startMinute, int endMinute,
                                                                 std::optional<QUuid> todoId, QString title,
                                                                 std::optional<QUuid> projectId)
{
    // Signed out: the session request fails and nothing is sent.
    const AuthSession session = co_await m_sync.client().session();
    DayPlanBlockInsert insert { session.user.id, planDate, startMinute, endMinute, todoId, std::nullopt, projectId };
    if (!title.isNull()) insert.title = title;
    PostgrestQuery query = m_sync.client().from(table);
    query.insertOnce(QUuid::createUuid(), insert.toJson()).returning(QString::fromLatin1(columns));
    const QJsonObject row = co_await query.created();
    co_return storedBlock(row);
}

QCoro::Task<DayPlanBlock> SupabaseDayPlanRepository::updateBlockTimes(QUuid id, int startMinute, int endMinute)
{
    PostgrestQuery query = m_sync.client().from(table);
    query.update(DayPlanBlockPatch { startMinute, endMinute }.toJson())
        .eq(QStringLiteral("id"), canonicalUuidText(id))
        .returning(QString::fromLatin1(columns));
    const QJsonObject row = co_await query.single();
    co_return storedBlock(row);
}

QCoro::Task<void> SupabaseDayPlanRepository::deleteBlock(QUuid id)
{
    PostgrestQuery query = m_sync.client().from(table);
    query.remove().eq(QStringLiteral("id"), canonicalUuidText(id));
    co_await query.execute();
}

} // namespace corvel
