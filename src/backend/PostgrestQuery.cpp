#include "backend/PostgrestQuery.h"

#include "backend/BackendClient.h"
#include "backend/DateHelpers.h"
#include "core/UuidText.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

namespace corvel {

namespace {

QString withoutBlanks(const QString& columns)
{
    // Blanks inside double-quoted names stay; all others go.
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c.isSpace() && !quoted) continue;
        out += c;
    }
    return out;
}

// PostgREST takes the columns of a bulk write from its first object and rejects an array whose
// objects differ ("All object keys must match"). Rows that leave out their empty optionals
// differ, so such a batch names the union of its keys; a key a row lacks is then written as null.
std::optional<QString> columnsOfMixedBatch(const QJsonValue& body)
{
    if (!body.isArray()) return std::nullopt;
    const auto rows = body.toArray();
    QStringList columns;
    QSet<QString> seen;
    std::optional<QStringList> firstKeys;
    bool mixed = false;
    for (const auto& row : rows) {
        const auto keys = row.toObject().keys();
        if (!firstKeys)
            firstKeys = keys;
        else if (keys != *firstKeys)
            mixed = true;
        for (const auto& k : keys) {
            if (!seen.contains(k)) {
                seen.insert(k);
                columns << k;
            }
        }
    }
    if (!mixed) return std::nullopt;
    return columns.join(QLatin1Char(','));
}

// Whether the server's copy of a value is the value sent, as the server writes it back: UUIDs in
// either case, instants in any zone and precision down to the millisecond, numbers as a real
// column keeps them, objects with members the server may have added.
bool sameStoredValue(const QJsonValue& sent, const QJsonValue& stored)
{
    if (sent.isNull() || sent.isUndefined()) return stored.isNull() || stored.isUndefined();
    switch (sent.type()) {
    case QJsonValue::Bool:
        return stored.isBool() && stored.toBool() == sent.toBool();
    case QJsonValue::Double: {
        if (!stored.isDouble()) return false;
        const double a = sent.toDouble();
        const double b = stored.toDouble();
        return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    case QJsonValue::String: {
        if (!stored.isString()) return false;
        const QString a = sent.toString();
        const QString b = stored.toString();
        if (a == b) return true;
        const auto ids = std::pair(parseUuidText(a), parseUuidText(b));
        if (ids.first && ids.second) return *ids.first == *ids.second;
        const auto at = parseBackendTimestamp(a);
        const auto bt = at ? parseBackendTimestamp(b) : std::nullopt;
        return at && bt && at->toMSecsSinceEpoch() == bt->toMSecsSinceEpoch();
    }
    case QJsonValue::Array: {
        if (!stored.isArray()) return false;
        const QJsonArray a = sent.toArray();
        const QJsonArray b = stored.toArray();
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!sameStoredValue(a.at(i), b.at(i))) return false;
        return true;
    }
    case QJsonValue::Object: {
        if (!stored.isObject()) return false;
        const QJsonObject a = sent.toObject();
        const QJsonObject b = stored.toObject();
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameStoredValue(it.value(), b.value(it.key()))) return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// What the answer to a table write must show, the rule the block upload set and every write
// shares. With return=minimal: the REST layer's own empty answer, 201 for an insert or upsert
// and 204 for an update or delete. With the rows asked back: rows that are the ones written,
// the id that the "id" filter or the new row names, holding every value sent (in the columns
// asked for). Any other 2xx came from something else (a captive portal, a proxy) and proves
// nothing was written. Taken before the request leaves: the query may be gone by the answer.
struct PostgrestQuery::AnswerRule {
    bool isWrite = false;
    bool minimal = false;
    int emptyStatus = 0;
    std::optional<QUuid> id;
    QJsonObject values;
    std::optional<QSet<QString>> columns; // none: every column comes back

    bool confirmsEmpty(const BackendClient::RestAnswer& answer) const
    {
        return answer.status == emptyStatus && answer.body.isEmpty();
    }

    bool holds(const QJsonObject& row) const
    {
        if (id && (!columns || columns->contains(QStringLiteral("id")))) {
            const auto stored = parseUuidText(row.value(QLatin1String("id")).toString());
            if (stored != id) return false;
        }
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (columns && !columns->contains(it.key())) continue;
            if (!row.contains(it.key()) || !sameStoredValue(it.value(), row.value(it.key()))) return false;
        }
        return true;
    }

    // The one row of a list answer that holds the write; none for anything else.
    std::optional<QJsonObject> onlyRowIn(const QByteArray& body) const
    {
        QJsonValue json;
        try {
            json = decodeJson(body);
        } catch (const DecodingError&) {
            return std::nullopt;
        }
        if (!json.isArray() || json.toArray().size() != 1 || !json.toArray().first().isObject()) return std::nullopt;
        const QJsonObject row = json.toArray().first().toObject();
        if (!holds(row)) return std::nullopt;
        return row;
    }
};

PostgrestQuery::AnswerRule PostgrestQuery::answerRule() const
{
    AnswerRule rule;
    rule.isWrite = !m_isRpc && m_method != "GET" && m_method != "HEAD";
    for (const auto& p : m_prefer)
        if (p.first == u"return") rule.minimal = p.second == u"minimal";
    rule.emptyStatus = m_method == "POST" ? 201 : 204;
    for (const auto& [name, value] : m_filters)
        if (name == u"id" && value.startsWith(u"eq.")) rule.id = parseUuidText(QStringView(value).mid(3));
    if (m_createdId) rule.id = m_createdId;
    if (m_body && m_body->isObject() && m_method != "DELETE") rule.values = m_body->toObject();
    if (m_select) {
        const QStringList names = m_select->split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!names.contains(QStringLiteral("*"))) rule.columns = QSet<QString>(names.begin(), names.end());
    }
    return rule;
}

PostgrestQuery::PostgrestQuery(BackendClient* client, QString table)
    : m_client(client)
    , m_path(QStringLiteral("rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(table)))
{
}

PostgrestQuery PostgrestQuery::rpc(BackendClient* client, const QString& function, QJsonObject params)
{
    PostgrestQuery q(client, QString());
    q.m_path = QStringLiteral("rest/v1/rpc/") + QString::fromLatin1(QUrl::toPercentEncoding(function));
    q.m_method = "POST";
    q.m_body = QJsonValue(std::move(params));
    q.m_isRpc = true;
    return q;
}

void PostgrestQuery::setPrefer(const QString& name, const QString& value)
{
    for (auto& p : m_prefer) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    m_prefer.append({ name, value });
}

PostgrestQuery& PostgrestQuery::select(const QString& columns)
{
    m_select = withoutBlanks(columns);
    return *this;
}

PostgrestQuery& PostgrestQuery::insert(const QJsonValue& rows)
{
    m_method = "POST";
    m_body = rows;
    setPrefer(QStringLiteral("return"), QStringLiteral("minimal"));
    return *this;
}

PostgrestQuery& PostgrestQuery::upsert(const QJsonValue& rows, const PostgrestUpsertOptions& options)
{
    m_method = "POST";
    m_body = rows;
    if (!options.onConflict.isEmpty()) m_onConflict = withoutBlanks(options.onConflict);
    setPrefer(QStringLiteral("resolution"),
              options.ignoreDuplicates ? QStringLiteral("ignore-duplicates") : QStringLiteral("merge-duplicates"));
    setPrefer(QStringLiteral("return"), QStringLiteral("minimal"));
    return *this;
}

PostgrestQuery& PostgrestQuery::update(const QJsonObject& changes)
{
    m_method = "PATCH";
    m_body = QJsonValue(changes);
    setPrefer(QStringLiteral("return"), QStringLiteral("minimal"));
    return *this;
}

PostgrestQuery& PostgrestQuery::remove()
{
    m_method = "DELETE";
    m_body.reset();
    setPrefer(QStringLiteral("return"), QStringLiteral("minimal"));
    return *this;
}

PostgrestQuery& PostgrestQuery::returning(const QString& columns)
{
    m_select = withoutBlanks(columns);
    setPrefer(QStringLiteral("return"), QStringLiteral("representation"));
    return *this;
}

PostgrestQuery& PostgrestQuery::insertOnce(const QUuid& id, QJsonObject row)
{
    row.insert(QStringLiteral("id"), canonicalUuidText(id));
    m_createdId = id;
    PostgrestUpsertOptions options;
    options.onConflict = QStringLiteral("id");
    options.ignoreDuplicates = true;
    return upsert(row, options);
}

PostgrestQuery& PostgrestQuery::filter(const Filter& f)
{
    const auto item = f.queryItem();
    m_filters.append({ item.first, item.second });
    return *this;
}

PostgrestQuery& PostgrestQuery::order(const QString& column, Order direction, Nulls nulls)
{
    QString item = column + (direction == Order::Ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nulls == Nulls::First) item += QStringLiteral(".nullsfirst");
    if (nulls == Nulls::Last) item += QStringLiteral(".nullslast");
    m_order << item;
    return *this;
}

PostgrestQuery& PostgrestQuery::limit(int count)
{
    m_limit = count;
    return *this;
}

PostgrestQuery& PostgrestQuery::range(int from, int to)
{
    m_offset = from;
    m_limit = to - from + 1;
    return *this;
}

RestRequest PostgrestQuery::request(bool singleObject) const
{
    RestRequest r;
    r.method = m_method;
    r.path = m_path;
    if (m_select) r.query.append({ QStringLiteral("select"), *m_select });
    r.query.append(m_filters);
    if (!m_order.isEmpty()) r.query.append({ QStringLiteral("order"), m_order.join(QLatin1Char(',')) });
    if (m_limit) r.query.append({ QStringLiteral("limit"), QString::number(*m_limit) });
    if (m_offset) r.query.append({ QStringLiteral("offset"), QString::number(*m_offset) });
    if (m_onConflict) r.query.append({ QStringLiteral("on_conflict"), *m_onConflict });
    if (m_body) {
        if (const auto columns = columnsOfMixedBatch(*m_body))
            r.query.append({ QStringLiteral("columns"), *columns });
    }

    r.headers.append({ QByteArrayLiteral("Accept"),
                       singleObject ? QByteArrayLiteral("application/vnd.pgrst.object+json")
                                    : QByteArrayLiteral("application/json") });
    if (m_body) {
        r.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
        r.body = m_body->isArray() ? QJsonDocument(m_body->toArray()).toJson(QJsonDocument::Compact)
                 : m_body->isObject() ? QJsonDocument(m_body->toObject()).toJson(QJsonDocument::Compact)
                                      : QByteArrayLiteral("{}");
    }
    if (!m_prefer.isEmpty()) {
        QStringList parts;
        for (const auto& p : m_prefer) parts << p.first + QLatin1Char('=') + p.second;
        r.headers.append({ QByteArrayLiteral("Prefer"), parts.join(QLatin1Char(',')).toUtf8() });
    }
    return r;
}

QCoro::Task<QJsonArray> PostgrestQuery::rows() const
{
    const auto body = co_await m_client->send(request());
    const auto json = decodeJson(body);
    if (!json.isArray()) throw DecodingError();
    co_return json.toArray();
}

QCoro::Task<QJsonObject> PostgrestQuery::single() const
{
    const auto body = co_await m_client->send(request(true));
    const auto json = decodeJson(body);
    if (!json.isObject()) throw DecodingError();
    co_return json.toObject();
}

QCoro::Task<QJsonValue> PostgrestQuery::value() const
{
    const auto body = co_await m_client->send(request());
    if (body.trimmed().isEmpty()) co_return QJsonValue(QJsonValue::Null);
    co_return decodeJson(body);
}

QCoro::Task<void> PostgrestQuery::execute() const
{
    const RestRequest sent = request();
    const AnswerRule rule = answerRule();
    const auto answer = co_await m_client->sendForAnswer(sent);
    if (!rule.isWrite) co_return;
    if (rule.minimal) {
        if (!rule.confirmsEmpty(answer)) throw UnconfirmedWriteError();
        co_return;
    }
    QJsonValue json;
    try {
        json = decodeJson(answer.body);
    } catch (const DecodingError&) {
        throw UnconfirmedWriteError();
    }
    // Every row answered is one written; none is an update or delete that matched no row.
    if (!json.isArray()) throw UnconfirmedWriteError();
    for (const QJsonValue& row : json.toArray())
        if (!row.isObject() || !rule.holds(row.toObject())) throw UnconfirmedWriteError();
}

QCoro::Task<QJsonObject> PostgrestQuery::writtenRow() const
{
    const RestRequest sent = request(true);
    const AnswerRule rule = answerRule();
    const QByteArray body = co_await m_client->send(sent);
    QJsonValue json;
    try {
        json = decodeJson(body);
    } catch (const DecodingError&) {
        throw UnconfirmedWriteError();
    }
    if (!json.isObject() || !rule.holds(json.toObject())) throw UnconfirmedWriteError();
    co_return json.toObject();
}

QCoro::Task<QJsonObject> PostgrestQuery::created() const
{
    Q_ASSERT(m_createdId);
    const QUuid id = m_createdId.value_or(QUuid());
    const RestRequest sent = request();
    const AnswerRule rule = answerRule();
    PostgrestQuery back(*this);
    back.m_method = "GET";
    back.m_body.reset();
    back.m_prefer.clear();
    back.m_onConflict.reset();
    back.m_filters.clear();
    back.m_createdId.reset();
    back.m_select = rule.minimal ? QStringLiteral("id") : m_select.value_or(QStringLiteral("*"));
    back.eq(QStringLiteral("id"), id);
    const RestRequest readBack = back.request();
    BackendClient* client = m_client;

    std::exception_ptr failure;
    try {
        const auto answer = co_await client->sendForAnswer(sent);
        if (rule.minimal && rule.confirmsEmpty(answer)) {
            QJsonObject confirmed;
            confirmed.insert(QStringLiteral("id"), canonicalUuidText(id));
            co_return confirmed;
        }
        if (!rule.minimal) {
            if (const auto row = rule.onlyRowIn(answer.body)) co_return QJsonObject(*row);
        }
        // Not the row: an answer from something else, or none at all because the row was
        // already there (a repeat of this very insert).
        failure = std::make_exception_ptr(UnconfirmedWriteError());
    } catch (const HttpError& e) {
        // Refused: nothing was stored. A gateway's 5xx may come after the row was.
        if (e.status() < 500) throw;
        failure = std::current_exception();
    } catch (const NetworkError& e) {
        if (e.kind() == QNetworkReply::OperationCanceledError) throw;
        failure = std::current_exception();
    } catch (const DecodingError&) {
        failure = std::current_exception();
    }

    std::optional<QJsonObject> stored;
    try {
        const QByteArray body = co_await client->send(readBack);
        const QJsonValue json = decodeJson(body);
        if (json.isArray() && json.toArray().size() == 1 && json.toArray().first().isObject()) {
            const QJsonObject row = json.toArray().first().toObject();
            if (parseUuidText(row.value(QLatin1String("id")).toString()) == id) stored = row;
        }
    } catch (...) {
        // The first failure tells what went wrong.
    }
    if (stored) co_return QJsonObject(*stored);
    std::rethrow_exception(failure);
}

} // namespace corvel
