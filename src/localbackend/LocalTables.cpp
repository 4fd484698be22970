#include "localbackend/LocalBackend.h"

#include "localbackend/PostgrestGrammar.h"

#include "core/Clock.h"

#include <QJsonDocument>

#include <algorithm>

// The tables: how each behaves, their rows, and the REST layer's table rules under /rest/v1
// (reads with filters, order and limits, single objects, inserts and upserts with their
// conflicts, updates and deletes, each row kept to its owner) and remote procedures.

namespace corvel {

namespace {

bool containsNul(const QJsonValue& value)
{
    if (value.isString()) return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const auto& v : value.toArray())
            if (containsNul(v)) return true;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key().contains(QChar(0)) || containsNul(it.value())) return true;
    }
    return false;
}

} // namespace

void LocalBackend::defineTable(const QString& name, LocalTable table)
{
    m_tables[name].spec = std::move(table);
}

void LocalBackend::defineAppTables()
{
    LocalTable blocks;
    blocks.ownerColumn = QStringLiteral("user_id");
    blocks.defaults = QJsonObject { { QStringLiteral("source"), QStringLiteral("mac") },
                                    { QStringLiteral("pinned"), false } };
    blocks.columns = QStringList { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("started_at"),
                                   QStringLiteral("ended_at"), QStringLiteral("app_name"), QStringLiteral("window_title"),
                                   QStringLiteral("url"), QStringLiteral("ocr_summary"), QStringLiteral("project_id"),
                                   QStringLiteral("source"), QStringLiteral("created_at"),
                                   QStringLiteral("activity_summary"), QStringLiteral("activity_confidence"),
                                   QStringLiteral("inferred_project_id"), QStringLiteral("pinned"),
                                   QStringLiteral("work_context"), QStringLiteral("device_id"),
                                   QStringLiteral("device_name"), QStringLiteral("input_minutes") };
    defineTable(QStringLiteral("focus_activity_blocks"), blocks);

    LocalTable devices;
    devices.primaryKey = { QStringLiteral("id") };
    devices.generateId = true;
    devices.uniqueKeys = { { QStringLiteral("user_id"), QStringLiteral("device_id") } };
    devices.ownerColumn = QStringLiteral("user_id");
    devices.columns = { QStringLiteral("id"),    QStringLiteral("user_id"),     QStringLiteral("device_id"),
                        QStringLiteral("name"),  QStringLiteral("model"),       QStringLiteral("app_version"),
                        QStringLiteral("last_seen_at") };
    defineTable(QStringLiteral("focus_devices"), devices);

    LocalTable events;
    events.generateId = true;
    events.ownerColumn = QStringLiteral("user_id");
    events.columns = { QStringLiteral("id"),          QStringLiteral("user_id"),   QStringLiteral("surface"),
                       QStringLiteral("event_type"),  QStringLiteral("target_kind"), QStringLiteral("target_id"),
                       QStringLiteral("payload"),     QStringLiteral("created_at") };
    defineTable(QStringLiteral("companion_events"), events);

    defineHanilTables();
    defineTodoTables();

    LocalTable reports;
    reports.ownerColumn = QStringLiteral("user_id");
    reports.columns = { QStringLiteral("id"),         QStringLiteral("user_id"),    QStringLiteral("report_type"),
                        QStringLiteral("period_start"), QStringLiteral("period_end"), QStringLiteral("content"),
                        QStringLiteral("created_at") };
    defineTable(QStringLiteral("focus_reports"), reports);
}

void LocalBackend::defineHanilTables()
{
    auto ownedTable = [](QStringList primaryKey, QStringList columns) {
        LocalTable t;
        t.primaryKey = std::move(primaryKey);
        t.ownerColumn = QStringLiteral("user_id");
        t.columns = std::move(columns);
        return t;
    };
    defineTable(QStringLiteral("hanil"),
                ownedTable({ QStringLiteral("id") },
                           { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("name"),
                             QStringLiteral("summary"), QStringLiteral("kind"), QStringLiteral("status"),
                             QStringLiteral("project_id"), QStringLiteral("todo_id"), QStringLiteral("category"),
                             QStringLiteral("first_day"), QStringLiteral("last_day"),
                             QStringLiteral("total_minutes"), QStringLiteral("cues"), QStringLiteral("locked") }));
    defineTable(QStringLiteral("hanil_minutes"),
                ownedTable({ QStringLiteral("hanil_id"), QStringLiteral("day"), QStringLiteral("hour") },
                           { QStringLiteral("user_id"), QStringLiteral("hanil_id"), QStringLiteral("day"),
                             QStringLiteral("hour"), QStringLiteral("minutes") }));
    defineTable(QStringLiteral("hanil_days"),
                ownedTable({ QStringLiteral("user_id"), QStringLiteral("day") },
                           { QStringLiteral("user_id"), QStringLiteral("day"), QStringLiteral("hours"),
                             QStringLiteral("allocation"), QStringLiteral("work_minutes"),
                             QStringLiteral("rest_minutes"), QStringLiteral("calendar"), QStringLiteral("verdict"),
                             QStringLiteral("best_hour") }));
    defineTable(QStringLiteral("hanil_suggestions"),
                ownedTable({ QStringLiteral("id") },
                           { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("kind"),
                             QStringLiteral("title"), QStringLiteral("hanil_ids"), QStringLiteral("project_id"),
                             QStringLiteral("minutes"), QStringLiteral("day"), QStringLiteral("status") }));
}

// "todos", "todo_categories" and "focus_projects" as the to-do and project repositories use them.
void LocalBackend::defineTodoTables()
{
    LocalTable todos;
    todos.generateId = true;
    todos.ownerColumn = QStringLiteral("user_id");
    todos.defaults = QJsonObject { { QStringLiteral("source"), QStringLiteral("user") },
                                   { QStringLiteral("is_completed"), false } };
    todos.columns = { QStringLiteral("id"),           QStringLiteral("user_id"),         QStringLiteral("title"),
                      QStringLiteral("memo"),         QStringLiteral("is_completed"),    QStringLiteral("urgency"),
                      QStringLiteral("due_date"),     QStringLiteral("category"),        QStringLiteral("goal_id"),
                      QStringLiteral("source"),       QStringLiteral("reminder_offset"), QStringLiteral("reminder_source"),
                      QStringLiteral("status"),       QStringLiteral("status_changed_at"), QStringLiteral("created_at"),
                      QStringLiteral("updated_at"),   QStringLiteral("is_active"),       QStringLiteral("position") };
    todos.createdAtColumn = QStringLiteral("created_at");
    todos.updatedAtColumn = QStringLiteral("updated_at");
    defineTable(QStringLiteral("todos"), todos);

    LocalTable categories;
    categories.generateId = true;
    categories.ownerColumn = QStringLiteral("user_id");
    categories.ownerFromCaller = true;
    categories.columns = { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("name"),
                           QStringLiteral("position"), QStringLiteral("created_at") };
    categories.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("todo_categories"), categories);

    LocalTable projects;
    projects.generateId = true;
    projects.ownerColumn = QStringLiteral("user_id");
    projects.ownerFromCaller = true;
    projects.defaults = QJsonObject { { QStringLiteral("status"), QStringLiteral("active") } };
    projects.columns = { QStringLiteral("id"),     QStringLiteral("user_id"),       QStringLiteral("name"),
                         QStringLiteral("color"),  QStringLiteral("goal_id"),       QStringLiteral("mapping_rules"),
                         QStringLiteral("status"), QStringLiteral("description"),   QStringLiteral("created_at") };
    projects.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("focus_projects"), projects);

    LocalTable goals;
    goals.generateId = true;
    goals.ownerColumn = QStringLiteral("user_id");
    goals.defaults = QJsonObject { { QStringLiteral("status"), QStringLiteral("active") } };
    goals.columns = { QStringLiteral("id"),           QStringLiteral("user_id"),            QStringLiteral("title"),
                      QStringLiteral("description"),  QStringLiteral("type"),               QStringLiteral("year"),
                      QStringLiteral("percentage"),   QStringLiteral("monthly_status"),     QStringLiteral("monthly_progress"),
                      QStringLiteral("target_value"), QStringLiteral("target_unit"),        QStringLiteral("target_date"),
                      QStringLiteral("target_date_source"), QStringLiteral("priority_rank"), QStringLiteral("status"),
                      QStringLiteral("created_at") };
    goals.createdAtColumn = QStringLiteral("created_at");
    defineTable(QStringLiteral("goals"), goals);

    LocalTable yearTexts;
    yearTexts.generateId = true;
    yearTexts.ownerColumn = QStringLiteral("user_id");
    yearTexts.columns = { QStringLiteral("id"), QStringLiteral("user_id"), QStringLiteral("year"), QStringLiteral("content") };
    defineTable(QStringLiteral("year_goal_texts"), yearTexts);
}

QString LocalBackend::timestampText() const
{
    const QDateTime t = now().toUTC();
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000+00:00");
}

void LocalBackend::insertRows(const QString& table, const QJsonArray& rows)
{
    auto& t = m_tables[table];
    for (const auto& r : rows) {
        t.rows.append(r);
        noteRowChange(table, std::nullopt, r.toObject());
    }
    persist();
}

QJsonArray LocalBackend::rows(const QString& table) const
{
    return m_tables.value(table).rows;
}

int LocalBackend::updateRows(const QString& table, const std::function<bool(const QJsonObject&)>& pick,
                             const std::function<void(QJsonObject&)>& change)
{
    auto& t = m_tables[table];
    int changed = 0;
    for (qsizetype i = 0; i < t.rows.size(); ++i) {
        QJsonObject row = t.rows.at(i).toObject();
        if (!pick(row)) continue;
        const QJsonObject before = row;
        change(row);
        t.rows.replace(i, row);
        noteRowChange(table, before, row);
        ++changed;
    }
    return changed;
}

void LocalBackend::clearRows(const QString& table)
{
    for (const auto& r : m_tables.value(table).rows) noteRowChange(table, r.toObject(), std::nullopt);
    m_tables[table].rows = QJsonArray();
    persist();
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
    using namespace postgrest;
    const QString resource = request.path.mid(QStringLiteral("/rest/v1/").size());
    if (resource.startsWith(QLatin1String("rpc/"))) {
        const auto name = resource.mid(4);
        const auto it = m_rpcs.constFind(name);
        if (it == m_rpcs.constEnd())
            return LocalResponse::postgrestError(404, QStringLiteral("PGRST202"),
                           QStringLiteral("Could not find the function public.%1 in the schema cache").arg(name));
        return (*it)(request, caller.user);
    }
    if (!m_tables.contains(resource))
        return LocalResponse::postgrestError(404, QStringLiteral("PGRST205"),
                       QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(resource));
    Table& table = m_tables[resource];
    const LocalTable& spec = table.spec;
    if (spec.readOnly && request.method != "GET" && request.method != "HEAD")
        return LocalResponse::postgrestError(403, QStringLiteral("42501"), QStringLiteral("permission denied for table %1").arg(resource));

    // --- read the query
    QStringList select;
    QList<Condition> conditions;
    QList<OrderTerm> order;
    std::optional<int> limit;
    int offset = 0;
    std::optional<QStringList> onConflict;
    std::optional<QStringList> columns;
    try {
        for (const auto& [name, value] : request.query) {
            if (name == QLatin1String("select"))
                select = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else if (name == QLatin1String("order"))
                order = parseOrder(value);
            else if (name == QLatin1String("limit"))
                limit = value.toInt();
            else if (name == QLatin1String("offset"))
                offset = value.toInt();
            else if (name == QLatin1String("on_conflict"))
                onConflict = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else if (name == QLatin1String("columns"))
                columns = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else
                conditions << parseFilter(name, value);
        }
    } catch (const ParseError& e) {
        return LocalResponse::postgrestError(400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse filter\""), e.message);
    }
    if (select.isEmpty()) select = { QStringLiteral("*") };

    if (!spec.columns.isEmpty()) {
        QStringList used;
        for (const auto& c : conditions) collectColumns(c, used);
        for (const auto& o : order) used << o.column;
        for (const auto& s : select) {
            if (s == QLatin1String("*")) continue;
            const int colon = s.indexOf(QLatin1Char(':'));
            used << (colon < 0 ? s : s.mid(colon + 1));
        }
        if (onConflict) used << *onConflict;
        if (columns) used << *columns;
        for (const auto& c : used)
            if (!spec.columns.contains(c))
                return LocalResponse::postgrestError(400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(resource, c));
    }

    auto visible = [&](const QJsonObject& row) {
        if (spec.ownerColumn.isEmpty()) return true;
        if (!caller.user) return false;
        const auto owner = row.value(spec.ownerColumn);
        return owner.isString() && QUuid(owner.toString()) == *caller.user;
    };
    auto matches = [&](const QJsonObject& row) {
        if (!visible(row)) return false;
        for (const auto& c : conditions)
            if (evaluate(c, row) != std::optional<bool>(true)) return false;
        return true;
    };
    const auto prefer = preferences(request);
    const bool representation = prefer.value(QStringLiteral("return")) == QLatin1String("representation");
    const bool singleObject = request.header("Accept").startsWith("application/vnd.pgrst.object+json");

    auto answer = [&](int status, const QList<QJsonObject>& rows, bool withBody) {
        if (singleObject) {
            if (rows.size() != 1)
                return LocalResponse::postgrestError(406, QStringLiteral("PGRST116"),
                               QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                               QStringLiteral("The result contains %1 rows").arg(rows.size()));
            return LocalResponse::json(status == 204 ? 200 : status, project(rows.first(), select));
        }
        if (!withBody) return LocalResponse::empty(status);
        QJsonArray out;
        for (const auto& r : rows) out.append(project(r, select));
        return LocalResponse::json(status == 204 ? 200 : status, out);
    };

    if (request.method == "GET" || request.method == "HEAD") {
        QList<QJsonObject> found;
        for (const auto& r : table.rows)
            if (matches(r.toObject())) found << r.toObject();
        std::stable_sort(found.begin(), found.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            for (const auto& t : order) {
                const auto x = a.value(t.column);
                const auto y = b.value(t.column);
                if (isNull(x) && isNull(y)) continue;
                if (isNull(x) || isNull(y)) return isNull(x) == t.nullsFirst;
                const int cmp = compareValues(x, y);
                if (cmp != 0) return t.ascending ? cmp < 0 : cmp > 0;
            }
            return false;
        });
        found = found.mid(offset);
        if (limit) found = found.mid(0, *limit);
        return answer(200, found, true);
    }

    if (request.method == "DELETE") {
        QList<QJsonObject> removed;
        QJsonArray kept;
        for (const auto& r : table.rows) {
            if (matches(r.toObject()))
                removed << r.toObject();
            else
                kept.append(r);
        }
        table.rows = kept;
        for (const auto& r : removed) noteRowChange(resource, r, std::nullopt);
        return answer(representation ? 200 : 204, removed, representation);
    }

    const auto body = request.json();
    // PostgreSQL keeps no NUL in text: the whole statement fails, as the server answers it.
    if (containsNul(body))
        return LocalResponse::postgrestError(400, QStringLiteral("22P05"), QStringLiteral("unsupported Unicode escape sequence"),
                       QStringLiteral("\\u0000 cannot be converted to text."));
    if (request.method == "PATCH") {
        if (!body.isObject()) return LocalResponse::postgrestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        const auto changes = body.toObject();
        if (!spec.columns.isEmpty())
            for (const auto& k : changes.keys())
                if (!spec.columns.contains(k))
                    return LocalResponse::postgrestError(400, QStringLiteral("PGRST204"),
                                   QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(k, resource));
        QList<QJsonObject> updated;
        QList<QJsonObject> before;
        QJsonArray next;
        for (const auto& r : table.rows) {
            auto row = r.toObject();
            if (matches(row)) {
                before << row;
                for (auto it = changes.begin(); it != changes.end(); ++it) row.insert(it.key(), it.value());
                if (!spec.updatedAtColumn.isEmpty()) row.insert(spec.updatedAtColumn, timestampText());
                if (!visible(row))
                    return LocalResponse::postgrestError(403, QStringLiteral("42501"),
                                   QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(resource));
                updated << row;
            }
            next.append(row);
        }
        table.rows = next;
        for (qsizetype i = 0; i < updated.size(); ++i) noteRowChange(resource, before.at(i), updated.at(i));
        return answer(representation ? 200 : 204, updated, representation);
    }

    if (request.method != "POST") return LocalResponse::postgrestError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));

    // --- insert / upsert
    QList<QJsonObject> payload;
    if (body.isObject()) {
        payload << body.toObject();
    } else if (body.isArray()) {
        for (const auto& r : body.toArray()) {
            if (!r.isObject()) return LocalResponse::postgrestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
            payload << r.toObject();
        }
    } else {
        return LocalResponse::postgrestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    }
    QStringList writtenColumns;
    if (columns) {
        writtenColumns = *columns;
    } else if (!payload.isEmpty()) {
        writtenColumns = payload.first().keys();
        for (const auto& r : payload)
            if (r.keys() != writtenColumns) return LocalResponse::postgrestError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
    }
    if (!spec.columns.isEmpty())
        for (const auto& k : writtenColumns)
            if (!spec.columns.contains(k))
                return LocalResponse::postgrestError(400, QStringLiteral("PGRST204"),
                               QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(k, resource));

    const auto resolution = prefer.value(QStringLiteral("resolution"));
    const bool upsert = !resolution.isEmpty();
    QStringList conflictKey = spec.primaryKey;
    if (onConflict) {
        bool known = sameColumns(*onConflict, spec.primaryKey);
        for (const auto& u : spec.uniqueKeys) known = known || sameColumns(*onConflict, u);
        if (!known)
            return LocalResponse::postgrestError(400, QStringLiteral("42P10"),
                           QStringLiteral("there is no unique or exclusion constraint matching the ON CONFLICT columns"));
        conflictKey = *onConflict;
    }
    QList<QStringList> keys { spec.primaryKey };
    keys << spec.uniqueKeys;

    QJsonArray next = table.rows;
    QList<QJsonObject> written;
    QList<int> touched;
    for (const auto& incoming : payload) {
        QJsonObject row = spec.defaults;
        for (const auto& c : writtenColumns) {
            const auto v = incoming.value(c);
            row.insert(c, v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
        }
        if (spec.generateId && isNull(row.value(QStringLiteral("id"))))
            row.insert(QStringLiteral("id"), postgrest::idText(QUuid::createUuid()));
        if (spec.ownerFromCaller && caller.user && isNull(row.value(spec.ownerColumn)))
            row.insert(spec.ownerColumn, postgrest::idText(*caller.user));
        if (!spec.createdAtColumn.isEmpty() && isNull(row.value(spec.createdAtColumn)))
            row.insert(spec.createdAtColumn, timestampText());
        if (!spec.updatedAtColumn.isEmpty()) row.insert(spec.updatedAtColumn, timestampText());
        if (!spec.ownerColumn.isEmpty() && !visible(row))
            return LocalResponse::postgrestError(caller.user ? 403 : 401, QStringLiteral("42501"),
                           QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(resource));

        if (!upsert) {
            for (const auto& key : keys)
                for (const auto& r : next)
                    if (sameKey(r.toObject(), row, key))
                        return LocalResponse::postgrestError(409, QStringLiteral("23505"),
                                       QStringLiteral("duplicate key value violates unique constraint \"%1_%2\"")
                                           .arg(resource, key == spec.primaryKey ? QStringLiteral("pkey") : key.join(QLatin1Char('_'))));
        }
        int existing = -1;
        if (upsert)
            for (int i = 0; i < next.size() && existing < 0; ++i)
                if (sameKey(next.at(i).toObject(), row, conflictKey)) existing = i;
        if (existing < 0) {
            next.append(row);
            touched << next.size() - 1;
            written << row;
            continue;
        }
        if (resolution == QLatin1String("ignore-duplicates")) continue;
        if (touched.contains(existing))
            return LocalResponse::postgrestError(500, QStringLiteral("21000"),
                           QStringLiteral("ON CONFLICT DO UPDATE command cannot affect row a second time"));
        auto current = next.at(existing).toObject();
        if (!visible(current))
            return LocalResponse::postgrestError(403, QStringLiteral("42501"),
                           QStringLiteral("new row violates row-level security policy (USING expression) for table \"%1\"").arg(resource));
        for (const auto& c : writtenColumns) current.insert(c, row.value(c));
        if (!spec.updatedAtColumn.isEmpty()) current.insert(spec.updatedAtColumn, timestampText());
        next.replace(existing, current);
        touched << existing;
        written << current;
    }
    for (const int i : touched)
        noteRowChange(resource, i < table.rows.size() ? std::optional<QJsonObject>(table.rows.at(i).toObject()) : std::nullopt,
                      next.at(i).toObject());
    table.rows = next;
    return answer(201, written, representation);
}

} // namespace corvel
