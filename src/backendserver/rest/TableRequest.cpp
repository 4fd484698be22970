#include "backendserver/rest/TableRequest.h"

#include "backendserver/rest/PostgrestError.h"
#include "backendserver/rest/PostgrestGrammar.h"

#include <QJsonArray>
#include <QStringDecoder>

namespace corvel {

namespace {

// A row as JSON text, written straight from the kept values.
void appendRow(QByteArray& out, const QList<QByteArray>& names, const SqlStatement& statement, const QList<db::SqlValue>& values)
{
    out += '{';
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += names.at(i);
        db::appendJson(out, statement.columns.at(i).second, values.at(i));
    }
    out += '}';
}

// The answer's body: one object, or the list of them.
QByteArray answerBody(const SqlStatement& statement, const QList<QList<db::SqlValue>>& rows, bool single)
{
    QList<QByteArray> names;
    for (const auto& [name, type] : statement.columns) {
        QByteArray key;
        db::appendJsonString(key, name);
        names << key + ':';
    }
    QByteArray out;
    if (single) {
        appendRow(out, names, statement, rows.value(0));
        return out;
    }
    out += '[';
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) out += ',';
        appendRow(out, names, statement, rows.at(i));
        // Room for the rest at the first row's size, rather than growing a row at a time.
        if (i == 0) out.reserve(out.size() * (rows.size() + 1));
    }
    out += ']';
    return out;
}

LocalResponse jsonAnswer(int status, QByteArray body)
{
    LocalResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

// The request's body as JSON; a body that is no UTF-8 or no JSON is refused as the REST layer
// and PostgreSQL refuse it.
QJsonValue bodyOf(const LocalRequest& request)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(request.body);
    if (decoder.hasError()) {
        QByteArray bad;
        for (const char c : request.body)
            if (static_cast<unsigned char>(c) >= 0x80) {
                bad = QByteArray(1, c).toHex();
                break;
            }
        throw PostgrestError(QStringLiteral("22021"),
                             QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x%1").arg(QString::fromLatin1(bad)));
    }
    Q_UNUSED(text);
    const QJsonValue body = request.json();
    if (body.isNull() && !request.body.trimmed().startsWith("null"))
        throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    return body;
}

struct Shape {
    QList<SelectItem> select;
    QList<postgrest::Condition> where;
    QList<postgrest::OrderTerm> order;
    std::optional<int> limit;
    int offset = 0;
    std::optional<QStringList> onConflict;
    std::optional<QStringList> columns;
};

Shape shapeOf(const LocalRequest& request)
{
    Shape shape;
    QString select = QStringLiteral("*");
    try {
        for (const auto& [name, value] : request.query) {
            if (name == u"select") select = value;
            else if (name == u"order") shape.order = postgrest::parseOrder(value);
            else if (name == u"limit") shape.limit = value.toInt();
            else if (name == u"offset") shape.offset = value.toInt();
            else if (name == u"on_conflict") shape.onConflict = value.split(u',', Qt::SkipEmptyParts);
            else if (name == u"columns") shape.columns = value.split(u',', Qt::SkipEmptyParts);
            else shape.where << postgrest::parseFilter(name, value);
        }
    } catch (const postgrest::ParseError& e) {
        throw PostgrestError(QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse filter\""), e.message);
    }
    if (shape.onConflict)
        for (QString& c : *shape.onConflict) c = c.trimmed();
    if (shape.columns)
        for (QString& c : *shape.columns) c = c.trimmed();
    shape.select = parseSelect(select);
    return shape;
}

} // namespace

QByteArray rowsJson(const SqlStatement& statement, const QList<QList<db::SqlValue>>& rows)
{
    return answerBody(statement, rows, false);
}

TableRequest::TableRequest(const db::Table& table, const LocalRequest& request, const SqlCaller& caller, SqlDialect dialect)
    : m_table(table)
    , m_method(request.method)
{
    const Shape shape = shapeOf(request);
    const auto prefer = postgrest::preferences(request);
    m_representation = prefer.value(QStringLiteral("return")) == u"representation";
    m_singleObject = request.header("Accept").startsWith("application/vnd.pgrst.object+json");
    m_offset = shape.offset;
    const RestStatement statement(table, caller, dialect);
    const QList<SelectItem> returning = m_representation || m_singleObject ? shape.select : QList<SelectItem>();

    if (m_method == "GET" || m_method == "HEAD") {
        m_statement = statement.select(shape.select, shape.where, shape.order, shape.limit, shape.offset);
        if (prefer.value(QStringLiteral("count")) == u"exact") m_count = statement.count(shape.where);
        return;
    }
    m_writes = true;
    if (m_method == "DELETE") {
        m_statement = statement.remove(shape.where, returning);
    } else if (m_method == "PATCH") {
        const QJsonValue body = bodyOf(request);
        if (!body.isObject()) throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        m_statement = statement.update(body.toObject(), shape.where, returning);
        m_movesRowsAway = statement.movesRowsAway(body.toObject());
    } else if (m_method == "POST") {
        const QJsonValue body = bodyOf(request);
        RestStatement::Insert insert;
        if (body.isObject()) {
            insert.rows << body.toObject();
        } else if (body.isArray()) {
            for (const QJsonValue& r : body.toArray()) {
                if (!r.isObject()) throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
                insert.rows << r.toObject();
            }
        } else {
            throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        }
        if (shape.columns) {
            insert.columns = *shape.columns;
        } else if (!insert.rows.isEmpty()) {
            insert.columns = insert.rows.first().keys();
            for (const QJsonObject& r : insert.rows)
                if (r.keys() != insert.columns) throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
        }
        const QString resolution = prefer.value(QStringLiteral("resolution"));
        if (resolution == u"merge-duplicates") insert.conflict = RestStatement::Conflict::Merge;
        else if (resolution == u"ignore-duplicates") insert.conflict = RestStatement::Conflict::Ignore;
        if (shape.onConflict) insert.conflictColumns = *shape.onConflict;
        if (!insert.rows.isEmpty()) {
            m_statement = statement.insert(insert, returning);
            if (insert.conflict == RestStatement::Conflict::Merge) m_mergedRows = insert.rows.size();
        }
    } else {
        throw PostgrestError(QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"), {}, {}, 405);
    }
}

LocalResponse TableRequest::answer(const QList<QList<db::SqlValue>>& rows, std::optional<qint64> total) const
{
    if (m_method == "PATCH" && !rows.isEmpty() && m_movesRowsAway)
        throw PostgrestError(QStringLiteral("42501"), QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(m_table.name));
    // A row in the way that the caller may not change is not written: PostgreSQL refuses the
    // whole statement.
    if (m_mergedRows && rows.size() < *m_mergedRows)
        throw PostgrestError(QStringLiteral("42501"),
                             QStringLiteral("new row violates row-level security policy (USING expression) for table \"%1\"").arg(m_table.name));
    const SqlStatement& s = m_statement ? *m_statement : SqlStatement {};
    const int status = m_method == "POST" ? 201 : m_writes ? (m_representation ? 200 : 204) : 200;
    LocalResponse response;
    if (m_singleObject) {
        if (rows.size() != 1)
            throw PostgrestError(QStringLiteral("PGRST116"), QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                 QStringLiteral("The result contains %1 rows").arg(rows.size()), {}, 406);
        response = jsonAnswer(status == 204 ? 200 : status, answerBody(s, rows, true));
    } else if (m_method == "HEAD" || (m_writes && !m_representation)) {
        response = LocalResponse::empty(status);
    } else {
        response = jsonAnswer(status == 204 ? 200 : status, answerBody(s, rows, false));
    }
    if (!m_writes) {
        const QString all = total ? QString::number(*total) : QStringLiteral("*");
        const QString range = rows.isEmpty() ? QStringLiteral("*/%1").arg(all)
                                             : QStringLiteral("%1-%2/%3").arg(m_offset).arg(m_offset + rows.size() - 1).arg(all);
        response.headers.append({ QByteArrayLiteral("Content-Range"), range.toUtf8() });
        if (total && !m_singleObject && m_offset + rows.size() < *total) response.status = 206;
    }
    return response;
}

} // namespace corvel
