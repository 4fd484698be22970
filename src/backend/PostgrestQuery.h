#pragma once

#include "backend/BackendError.h"
#include "backend/PostgrestFilter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvel {

class BackendClient;

struct PostgrestUpsertOptions {
    QString onConflict;            // "id" or "user_id,device_id"; empty: the primary key
    bool ignoreDuplicates = false; // true: an existing row stays as it is; false: merged
};

// One REST request as it goes on the wire (path relative to the backend's base address).
struct RestRequest {
    QByteArray method;
    QString path;                             // "rest/v1/focus_devices"
    QList<QPair<QString, QString>> query;     // decoded names and values, in order
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
};

// A table query or remote-procedure call in the PostgREST grammar, built step by step and
// sent by one of the terminal calls (rows, single, value, execute):
//
//   co_await client.from("focus_devices").select("device_id, name").order("last_seen_at",
//       Order::Descending).rows();
//   co_await client.from("t").upsert(rows, {.onConflict = "id", .ignoreDuplicates = true}).execute();
//
// Writes return nothing unless `returning()` asks for the written rows back.
class PostgrestQuery {
public:
    enum class Order { Ascending, Descending };
    enum class Nulls { Default, First, Last };

    PostgrestQuery(BackendClient* client, QString table);
    static PostgrestQuery rpc(BackendClient* client, const QString& function, QJsonObject params);

    // Reading. Blanks in the column list are dropped, as the server expects.
    PostgrestQuery& select(const QString& columns = QStringLiteral("*"));

    // Writing; the body is one JSON object or an array of objects.
    PostgrestQuery& insert(const QJsonValue& rows);
    PostgrestQuery& upsert(const QJsonValue& rows, const PostgrestUpsertOptions& options = {});
    PostgrestQuery& update(const QJsonObject& changes);
    PostgrestQuery& remove();
    // Ask for the written rows back (with these columns).
    PostgrestQuery& returning(const QString& columns = QStringLiteral("*"));
    // A new row under the id the app made for it: the row goes with "id" = `id`, and a repeat
    // of the insert is kept as the same row (on_conflict=id, duplicates ignored), so the row is
    // stored once however often it is sent. Finish with created().
    PostgrestQuery& insertOnce(const QUuid& id, QJsonObject row);

    // Filters.
    PostgrestQuery& filter(const Filter& f);
    PostgrestQuery& eq(const QString& column, const FilterValue& v) { return filter(Filter::eq(column, v)); }
    PostgrestQuery& neq(const QString& column, const FilterValue& v) { return filter(Filter::neq(column, v)); }
    PostgrestQuery& gt(const QString& column, const FilterValue& v) { return filter(Filter::gt(column, v)); }
    PostgrestQuery& gte(const QString& column, const FilterValue& v) { return filter(Filter::gte(column, v)); }
    PostgrestQuery& lt(const QString& column, const FilterValue& v) { return filter(Filter::lt(column, v)); }
    PostgrestQuery& lte(const QString& column, const FilterValue& v) { return filter(Filter::lte(column, v)); }
    PostgrestQuery& is(const QString& column, Filter::IsValue v) { return filter(Filter::is(column, v)); }
    PostgrestQuery& in(const QString& column, const QList<FilterValue>& values)
    {
        return filter(Filter::in(column, values));
    }
    // or=(a,b,…): at least one of the conditions holds.
    PostgrestQuery& anyOf(const QList<Filter>& conditions) { return filter(Filter::anyOf(conditions)); }

    // Shaping.
    PostgrestQuery& order(const QString& column, Order direction = Order::Ascending, Nulls nulls = Nulls::Default);
    PostgrestQuery& limit(int count);
    // Rows from..to, both inclusive, counted from 0.
    PostgrestQuery& range(int from, int to);

    // Terminal calls.
    QCoro::Task<QJsonArray> rows() const;
    // Exactly one row as an object; none or several fail with the server's "PGRST116".
    QCoro::Task<QJsonObject> single() const;
    // Any JSON answer (remote procedures that return a scalar); an empty answer gives null.
    QCoro::Task<QJsonValue> value() const;
    // Writes: the answer must confirm the write (see the rule in the source); anything else
    // fails with UnconfirmedWriteError.
    QCoro::Task<void> execute() const;
    // The one row a write with returning() touched, for callers that do not read it otherwise:
    // the row the "id" filter names, holding every value sent; else UnconfirmedWriteError.
    QCoro::Task<QJsonObject> writtenRow() const;
    // The row an insertOnce() stored, with the columns of returning() (only "id" without it). An
    // answer lost, stalled, cut off or not the row is confirmed by reading the id back: the
    // stored row when it is there, else the first failure. A refusal (4xx), a missing session or
    // the app's quitting fail at once.
    QCoro::Task<QJsonObject> created() const;

    // The request these steps describe.
    RestRequest request(bool singleObject = false) const;

private:
    struct AnswerRule;

    void setPrefer(const QString& name, const QString& value);
    AnswerRule answerRule() const;

    BackendClient* m_client;
    QString m_path;
    QByteArray m_method = "GET";
    std::optional<QString> m_select;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<int> m_limit;
    std::optional<int> m_offset;
    std::optional<QJsonValue> m_body;
    std::optional<QString> m_onConflict;
    std::optional<QUuid> m_createdId;
    QList<QPair<QString, QString>> m_prefer;
    bool m_isRpc = false;
};

// Decodes every row with T::fromJson (answering std::optional<T>); one row that does not decode
// fails the whole answer, as a typed read must.
template <typename T>
QList<T> decodeRows(const QJsonArray& rows)
{
    QList<T> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row.isObject()) throw DecodingError();
        auto value = T::fromJson(row.toObject());
        if (!value) throw DecodingError();
        out.push_back(std::move(*value));
    }
    return out;
}

} // namespace corvel
