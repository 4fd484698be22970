#include "backendserver/http/LocalBackend.h"

#include "backend/BackendError.h"

#include "backendserver/postgres/PgStatements.h"
#include "backendserver/rest/PostgrestError.h"
#include "backendserver/postgres/SharedDatabaseAdmin.h"
#include "backendserver/sqlite/SqliteSchema.h"
#include "backendserver/rest/TableRequest.h"

#include "core/Task.h"

#include <QDir>
#include <QFileInfo>

// The local backend over the shared PostgreSQL database: the same HTTP API, each request of a
// person on a connection as their own login (SharedDatabase), its statement written by the same
// RestStatement in PostgreSQL's dialect, the procedures the migrations' own SQL functions. The
// sign-ins and tokens of this computer stay in its state file; the password grant signs in to
// the database itself.

namespace corvel {

namespace {

enum class Shape { Auth, Rest };

LocalResponse unreachableAnswer(const DatabaseError& e, Shape shape)
{
    qWarning("shared database: %s", e.what());
    // A certificate this computer refuses is no outage that passes: said in words, so that the
    // app can tell the person what to have fixed. Anything else reads as a server that is away.
    std::optional<QString> code;
    if (e.kind() == DatabaseError::Kind::Certificate) code = backendcode::databaseCertificate;
    if (e.kind() == DatabaseError::Kind::HostName) code = backendcode::databaseHostName;
    if (code)
        return shape == Shape::Auth ? LocalResponse::authError(503, *code, e.message())
                                    : LocalResponse::postgrestError(503, *code, e.message());
    LocalResponse r;
    r.status = LocalBackend::unreachable;
    return r;
}

// The database refused the password this computer keeps for the person: it was changed (or the
// login removed), and it is not tried again.
bool passwordRefused(const DatabaseError& e)
{
    return e.kind() == DatabaseError::Kind::BadPassword || e.kind() == DatabaseError::Kind::NoPassword;
}

QString endReason(const DatabaseError& e)
{
    return e.kind() == DatabaseError::Kind::BadPassword ? backendcode::passwordChanged : QString();
}

// A return type as the migrations name it; none for void.
std::optional<db::Type> typeNamed(const QString& name)
{
    using B = db::BaseType;
    for (const B base : { B::Uuid, B::Text, B::Boolean, B::Integer, B::Bigint, B::Numeric, B::Double, B::Date, B::Timestamptz, B::Jsonb })
        for (const bool array : { false, true })
            if (db::Type { base, array }.name() == name) return db::Type { base, array };
    return std::nullopt;
}

} // namespace

QString LocalBackend::openShared(const QString& conninfo, const QString& stateFile)
{
    QString problem;
    if (!PgConnection::parse(conninfo, &problem)) return QStringLiteral("the connection string cannot be read: ") + problem;
    if (stateFile.isEmpty()) return QStringLiteral("a shared database needs a file for this computer's sign-ins");
    problem = open(stateFile);
    if (!problem.isEmpty()) return problem;
    const QFileInfo state(stateFile);
    m_shared = std::make_unique<SharedDatabase>(conninfo, state.dir().filePath(state.completeBaseName() + QStringLiteral(".pgpass")));
    return {};
}

QCoro::Task<void> LocalBackend::answerShared(QPointer<QTcpSocket> socket, LocalRequest request)
{
    const QPointer<LocalBackend> self(this);
    LocalResponse response;
    try {
        response = co_await sharedDispatch(request);
    } catch (const std::exception& e) {
        qWarning("shared database: %s", e.what());
        response = LocalResponse::postgrestError(500, QStringLiteral("XX000"), QStringLiteral("internal error"));
    }
    if (!self || !socket) co_return;
    finishAnswering(socket, response);
}

QCoro::Task<LocalResponse> LocalBackend::sharedDispatch(LocalRequest request)
{
    if (request.header("apikey") != m_anonKey.toUtf8())
        co_return LocalResponse::json(401, QJsonObject { { QStringLiteral("message"), QStringLiteral("Invalid API key") } });
    if (request.path == u"/auth/v1/token" && request.method == "POST" && request.queryValue(QStringLiteral("grant_type")) == u"password")
        co_return co_await sharedSignIn(request);
    if (request.path == u"/auth/v1/token" && request.queryValue(QStringLiteral("grant_type")) == u"refresh_token") {
        // A session lasts only while the database takes the person's password: after a reset (or
        // with the login removed) every session of theirs on this computer ends.
        const auto session = m_database->sessionByRefreshToken(request.json().toObject().value(QStringLiteral("refresh_token")).toString());
        const auto account = session ? m_database->user(session->user) : std::nullopt;
        if (account) {
            std::optional<LocalResponse> failed;
            try {
                co_await m_shared->confirm(account->email);
            } catch (const DatabaseError& e) {
                if (passwordRefused(e)) {
                    const QString reason = endReason(e);
                    endSharedSessions(account->id, account->email, reason);
                    failed = reason.isEmpty() ? LocalResponse::authError(400, QStringLiteral("refresh_token_not_found"),
                                                                         QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"))
                                              : LocalResponse::authError(400, reason, QStringLiteral("The password of this login changed."));
                } else {
                    failed = unreachableAnswer(e, Shape::Auth);
                }
            }
            if (failed) co_return *failed;
        }
    }
    if (request.path.startsWith(QLatin1String("/auth/v1/"))) {
        Caller caller;
        authenticate(request, caller, false);
        const LocalResponse response = auth(request);
        // A person with no sign-in left on this computer: their password goes too.
        if (request.path == u"/auth/v1/logout" && caller.user && sessionCount(*caller.user) == 0)
            if (const auto account = m_database->user(*caller.user)) m_shared->forget(account->email);
        co_return response;
    }
    if (request.path.startsWith(QLatin1String("/rest/v1/"))) {
        Caller caller;
        if (auto denied = authenticate(request, caller, true)) co_return *denied;
        co_return co_await sharedRest(request, caller);
    }
    co_return dispatch(request);
}

QCoro::Task<LocalResponse> LocalBackend::sharedSignIn(LocalRequest request)
{
    const QJsonObject body = request.json().toObject();
    const QString email = body.value(QStringLiteral("email")).toString();
    const QString password = body.value(QStringLiteral("password")).toString();
    QUuid user;
    std::optional<LocalResponse> failed;
    try {
        user = co_await m_shared->signIn(email, password);
    } catch (const DatabaseError& e) {
        if (passwordRefused(e))
            failed = LocalResponse::authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
        else
            failed = unreachableAnswer(e, Shape::Auth);
    }
    if (failed) co_return *failed;
    // The database holds the password; this computer only who signed in.
    m_database->putUser(BackendDatabase::User { user, shareddb::loginOf(email).value_or(email), QString() });
    m_database->forgetEnded(user);
    co_return LocalResponse::json(200, newSession(user, freshSessionId()));
}

void LocalBackend::endSharedSessions(const QUuid& user, const QString& login, const QString& reason)
{
    revokeSessions(user, reason);
    m_shared->forget(login);
}

QString LocalBackend::sharedRole(const SqlCaller& caller)
{
    return caller.signedIn() ? QString() : QStringLiteral("anon");
}

QCoro::Task<LocalResponse> LocalBackend::sharedRest(LocalRequest request, Caller caller)
{
    const RestTarget target = restTarget(request, caller);
    if (target.answer) co_return *target.answer;

    // The caller's own connection; a signed-out caller's requests (the update check) go on any
    // open one, as the anonymous role.
    PgConnection* connection = nullptr;
    std::optional<LocalResponse> failed;
    if (caller.user) {
        const auto account = m_database->user(*caller.user);
        try {
            if (!account) throw DatabaseError(DatabaseError::Kind::NoPassword, QStringLiteral("no such sign-in"));
            connection = co_await m_shared->connectionOf(account->email);
        } catch (const DatabaseError& e) {
            // Signed in here, but no longer in the database's eyes from this computer (its password
            // reset, the login removed): the app signs in again.
            if (passwordRefused(e)) {
                const QString reason = account ? endReason(e) : QString();
                if (account) endSharedSessions(account->id, account->email, reason);
                failed = reason.isEmpty()
                    ? LocalResponse::postgrestError(401, QStringLiteral("PGRST301"), QStringLiteral("JWT is no longer valid here"))
                    : LocalResponse::postgrestError(401, reason, QStringLiteral("The password of this login changed."));
            } else
                failed = unreachableAnswer(e, Shape::Rest);
        }
    } else {
        connection = m_shared->anyConnection();
        if (!connection)
            failed = unreachableAnswer(DatabaseError(DatabaseError::Kind::Unreachable, QStringLiteral("nobody is signed in to the shared database on this computer")),
                                       Shape::Rest);
    }
    if (failed) co_return *failed;
    const SqlCaller sqlCaller { caller.user ? SqlCaller::Role::Authenticated : SqlCaller::Role::Anonymous, caller.user };
    if (target.function) co_return co_await sharedProcedure(*target.function, request, sqlCaller, *connection);
    co_return co_await sharedTable(*target.table, request, sqlCaller, *connection);
}

QCoro::Task<LocalResponse> LocalBackend::sharedTable(const db::Table& table, LocalRequest request, SqlCaller caller, PgConnection& connection)
{
    // A connection that ends is deleted once the event loop comes round: asked for again after each wait.
    const QPointer<PgConnection> open(&connection);
    const QString role = sharedRole(caller);
    try {
        const TableRequest r(table, request, caller, SqlDialect::Postgres);
        QList<QList<db::SqlValue>> rows;
        std::optional<qint64> total;
        if (r.statement()) {
            const SqlStatement statement = *r.statement();
            rows = co_await pgsql::run(connection, statement, role);
        }
        if (r.count()) {
            if (!open) throw DatabaseError(DatabaseError::Kind::Lost, QStringLiteral("The database connection was lost."));
            const SqlStatement count = *r.count();
            const auto counted = co_await pgsql::run(*open, count, role);
            total = std::get<qint64>(counted.value(0).value(0));
        }
        co_return r.answer(rows, total);
    } catch (const PostgrestError& e) {
        co_return e.response(caller.signedIn());
    } catch (const DatabaseError& e) {
        if (e.isConnectionFailure()) co_return unreachableAnswer(e, Shape::Rest);
        co_return pgsql::restError(e).response(caller.signedIn());
    }
}

QCoro::Task<LocalResponse> LocalBackend::sharedProcedure(const db::Function& function, LocalRequest request, SqlCaller caller,
                                                         PgConnection& connection)
{
    const QString role = sharedRole(caller);
    try {
        const QHash<QString, db::SqlValue> arguments = procedureArguments(function, request);
        SqlStatement s;
        QStringList named;
        for (const db::Argument& a : function.arguments) {
            if (!arguments.contains(a.name)) continue;
            s.parameters << arguments.value(a.name);
            s.parameterTypes << a.type;
            named << QStringLiteral("%1 => $%2::%3").arg(db::quoted(a.name)).arg(s.parameters.size()).arg(a.type.name());
        }
        const QString call = QStringLiteral("public.%1(%2)").arg(db::quoted(function.name), named.join(QStringLiteral(", ")));
        if (function.returns == u"table") {
            s.sql = QStringLiteral("SELECT * FROM ") + call;
            for (const db::Column& c : function.resultTable) s.columns.append({ c.name, c.type });
            const auto rows = co_await pgsql::run(connection, s, role);
            LocalResponse response;
            response.body = rowsJson(s, rows);
            response.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8") });
            co_return response;
        }
        const std::optional<db::Type> type = typeNamed(function.returns);
        s.sql = QStringLiteral("SELECT ") + call;
        s.columns.append({ function.name, type.value_or(db::Type { db::BaseType::Text }) });
        const auto rows = co_await pgsql::run(connection, s, role);
        co_return LocalResponse::json(200, type ? db::toJson(*type, rows.value(0).value(0)) : QJsonValue(QJsonValue::Null));
    } catch (const PostgrestError& e) {
        co_return e.response(caller.signedIn());
    } catch (const DatabaseError& e) {
        if (e.isConnectionFailure()) co_return unreachableAnswer(e, Shape::Rest);
        co_return pgsql::restError(e).response(caller.signedIn());
    }
}

} // namespace corvel
