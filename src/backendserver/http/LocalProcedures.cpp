#include "backendserver/http/LocalBackend.h"

#include "backendserver/rest/PostgrestError.h"
#include "backendserver/sqlite/SqliteSchema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <optional>

// The remote procedures of the migrations' 0003 file, as statements over the same tables: each
// checks its arguments in the order its PostgreSQL function does, answers the same errors
// (22023 for an argument missing or of the wrong kind, P0002 for a row the caller does not have,
// 42501 without a caller) and touches only the caller's rows. PostgreSQL runs the functions of
// the migrations themselves; these are for the SQLite tables.

namespace corvel {

namespace {

const SqlCaller tableOwner { SqlCaller::Role::Owner, std::nullopt };

class Call {
public:
    Call(BackendDatabase& database, const db::Function& function, SqlCaller caller, QHash<QString, db::SqlValue> arguments)
        : m_database(database)
        , m_function(function)
        , m_caller(std::move(caller))
        , m_arguments(std::move(arguments))
    {
    }

    // The caller's id, as app_private.caller() answers it.
    QString user() const
    {
        if (!m_caller.user)
            throw PostgrestError(QStringLiteral("42501"), QStringLiteral("permission denied: sign in first"));
        return m_caller.user->toString(QUuid::WithoutBraces);
    }
    db::SqlValue argument(const QString& name) const { return m_arguments.value(name); }
    std::optional<QString> text(const QString& name) const
    {
        const db::SqlValue v = argument(name);
        if (const auto* s = std::get_if<QString>(&v)) return *s;
        return std::nullopt;
    }
    [[noreturn]] void badArgument(const QString& name) const
    {
        throw PostgrestError(QStringLiteral("22023"),
                             QStringLiteral("%1: argument \"%2\" is missing or of the wrong kind").arg(m_function.name, name));
    }
    [[noreturn]] void noSuch(const QString& what) const
    {
        throw PostgrestError(QStringLiteral("P0002"), QStringLiteral("%1: no such %2").arg(m_function.name, what));
    }
    // The id in the argument, or 22023 when it is missing or no id (the nil id included).
    QString idArgument(const QString& name) const
    {
        static const QRegularExpression form(QStringLiteral(
            "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
        const auto value = text(name);
        if (!value || !form.match(*value).hasMatch()) badArgument(name);
        const QString id = std::get<QString>(db::fromText(db::Type { db::BaseType::Uuid }, *value));
        if (id == u"00000000-0000-0000-0000-000000000000") badArgument(name);
        return id;
    }

    RestStatement on(const QString& table) const { return RestStatement(tableOf(table), tableOwner); }
    const db::Table& tableOf(const QString& table) const
    {
        const db::Table* t = db::Schema::shipped().table(table);
        if (!t) throw PostgrestError(QStringLiteral("42P01"), QStringLiteral("relation \"public.%1\" does not exist").arg(table));
        return *t;
    }
    QList<QList<db::SqlValue>> run(const SqlStatement& s, const QString& table) const
    {
        return m_database.run(s, &tableOf(table), m_caller);
    }
    QString now() const { return std::get<QString>(m_database.run(SqlStatement { QStringLiteral("SELECT now()"), {}, { { {}, db::Type {} } }, {}, {} }).value(0).value(0)); }

private:
    BackendDatabase& m_database;
    const db::Function& m_function;
    SqlCaller m_caller;
    QHash<QString, db::SqlValue> m_arguments;
};

postgrest::Condition eq(const QString& column, const QString& value)
{
    postgrest::Condition c;
    c.column = column;
    c.op = QStringLiteral("eq");
    c.values = { value };
    return c;
}

// White space at both ends, as the apps trim names (Unicode blanks included).
QString trimmed(const QString& text)
{
    static const QString blanks = QStringLiteral("[\\s\\x{0085}\\x{00a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}]");
    static const QRegularExpression ends(QStringLiteral("^%1+|%1+$").arg(blanks));
    QString out = text;
    return out.remove(ends);
}

using Body = std::function<QJsonValue(const Call&)>;

QJsonValue renameTodoCategory(const Call& call)
{
    const QString user = call.user();
    const auto from = call.text(QStringLiteral("old_name"));
    const auto to = call.text(QStringLiteral("new_name"));
    if (!from) call.badArgument(QStringLiteral("old_name"));
    if (!to) call.badArgument(QStringLiteral("new_name"));
    const auto renamed = call.run(call.on(QStringLiteral("todos")).update(QJsonObject { { QStringLiteral("category"), *to } },
                                                                         { eq(QStringLiteral("user_id"), user), eq(QStringLiteral("category"), *from) }, {}),
                                  QStringLiteral("todos"));
    call.run(call.on(QStringLiteral("todo_categories")).update(QJsonObject { { QStringLiteral("name"), *to } },
                                                               { eq(QStringLiteral("user_id"), user), eq(QStringLiteral("name"), *from) }, {}),
             QStringLiteral("todo_categories"));
    return int(renamed.size());
}

QJsonValue reorderTodoCategories(const Call& call)
{
    const QString user = call.user();
    const auto names = call.text(QStringLiteral("names"));
    const QJsonDocument list = QJsonDocument::fromJson(names.value_or(QString()).toUtf8());
    if (!names || !list.isArray()) call.badArgument(QStringLiteral("names"));
    QStringList order;
    for (const QJsonValue& name : list.array())
        if (name.isString() && !order.contains(name.toString())) order << name.toString();
    const RestStatement categories = call.on(QStringLiteral("todo_categories"));
    QSet<QString> present;
    for (int i = 0; i < order.size(); ++i) {
        const auto changed = call.run(categories.update(QJsonObject { { QStringLiteral("position"), i } },
                                                        { eq(QStringLiteral("user_id"), user), eq(QStringLiteral("name"), order.at(i)) }, {}),
                                      QStringLiteral("todo_categories"));
        if (!changed.isEmpty()) present.insert(order.at(i));
    }
    // A name that so far lived only on to-dos gets its own row in the new order.
    RestStatement::Insert added;
    added.columns = { QStringLiteral("user_id"), QStringLiteral("name"), QStringLiteral("position") };
    for (int i = 0; i < order.size(); ++i)
        if (!present.contains(order.at(i)))
            added.rows << QJsonObject { { QStringLiteral("user_id"), user }, { QStringLiteral("name"), order.at(i) }, { QStringLiteral("position"), i } };
    if (!added.rows.isEmpty()) call.run(categories.insert(added, {}), QStringLiteral("todo_categories"));
    return int(order.size());
}

// Changes the caller's work episode `id`; none changed is no such work.
void changeEpisode(const Call& call, const QString& user, const QString& id, const QJsonObject& changes)
{
    const auto changed = call.run(call.on(QStringLiteral("hanil")).update(changes, { eq(QStringLiteral("user_id"), user), eq(QStringLiteral("id"), id) }, {}),
                                  QStringLiteral("hanil"));
    if (changed.isEmpty()) call.noSuch(QStringLiteral("work"));
}

QJsonValue hanilRename(const Call& call)
{
    const QString user = call.user();
    const auto name = call.text(QStringLiteral("p_name"));
    const QString clean = name ? trimmed(*name) : QString();
    if (clean.isEmpty()) call.badArgument(QStringLiteral("p_name"));
    const QString id = call.idArgument(QStringLiteral("p_id"));
    changeEpisode(call, user, id, QJsonObject { { QStringLiteral("name"), clean } });
    return QJsonValue::Null;
}

QJsonValue hanilMove(const Call& call)
{
    const QString user = call.user();
    const QString id = call.idArgument(QStringLiteral("p_id"));
    QJsonValue project = QJsonValue::Null;
    QJsonValue todo = QJsonValue::Null;
    if (call.text(QStringLiteral("p_project_id"))) project = call.idArgument(QStringLiteral("p_project_id"));
    if (call.text(QStringLiteral("p_todo_id"))) todo = call.idArgument(QStringLiteral("p_todo_id"));
    changeEpisode(call, user, id, QJsonObject { { QStringLiteral("project_id"), project }, { QStringLiteral("todo_id"), todo } });
    return QJsonValue::Null;
}

QJsonValue hanilSetStatus(const Call& call)
{
    const QString user = call.user();
    const auto status = call.text(QStringLiteral("p_status"));
    if (!status || (*status != u"active" && *status != u"done")) call.badArgument(QStringLiteral("p_status"));
    const QString id = call.idArgument(QStringLiteral("p_id"));
    changeEpisode(call, user, id, QJsonObject { { QStringLiteral("status"), *status } });
    return QJsonValue::Null;
}

QJsonValue hanilSuggestionAct(const Call& call)
{
    const QString user = call.user();
    const QString id = call.idArgument(QStringLiteral("p_id"));
    const auto action = call.text(QStringLiteral("p_action"));
    static const QStringList actions { QStringLiteral("open"), QStringLiteral("added"), QStringLiteral("folded"), QStringLiteral("rejected") };
    if (!action || !actions.contains(*action)) call.badArgument(QStringLiteral("p_action"));
    const auto changed = call.run(call.on(QStringLiteral("hanil_suggestions"))
                                      .update(QJsonObject { { QStringLiteral("status"), *action } },
                                              { eq(QStringLiteral("user_id"), user), eq(QStringLiteral("id"), id) }, {}),
                                  QStringLiteral("hanil_suggestions"));
    if (changed.isEmpty()) call.noSuch(QStringLiteral("suggestion"));
    // Nothing is made from a suggestion here: that takes the server's organiser.
    return QJsonValue::Null;
}

// Minutes of the caller's activity blocks per project (its own, else the inferred one) in each
// of the last `p_weeks` weeks of seven days; the last index is the week up to now. Seconds count
// whole, and a week's sum is rounded half away from zero. A block kept from before ends had to be
// finite is passed over.
QJsonValue projectWeekMinutes(const Call& call)
{
    const db::SqlValue weeksArgument = call.argument(QStringLiteral("p_weeks"));
    const auto* weeks = std::get_if<qint64>(&weeksArgument);
    if (!weeks || *weeks < 1 || *weeks > 52) call.badArgument(QStringLiteral("p_weeks"));
    const QString user = call.user();
    const QString now = call.now();
    const qint64 nowMicros = db::epochMicroseconds(now.toLatin1()).value_or(0);
    const qint64 startMicros = nowMicros - *weeks * 7 * 86'400'000'000LL;
    const QString start = db::timestampText(QDateTime::fromMSecsSinceEpoch(startMicros / 1000, Qt::UTC));
    // The blocks in the order of their start, as the index holds them; the stretches are counted
    // here in one pass, where windows over the blocks took SQLite tens of milliseconds for a
    // month of them. Blocks that start together fall in one stretch whatever their order.
    SqlStatement s;
    s.sql = QStringLiteral(
        "SELECT coalesce(project_id, inferred_project_id), started_at, ended_at FROM focus_activity_blocks"
        " WHERE user_id = ? AND started_at >= ? AND started_at < ? AND ended_at > started_at"
        " AND ended_at NOT IN ('infinity', '-infinity') AND coalesce(project_id, inferred_project_id) IS NOT NULL"
        " ORDER BY started_at");
    s.parameters = { user, start, now };
    const db::Type text { db::BaseType::Text };
    s.columns = { { QStringLiteral("project"), text }, { QStringLiteral("started_at"), text }, { QStringLiteral("ended_at"), text } };

    // Within a project and week, a block that starts before every earlier one has ended joins
    // their stretch (overlapping blocks of two computers count once), and each stretch counts
    // whole: from its first start to its last end, in whole seconds.
    struct Week {
        QString stretchStart;
        QString stretchEnd;
        std::optional<qint64> seconds;
    };
    auto epoch = [](const QString& kept) { return db::epochMicroseconds(kept.toLatin1()); };
    auto close = [&](Week& w) {
        const auto from = epoch(w.stretchStart);
        const auto to = epoch(w.stretchEnd);
        if (from && to) w.seconds = w.seconds.value_or(0) + (*to - *from) / 1'000'000;
    };
    // Ordered as the answer is: by project, then week (one that cannot be told first).
    std::map<std::pair<QString, std::optional<qint64>>, Week> sums;
    for (const auto& row : call.run(s, QStringLiteral("focus_activity_blocks"))) {
        const QString& project = std::get<QString>(row.at(0));
        const QString& started = std::get<QString>(row.at(1));
        const QString& ended = std::get<QString>(row.at(2));
        std::optional<qint64> week;
        if (const auto at = epoch(started)) week = std::min(*weeks - 1, (*at - startMicros) / 604'800'000'000LL);
        const auto [it, first] = sums.try_emplace({ project, week });
        Week& w = it->second;
        if (first) {
            w.stretchStart = started;
            w.stretchEnd = ended;
        } else if (started >= w.stretchEnd) {
            close(w);
            w.stretchStart = started;
            w.stretchEnd = ended;
        } else if (ended > w.stretchEnd) {
            w.stretchEnd = ended;
        }
    }
    QJsonArray out;
    for (auto& [key, w] : sums) {
        close(w);
        if (!w.seconds || *w.seconds <= 0) continue;
        // round() of SQLite and PostgreSQL: half away from zero.
        const double minutes = double(*w.seconds) / 60.0;
        out.append(QJsonObject { { QStringLiteral("project_id"), key.first },
                                 { QStringLiteral("week_index"), key.second ? QJsonValue(*key.second) : QJsonValue(QJsonValue::Null) },
                                 { QStringLiteral("minutes"), qint64(minutes + 0.5) } });
    }
    return out;
}

const QHash<QString, Body>& bodies()
{
    static const QHash<QString, Body> all {
        { QStringLiteral("rename_todo_category"), renameTodoCategory },
        { QStringLiteral("reorder_todo_categories"), reorderTodoCategories },
        { QStringLiteral("hanil_rename"), hanilRename },
        { QStringLiteral("hanil_move"), hanilMove },
        { QStringLiteral("hanil_set_status"), hanilSetStatus },
        { QStringLiteral("hanil_suggestion_act"), hanilSuggestionAct },
        // Organising work episodes takes the server's AI: the request is declined, and the app
        // then asks for an AI connection.
        { QStringLiteral("hanil_request_now"), [](const Call&) { return QJsonValue(false); } },
        { QStringLiteral("hanil_status"),
          [](const Call&) {
              return QJsonArray { QJsonObject { { QStringLiteral("has_pipeline"), false },
                                                { QStringLiteral("stalled_reason"), QJsonValue::Null },
                                                { QStringLiteral("processed_until"), QJsonValue::Null },
                                                { QStringLiteral("migrate_done"), true } } };
          } },
        { QStringLiteral("project_week_minutes"), projectWeekMinutes },
    };
    return all;
}

} // namespace

QHash<QString, db::SqlValue> LocalBackend::procedureArguments(const db::Function& function, const LocalRequest& request) const
{
    const QJsonValue body = request.body.trimmed().isEmpty() ? QJsonValue(QJsonObject()) : request.json();
    if (!body.isObject()) throw PostgrestError(QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    const QJsonObject given = body.toObject();
    // The REST layer finds a function by the names of the arguments sent.
    QStringList unknown;
    for (auto it = given.begin(); it != given.end(); ++it) {
        const bool known = std::any_of(function.arguments.begin(), function.arguments.end(),
                                       [&](const db::Argument& a) { return a.name == it.key(); });
        if (!known) unknown << it.key();
    }
    if (!unknown.isEmpty()) {
        QStringList sent = given.keys();
        sent.sort();
        throw PostgrestError(QStringLiteral("PGRST202"),
                             QStringLiteral("Could not find the function public.%1(%2) in the schema cache").arg(function.name, sent.join(QStringLiteral(", "))),
                             {}, {}, 404);
    }
    QHash<QString, db::SqlValue> arguments;
    for (const db::Argument& a : function.arguments) {
        if (given.contains(a.name)) arguments.insert(a.name, db::fromJson(a.type, given.value(a.name)));
        else if (!a.defaultLiteral.isNull()) arguments.insert(a.name, db::fromText(a.type, a.defaultLiteral));
        else if (!a.hasDefault)
            throw PostgrestError(QStringLiteral("PGRST202"),
                                 QStringLiteral("Could not find the function public.%1 without its argument %2 in the schema cache").arg(function.name, a.name),
                                 {}, {}, 404);
    }
    return arguments;
}

LocalResponse LocalBackend::procedure(const db::Function& function, const LocalRequest& request, const SqlCaller& caller)
{
    try {
        if (!function.mayExecute(caller.roleName()))
            throw PostgrestError(QStringLiteral("42501"), QStringLiteral("permission denied for function %1").arg(function.name));
        const QHash<QString, db::SqlValue> arguments = procedureArguments(function, request);
        const auto body_ = bodies().constFind(function.name);
        if (body_ == bodies().constEnd())
            return LocalResponse::postgrestError(501, QStringLiteral("0A000"),
                                                 QStringLiteral("the local backend has no %1").arg(function.name));
        m_database->setCaller(caller.user);
        BackendDatabase::Transaction transaction(*m_database);
        const QJsonValue result = (*body_)(Call(*m_database, function, caller, arguments));
        transaction.commit();
        return LocalResponse::json(200, result);
    } catch (const PostgrestError& e) {
        return e.response(caller.signedIn());
    } catch (const std::runtime_error& e) {
        qWarning("local backend: %s", e.what());
        return LocalResponse::postgrestError(500, QStringLiteral("58030"), QStringLiteral("could not write to the data file"));
    }
}

} // namespace corvel
