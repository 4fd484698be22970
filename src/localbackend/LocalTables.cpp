#include "localbackend/LocalBackend.h"

#include "localbackend/PostgrestError.h"
#include "localbackend/PostgrestGrammar.h"

#include <QJsonDocument>
#include <QStringDecoder>

// The REST layer's table requests under /rest/v1 (reads with filters, order and limits, single
// objects, inserts and upserts with their conflicts, updates and deletes), each one statement of
// RestStatement in one transaction, and the rows a test or a seed writes as the owner.

namespace corvel {

namespace {

const SqlCaller owner { SqlCaller::Role::Owner, std::nullopt };

QJsonObject rowObject(const SqlStatement& statement, const QList<db::SqlValue>& values)
{
    QJsonObject row;
    for (qsizetype i = 0; i < statement.columns.size() && i < values.size(); ++i)
        row.insert(statement.columns.at(i).first, db::toJson(statement.columns.at(i).second, values.at(i)));
    return row;
}

QJsonArray rowArray(const SqlStatement& statement, const QList<QList<db::SqlValue>>& rows)
{
    QJsonArray out;
    for (const auto& r : rows) out.append(rowObject(statement, r));
    return out;
}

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

LocalResponse LocalBackend::table(const db::Table& table, const LocalRequest& request, const SqlCaller& caller)
{
    try {
        const Shape shape = shapeOf(request);
        const auto prefer = postgrest::preferences(request);
        const bool representation = prefer.value(QStringLiteral("return")) == u"representation";
        const bool singleObject = request.header("Accept").startsWith("application/vnd.pgrst.object+json");
        const RestStatement statement(table, caller);
        m_database->setCaller(caller.user);

        auto answer = [&](int status, const SqlStatement& s, const QList<QList<db::SqlValue>>& rows, bool withBody) {
            if (singleObject) {
                if (rows.size() != 1)
                    throw PostgrestError(QStringLiteral("PGRST116"), QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                         QStringLiteral("The result contains %1 rows").arg(rows.size()), {}, 406);
                return jsonAnswer(status == 204 ? 200 : status, answerBody(s, rows, true));
            }
            if (!withBody) return LocalResponse::empty(status);
            return jsonAnswer(status == 204 ? 200 : status, answerBody(s, rows, false));
        };
        const QList<SelectItem> returning = representation || singleObject ? shape.select : QList<SelectItem>();

        if (request.method == "GET" || request.method == "HEAD") {
            const SqlStatement s = statement.select(shape.select, shape.where, shape.order, shape.limit, shape.offset);
            const auto rows = m_database->run(s, &table, caller);
            std::optional<qint64> total;
            if (prefer.value(QStringLiteral("count")) == u"exact")
                total = std::get<qint64>(m_database->run(statement.count(shape.where)).value(0).value(0));
            LocalResponse response = answer(200, s, rows, request.method == "GET");
            const QString all = total ? QString::number(*total) : QStringLiteral("*");
            const QString range = rows.isEmpty() ? QStringLiteral("*/%1").arg(all)
                                                 : QStringLiteral("%1-%2/%3").arg(shape.offset).arg(shape.offset + rows.size() - 1).arg(all);
            response.headers.append({ QByteArrayLiteral("Content-Range"), range.toUtf8() });
            if (total && !singleObject && shape.offset + rows.size() < *total) response.status = 206;
            return response;
        }

        BackendDatabase::Transaction transaction(*m_database);
        LocalResponse response;
        if (request.method == "DELETE") {
            const SqlStatement s = statement.remove(shape.where, returning);
            response = answer(representation ? 200 : 204, s, m_database->run(s, &table, caller), representation);
        } else if (request.method == "PATCH") {
            const QJsonValue body = bodyOf(request);
            if (!body.isObject()) throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
            const QJsonObject changes = body.toObject();
            const SqlStatement s = statement.update(changes, shape.where, returning);
            const auto rows = m_database->run(s, &table, caller);
            if (!rows.isEmpty() && statement.movesRowsAway(changes))
                throw PostgrestError(QStringLiteral("42501"),
                                     QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table.name));
            response = answer(representation ? 200 : 204, s, rows, representation);
        } else if (request.method == "POST") {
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
                    if (r.keys() != insert.columns)
                        throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
            }
            const QString resolution = prefer.value(QStringLiteral("resolution"));
            if (resolution == u"merge-duplicates") insert.conflict = RestStatement::Conflict::Merge;
            else if (resolution == u"ignore-duplicates") insert.conflict = RestStatement::Conflict::Ignore;
            if (shape.onConflict) insert.conflictColumns = *shape.onConflict;
            if (insert.rows.isEmpty()) {
                response = answer(201, SqlStatement {}, {}, representation);
            } else {
                const SqlStatement s = statement.insert(insert, returning);
                const auto rows = m_database->run(s, &table, caller);
                // A row in the way that the caller may not change is not written: PostgreSQL refuses
                // the whole statement.
                if (insert.conflict == RestStatement::Conflict::Merge && rows.size() < insert.rows.size())
                    throw PostgrestError(QStringLiteral("42501"),
                                         QStringLiteral("new row violates row-level security policy (USING expression) for table \"%1\"").arg(table.name));
                response = answer(201, s, rows, representation);
            }
        } else {
            return PostgrestError(QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"), {}, {}, 405).response(caller.signedIn());
        }
        transaction.commit();
        return response;
    } catch (const PostgrestError& e) {
        return e.response(caller.signedIn());
    } catch (const std::runtime_error& e) {
        qWarning("local backend: %s", e.what());
        return LocalResponse::postgrestError(500, QStringLiteral("58030"), QStringLiteral("could not write to the data file"));
    }
}

void LocalBackend::insertRows(const QString& table, const QJsonArray& rows, bool pastChecks)
{
    const db::Table* t = db::Schema::shipped().table(table);
    if (!t) throw PostgrestError(QStringLiteral("42P01"), QStringLiteral("relation \"public.%1\" does not exist").arg(table));
    m_database->setCaller(std::nullopt);
    const BackendDatabase::ChecksIgnored ignored(*m_database, pastChecks);
    BackendDatabase::Transaction transaction(*m_database);
    const RestStatement statement(*t, owner);
    for (const QJsonValue& r : rows) {
        RestStatement::Insert insert;
        insert.rows << r.toObject();
        insert.columns = r.toObject().keys();
        m_database->run(statement.insert(insert, {}), t, owner);
    }
    transaction.commit();
}

QJsonArray LocalBackend::rows(const QString& table) const
{
    const db::Table* t = db::Schema::shipped().table(table);
    if (!t) return {};
    const SqlStatement s = RestStatement(*t, owner).select(parseSelect(QStringLiteral("*")), {}, {}, std::nullopt, 0);
    return rowArray(s, m_database->run(s));
}

void LocalBackend::clearRows(const QString& table)
{
    const db::Table* t = db::Schema::shipped().table(table);
    if (!t) return;
    BackendDatabase::Transaction transaction(*m_database);
    m_database->run(RestStatement(*t, owner).remove({}, {}), t, owner);
    transaction.commit();
}

void LocalBackend::onRpc(const QString& name, Handler handler)
{
    m_rpcs.insert(name, std::move(handler));
}

void LocalBackend::onFunction(const QString& name, Handler handler)
{
    m_functions.insert(name, std::move(handler));
}

LocalResponse LocalBackend::function(const LocalRequest& request, const Caller& caller)
{
    const auto name = request.path.mid(QStringLiteral("/functions/v1/").size());
    const auto it = m_functions.constFind(name);
    if (it == m_functions.constEnd())
        return LocalResponse::json(404, QJsonObject { { QStringLiteral("code"), QStringLiteral("NOT_FOUND") },
                                                     { QStringLiteral("message"), QStringLiteral("Requested function was not found") } });
    return (*it)(request, caller.user);
}

LocalResponse LocalBackend::rest(const LocalRequest& request, const Caller& caller)
{
    const QString resource = request.path.mid(QStringLiteral("/rest/v1/").size());
    const SqlCaller sqlCaller { caller.user ? SqlCaller::Role::Authenticated : SqlCaller::Role::Anonymous, caller.user };
    const db::Schema& schema = db::Schema::shipped();
    if (resource.startsWith(QLatin1String("rpc/"))) {
        const QString name = resource.mid(4);
        if (const auto it = m_rpcs.constFind(name); it != m_rpcs.constEnd()) return (*it)(request, caller.user);
        if (const db::Function* f = schema.function(name)) return procedure(*f, request, sqlCaller);
        return LocalResponse::postgrestError(404, QStringLiteral("PGRST202"),
                                             QStringLiteral("Could not find the function public.%1 in the schema cache").arg(name));
    }
    if (const db::Table* t = schema.table(resource)) return table(*t, request, sqlCaller);
    return PostgrestError(QStringLiteral("42P01"), QStringLiteral("relation \"public.%1\" does not exist").arg(resource))
        .response(sqlCaller.signedIn());
}

} // namespace corvel
