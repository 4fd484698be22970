#include "backend/PostgrestQuery.h"

#include "backend/BackendClient.h"

#include <QJsonDocument>
#include <QSet>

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

} // namespace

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
    // Everything this query holds is read before the wait: a query made in the caller's
    // statement is gone when the answer comes.
    const RestRequest sent = request();
    bool minimal = false;
    for (const auto& p : m_prefer)
        if (p.first == u"return") minimal = p.second == u"minimal";
    const bool checksAnswer = minimal && !m_isRpc && m_method != "GET";
    // A write with return=minimal is answered with no body: 201 for an insert or upsert, 204 for
    // an update or delete. Any other 2xx came from something else (a captive portal, a proxy)
    // and stored nothing, so the caller must not count the rows as written.
    const int expected = m_method == "POST" ? 201 : 204;
    const auto answer = co_await m_client->sendForAnswer(sent);
    if (checksAnswer && (answer.status != expected || !answer.body.isEmpty())) throw DecodingError();
}

} // namespace corvel
