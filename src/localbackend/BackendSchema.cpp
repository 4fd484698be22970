#include "localbackend/BackendSchema.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace corvel::BackendSchema {

namespace {

using Request = LocalRequest;
using Response = LocalResponse;

const QString userColumn = QStringLiteral("user_id");

// A table whose rows belong to the user in "user_id", filled from the caller when left out.
LocalTable owned(QStringList primaryKey = { QStringLiteral("id") })
{
    LocalTable t;
    t.generateId = primaryKey == QStringList { QStringLiteral("id") };
    t.primaryKey = std::move(primaryKey);
    t.ownerColumn = userColumn;
    t.ownerFromCaller = true;
    t.createdAtColumn = QStringLiteral("created_at");
    return t;
}

LocalTable withDefaults(LocalTable t, QJsonObject defaults)
{
    t.defaults = std::move(defaults);
    return t;
}

struct TableEntry {
    QString name;
    LocalTable table;
};

QList<TableEntry> tableEntries()
{
    LocalTable todos = withDefaults(owned(), { { QStringLiteral("source"), QStringLiteral("user") },
                                               { QStringLiteral("is_completed"), false },
                                               { QStringLiteral("is_active"), false },
                                               { QStringLiteral("status"), QStringLiteral("active") } });
    todos.updatedAtColumn = QStringLiteral("updated_at");
    LocalTable devices = owned();
    devices.uniqueKeys = { { userColumn, QStringLiteral("device_id") } };
    // Read by everyone, signed in or not; written only by whoever runs the backend.
    LocalTable appConfig;
    appConfig.primaryKey = { QStringLiteral("platform") };
    appConfig.readOnly = true;
    const QJsonObject active { { QStringLiteral("status"), QStringLiteral("active") } };
    return {
        { QStringLiteral("app_config"), appConfig },
        { QStringLiteral("companion_events"), owned() },
        { QStringLiteral("daily_time_blocks"), owned() },
        { QStringLiteral("focus_activity_blocks"),
          withDefaults(owned(), { { QStringLiteral("source"), QStringLiteral("mac") }, { QStringLiteral("pinned"), false } }) },
        { QStringLiteral("focus_devices"), devices },
        { QStringLiteral("focus_projects"), withDefaults(owned(), active) },
        { QStringLiteral("focus_reports"), owned() },
        { QStringLiteral("goals"), withDefaults(owned(), active) },
        { QStringLiteral("google_tokens"), owned({ userColumn }) },
        { QStringLiteral("hanil"), owned() },
        { QStringLiteral("hanil_days"), owned({ userColumn, QStringLiteral("day") }) },
        { QStringLiteral("hanil_minutes"), owned({ QStringLiteral("hanil_id"), QStringLiteral("day"), QStringLiteral("hour") }) },
        { QStringLiteral("hanil_suggestions"), owned() },
        { QStringLiteral("project_reviews"), owned() },
        { QStringLiteral("synced_events"), owned() },
        { QStringLiteral("todo_categories"), owned() },
        { QStringLiteral("todos"), todos },
        { QStringLiteral("user_settings"), owned({ userColumn }) },
        { QStringLiteral("year_goal_texts"), owned() },
    };
}

Response missingArgument(const QString& procedure, const QString& argument)
{
    return Response::postgrestError(400, QStringLiteral("22023"),
                          QStringLiteral("%1: argument \"%2\" is missing or of the wrong kind").arg(procedure, argument));
}

bool ownedBy(const QJsonObject& row, const QUuid& user)
{
    const QJsonValue owner = row.value(userColumn);
    return owner.isString() && QUuid(owner.toString()) == user;
}

bool sameId(const QJsonValue& value, const QString& id)
{
    return value.isString() && !QUuid(id).isNull() && QUuid(value.toString()) == QUuid(id);
}

QString lowerUuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

using Procedure = std::function<Response(LocalBackend&, const QJsonObject& params, const QUuid& user)>;

// Changes one work episode of the caller; a missing or foreign one is an error, as the
// database function raises it.
Response changeHanil(LocalBackend& backend, const QString& procedure, const QJsonObject& params, const QUuid& user,
                     const std::function<void(QJsonObject&)>& change)
{
    const QString id = params.value(QStringLiteral("p_id")).toString();
    if (QUuid(id).isNull()) return missingArgument(procedure, QStringLiteral("p_id"));
    const int changed = backend.updateRows(
        QStringLiteral("hanil"), [&](const QJsonObject& row) { return ownedBy(row, user) && sameId(row.value(QStringLiteral("id")), id); },
        change);
    if (changed == 0) return Response::postgrestError(400, QStringLiteral("P0002"), QStringLiteral("%1: no such work").arg(procedure));
    return Response::json(200, QJsonValue::Null);
}

QList<QPair<QString, Procedure>> procedureEntries()
{
    QList<QPair<QString, Procedure>> out;

    out.append({ QStringLiteral("rename_todo_category"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const QString procedure = QStringLiteral("rename_todo_category");
        const QJsonValue from = params.value(QStringLiteral("old_name"));
        const QJsonValue to = params.value(QStringLiteral("new_name"));
        if (!from.isString()) return missingArgument(procedure, QStringLiteral("old_name"));
        if (!to.isString()) return missingArgument(procedure, QStringLiteral("new_name"));
        const QString stamp = backend.timestampText();
        const int renamed = backend.updateRows(
            QStringLiteral("todos"),
            [&](const QJsonObject& row) { return ownedBy(row, user) && row.value(QStringLiteral("category")) == from; },
            [&](QJsonObject& row) {
                row.insert(QStringLiteral("category"), to);
                row.insert(QStringLiteral("updated_at"), stamp);
            });
        backend.updateRows(
            QStringLiteral("todo_categories"),
            [&](const QJsonObject& row) { return ownedBy(row, user) && row.value(QStringLiteral("name")) == from; },
            [&](QJsonObject& row) { row.insert(QStringLiteral("name"), to); });
        return Response::json(200, renamed);
    } });

    out.append({ QStringLiteral("reorder_todo_categories"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const QJsonValue names = params.value(QStringLiteral("names"));
        if (!names.isArray()) return missingArgument(QStringLiteral("reorder_todo_categories"), QStringLiteral("names"));
        QStringList order;
        for (const QJsonValue& name : names.toArray())
            if (name.isString() && !order.contains(name.toString())) order << name.toString();
        QSet<QString> present;
        backend.updateRows(
            QStringLiteral("todo_categories"),
            [&](const QJsonObject& row) { return ownedBy(row, user) && order.contains(row.value(QStringLiteral("name")).toString()); },
            [&](QJsonObject& row) {
                const QString name = row.value(QStringLiteral("name")).toString();
                present.insert(name);
                row.insert(QStringLiteral("position"), order.indexOf(name));
            });
        // A category that so far lived only on to-dos gets its own row in the new order.
        QJsonArray added;
        for (int i = 0; i < order.size(); ++i) {
            if (present.contains(order.at(i))) continue;
            added.append(QJsonObject { { QStringLiteral("id"), lowerUuidText(QUuid::createUuid()) },
                                       { userColumn, lowerUuidText(user) },
                                       { QStringLiteral("name"), order.at(i) },
                                       { QStringLiteral("position"), i },
                                       { QStringLiteral("created_at"), backend.timestampText() } });
        }
        if (!added.isEmpty()) backend.insertRows(QStringLiteral("todo_categories"), added);
        return Response::json(200, int(order.size()));
    } });

    out.append({ QStringLiteral("hanil_rename"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const QJsonValue name = params.value(QStringLiteral("p_name"));
        if (!name.isString() || name.toString().trimmed().isEmpty())
            return missingArgument(QStringLiteral("hanil_rename"), QStringLiteral("p_name"));
        return changeHanil(backend, QStringLiteral("hanil_rename"), params, user,
                           [&](QJsonObject& row) { row.insert(QStringLiteral("name"), name.toString().trimmed()); });
    } });

    out.append({ QStringLiteral("hanil_move"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        // A key left out clears that link; one that names no id is refused, as the column's type would.
        const QJsonValue project = params.value(QStringLiteral("p_project_id"));
        const QJsonValue todo = params.value(QStringLiteral("p_todo_id"));
        if (QUuid(params.value(QStringLiteral("p_id")).toString()).isNull())
            return missingArgument(QStringLiteral("hanil_move"), QStringLiteral("p_id"));
        for (const auto& [name, value] : { std::pair { "p_project_id", project }, std::pair { "p_todo_id", todo } })
            if (!value.isUndefined() && !value.isNull() && QUuid(value.toString()).isNull())
                return missingArgument(QStringLiteral("hanil_move"), QLatin1String(name));
        // An episode of the caller links only to the caller's own project and to-do, as the
        // foreign keys hold it.
        const auto callerHas = [&](const QString& table, const QJsonValue& id) {
            const QJsonArray rows = backend.rows(table);
            return std::any_of(rows.begin(), rows.end(), [&](const QJsonValue& row) {
                return ownedBy(row.toObject(), user) && sameId(row.toObject().value(QStringLiteral("id")), id.toString());
            });
        };
        const QString id = params.value(QStringLiteral("p_id")).toString();
        if (callerHas(QStringLiteral("hanil"), id)
            && ((project.isString() && !callerHas(QStringLiteral("focus_projects"), project))
                || (todo.isString() && !callerHas(QStringLiteral("todos"), todo))))
            return Response::postgrestError(409, QStringLiteral("23503"),
                                            QStringLiteral("hanil_move: no such project or to-do of the caller"));
        return changeHanil(backend, QStringLiteral("hanil_move"), params, user, [&](QJsonObject& row) {
            row.insert(QStringLiteral("project_id"), project.isString() ? project : QJsonValue(QJsonValue::Null));
            row.insert(QStringLiteral("todo_id"), todo.isString() ? todo : QJsonValue(QJsonValue::Null));
        });
    } });

    out.append({ QStringLiteral("hanil_set_status"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const QString status = params.value(QStringLiteral("p_status")).toString();
        if (status != QLatin1String("active") && status != QLatin1String("done"))
            return missingArgument(QStringLiteral("hanil_set_status"), QStringLiteral("p_status"));
        return changeHanil(backend, QStringLiteral("hanil_set_status"), params, user,
                           [&](QJsonObject& row) { row.insert(QStringLiteral("status"), status); });
    } });

    out.append({ QStringLiteral("hanil_suggestion_act"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const QString procedure = QStringLiteral("hanil_suggestion_act");
        const QString id = params.value(QStringLiteral("p_id")).toString();
        const QString action = params.value(QStringLiteral("p_action")).toString();
        static const QStringList actions { QStringLiteral("open"), QStringLiteral("added"), QStringLiteral("folded"),
                                           QStringLiteral("rejected") };
        if (QUuid(id).isNull()) return missingArgument(procedure, QStringLiteral("p_id"));
        if (!actions.contains(action)) return missingArgument(procedure, QStringLiteral("p_action"));
        const int changed = backend.updateRows(
            QStringLiteral("hanil_suggestions"),
            [&](const QJsonObject& row) { return ownedBy(row, user) && sameId(row.value(QStringLiteral("id")), id); },
            [&](QJsonObject& row) { row.insert(QStringLiteral("status"), action); });
        if (changed == 0) return Response::postgrestError(400, QStringLiteral("P0002"), QStringLiteral("%1: no such suggestion").arg(procedure));
        // Nothing is made from a suggestion here: that takes the server's AI.
        return Response::json(200, QJsonValue::Null);
    } });

    // Organising work episodes takes the server's AI: the request is declined, and the app then
    // asks for an AI connection.
    out.append({ QStringLiteral("hanil_request_now"),
                 [](LocalBackend&, const QJsonObject&, const QUuid&) { return Response::json(200, false); } });

    out.append({ QStringLiteral("hanil_status"), [](LocalBackend&, const QJsonObject&, const QUuid&) {
        return Response::json(200, QJsonArray { QJsonObject { { QStringLiteral("has_pipeline"), false },
                                                              { QStringLiteral("stalled_reason"), QJsonValue::Null },
                                                              { QStringLiteral("processed_until"), QJsonValue::Null },
                                                              { QStringLiteral("migrate_done"), true } } });
    } });

    // Minutes of the caller's activity blocks per project in each of the last `p_weeks` weeks of
    // seven days; the last index is the week up to now.
    out.append({ QStringLiteral("project_week_minutes"), [](LocalBackend& backend, const QJsonObject& params, const QUuid& user) {
        const int weeks = params.value(QStringLiteral("p_weeks")).toInt(4);
        if (weeks < 1 || weeks > 52) return missingArgument(QStringLiteral("project_week_minutes"), QStringLiteral("p_weeks"));
        const QDateTime now = backend.now();
        const QDateTime start = now.addDays(-7 * weeks);
        QHash<QString, QList<double>> minutes;
        for (const QJsonValue& value : backend.rows(QStringLiteral("focus_activity_blocks"))) {
            const QJsonObject block = value.toObject();
            if (!ownedBy(block, user)) continue;
            QJsonValue project = block.value(QStringLiteral("project_id"));
            if (!project.isString()) project = block.value(QStringLiteral("inferred_project_id"));
            if (!project.isString()) continue;
            const QDateTime from = QDateTime::fromString(block.value(QStringLiteral("started_at")).toString(), Qt::ISODateWithMs);
            const QDateTime to = QDateTime::fromString(block.value(QStringLiteral("ended_at")).toString(), Qt::ISODateWithMs);
            if (!from.isValid() || !to.isValid() || to <= from || from < start || from >= now) continue;
            const int index = int(start.secsTo(from) / (7 * 86400));
            auto& perWeek = minutes[QUuid(project.toString()).toString(QUuid::WithoutBraces)];
            if (perWeek.isEmpty()) perWeek = QList<double>(weeks, 0.0);
            perWeek[qBound(0, index, weeks - 1)] += from.secsTo(to) / 60.0;
        }
        QJsonArray rows;
        for (auto it = minutes.constBegin(); it != minutes.constEnd(); ++it)
            for (int i = 0; i < weeks; ++i)
                if (it->at(i) > 0)
                    rows.append(QJsonObject { { QStringLiteral("project_id"), it.key() },
                                              { QStringLiteral("week_index"), i },
                                              { QStringLiteral("minutes"), qint64(std::llround(it->at(i))) } });
        return Response::json(200, rows);
    } });
    return out;
}

} // namespace

QStringList tables()
{
    QStringList out;
    for (const auto& entry : tableEntries()) out << entry.name;
    return out;
}

QStringList procedures()
{
    QStringList out;
    for (const auto& entry : procedureEntries()) out << entry.first;
    return out;
}

QStringList functions()
{
    return { QStringLiteral("ai-account"), QStringLiteral("ai-proxy"), QStringLiteral("focus-analyze"),
             QStringLiteral("focus-live"), QStringLiteral("google-oauth") };
}

QString unavailableFunctionMessage()
{
    return QStringLiteral("이 컴퓨터의 로컬 백엔드에서는 쓸 수 없는 기능이에요. AI와 Google 캘린더는 호스팅 백엔드에 연결해야 쓸 수 있어요.");
}

void install(LocalBackend& backend)
{
    for (const auto& entry : tableEntries()) backend.defineTable(entry.name, entry.table);
    for (const auto& [name, procedure] : procedureEntries()) {
        backend.onRpc(name, [&backend, name, procedure](const Request& request, std::optional<QUuid> user) {
            if (!user)
                return Response::postgrestError(401, QStringLiteral("42501"), QStringLiteral("permission denied for function %1").arg(name));
            const QJsonValue params = request.json();
            if (!params.isObject() && !params.isNull())
                return Response::postgrestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
            return procedure(backend, params.toObject(), *user);
        });
    }
    for (const QString& name : functions()) {
        backend.onFunction(name, [](const Request&, std::optional<QUuid>) {
            return Response::json(501, QJsonObject { { QStringLiteral("error"), unavailableFunctionMessage() } });
        });
    }
}

} // namespace corvel::BackendSchema
