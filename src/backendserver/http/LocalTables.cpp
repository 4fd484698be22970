#include "backendserver/http/LocalBackend.h"

#include "backendserver/rest/PostgrestError.h"
#include "backendserver/rest/PostgrestGrammar.h"
#include "backendserver/rest/TableRequest.h"

#include <QJsonDocument>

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

} // namespace

LocalResponse LocalBackend::table(const db::Table& table, const LocalRequest& request, const SqlCaller& caller)
{
    try {
        const TableRequest r(table, request, caller, SqlDialect::Sqlite);
        m_database->setCaller(caller.user);
        if (!r.writes()) {
            const auto rows = m_database->run(*r.statement(), &table, caller);
            std::optional<qint64> total;
            if (r.count()) total = std::get<qint64>(m_database->run(*r.count()).value(0).value(0));
            return r.answer(rows, total);
        }
        BackendDatabase::Transaction transaction(*m_database);
        const auto rows = r.statement() ? m_database->run(*r.statement(), &table, caller) : QList<QList<db::SqlValue>>();
        LocalResponse response = r.answer(rows);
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

LocalBackend::RestTarget LocalBackend::restTarget(const LocalRequest& request, const Caller& caller)
{
    const QString resource = request.path.mid(QStringLiteral("/rest/v1/").size());
    const SqlCaller sqlCaller { caller.user ? SqlCaller::Role::Authenticated : SqlCaller::Role::Anonymous, caller.user };
    const db::Schema& schema = db::Schema::shipped();
    RestTarget target;
    if (resource.startsWith(QLatin1String("rpc/"))) {
        const QString name = resource.mid(4);
        if (const auto it = m_rpcs.constFind(name); it != m_rpcs.constEnd()) target.answer = (*it)(request, caller.user);
        else if (!(target.function = schema.function(name)))
            target.answer = LocalResponse::postgrestError(404, QStringLiteral("PGRST202"),
                                                          QStringLiteral("Could not find the function public.%1 in the schema cache").arg(name));
    } else if (!(target.table = schema.table(resource))) {
        target.answer = PostgrestError(QStringLiteral("42P01"), QStringLiteral("relation \"public.%1\" does not exist").arg(resource))
                            .response(sqlCaller.signedIn());
    }
    return target;
}

LocalResponse LocalBackend::rest(const LocalRequest& request, const Caller& caller)
{
    const SqlCaller sqlCaller { caller.user ? SqlCaller::Role::Authenticated : SqlCaller::Role::Anonymous, caller.user };
    const RestTarget target = restTarget(request, caller);
    if (target.answer) return *target.answer;
    if (target.function) return procedure(*target.function, request, sqlCaller);
    return table(*target.table, request, sqlCaller);
}

} // namespace corvel
