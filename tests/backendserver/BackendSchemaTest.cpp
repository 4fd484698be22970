#include "backend/ActivityBlock.h"
#include "backend/BlockInsert.h"
#include "backend/CompanionEventLogger.h"
#include "core/UuidText.h"
#include "dayplan/data/DayPlanBlockRow.h"
#include "goals/data/SupabaseGoalsRepository.h"
#include "backendserver/http/BackendSchema.h"
#include "projects/ProjectBoardPatch.h"
#include "projects/data/FocusProject.h"
#include "todos/NewTodoDraft.h"
#include "todos/TodoDraft.h"
#include "todos/TodoPatch.h"
#include "backendserver/http/LocalBackend.h"
#include "backendserver/schema/SchemaModel.h"

#include "QtPrinters.h"
#include "RunSync.h"
#include "WireCall.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// Every name the app's sources call on a backend, found the way a reader would find them:
// the table of each `from(…)`, the procedure of each `rpc(…)`, the server function of each
// client, with names held in a constant or passed down as an argument followed to their text.
// Per file also what it names beside the calls: the columns of its selects, filters, orders and
// row objects, its upserts' conflict targets and the statements it sends.
struct FileCalls {
    QString where;
    QSet<QString> tables;
    QSet<QString> procedures;
    QHash<QString, int> columns; // name -> line
    QHash<QString, int> conflicts;
    QSet<QString> statements;    // "select", "insert", "update", "delete"
};

struct CallsInSources {
    QSet<QString> tables;
    QSet<QString> procedures;
    QSet<QString> functions;
    QStringList unresolved; // "file:line: text" of a call whose name could not be followed
    QList<FileCalls> files; // those that call a table or a procedure
};

int lineOf(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// The texts a name stands for in `text`: its own text when it is a literal, the values assigned
// to it when it is a constant, and when it is the first parameter of a function, what the calls
// of that function pass.
QStringList resolve(const QString& text, const QString& literal, const QString& identifier, qsizetype at, int depth = 0)
{
    if (!literal.isEmpty()) return { literal };
    if (identifier.isEmpty() || depth > 2) return {};
    QStringList out;
    const QRegularExpression assigned(QStringLiteral("\\b%1\\s*(?:=|\\{)\\s*(?:QStringLiteral\\()?\"([^\"]+)\"")
                                          .arg(QRegularExpression::escape(identifier)));
    for (auto it = assigned.globalMatch(text); it.hasNext();) out << it.next().captured(1);
    if (!out.isEmpty()) return out;
    // A parameter: the nearest function before the call that takes it first.
    const QRegularExpression parameter(QStringLiteral("(\\w+)\\(\\s*(?:const\\s+)?QString\\s*&?\\s*%1\\b")
                                           .arg(QRegularExpression::escape(identifier)));
    QString function;
    for (auto it = parameter.globalMatch(text.left(at)); it.hasNext();) function = it.next().captured(1);
    if (function.isEmpty()) return {};
    const QRegularExpression call(QStringLiteral("\\b%1\\(\\s*(?:QStringLiteral\\(\"([^\"]+)\"\\)|([A-Za-z_]\\w*))\\s*,")
                                      .arg(QRegularExpression::escape(function)));
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2) == identifier) continue; // the definition itself
        out << resolve(text, m.captured(1), m.captured(2), m.capturedStart(), depth + 1);
    }
    return out;
}

CallsInSources scanSources(const QString& root)
{
    CallsInSources calls;
    const QRegularExpression table(
        QStringLiteral("(?:\\.|->)from\\(\\s*(?:QStringLiteral\\(\"([^\"]+)\"\\)|([A-Za-z_]\\w*))\\s*\\)"));
    const QRegularExpression procedure(
        QStringLiteral("(?:\\.|->|::)rpc\\(\\s*(?:&[^,()]*(?:\\(\\))?\\s*,\\s*)?(?:QStringLiteral\\(\"([^\"]+)\"\\)|([A-Za-z_]\\w*))"));
    const QRegularExpression function(QStringLiteral(
        "(?:\\bfunctionName\\s*=\\s*(?:QStringLiteral\\()?|\\binvoke\\(\\s*QStringLiteral\\(|\\.post\\(\\s*QStringLiteral\\()\"([^\"]+)\""));
    const QRegularExpression path(QStringLiteral("\"/?(rest/v1/rpc|rest/v1|functions/v1)/([A-Za-z_-]+)\""));
    const QRegularExpression column(QStringLiteral(
        "(?:(?:\\.|->|Filter::)(?:eq|neq|gt|gte|lt|lte|like|ilike|is|isNull|in|order)\\(|\\{|\\.insert\\()\\s*"
        "QStringLiteral\\(\"([a-z_][a-z0-9_]*)\"\\)"));
    const QRegularExpression columnList(QStringLiteral("(?:\\.|->)(?:select|returning)\\(\\s*QStringLiteral\\(\"([^\"]*)\"\\)"));
    const QRegularExpression conflict(QStringLiteral("\\bonConflict\\s*=\\s*QStringLiteral\\(\"([^\"]*)\"\\)"));
    const QRegularExpression statement(QStringLiteral("(?:\\.|->)(select|rows|single|insertOnce|upsert|update|remove)\\("));

    QDirIterator files(root, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString where = QDir(root).relativeFilePath(file);
        // The backend itself, and the client's own plumbing that every call goes through.
        if (where.startsWith(QLatin1String("backendserver/")) || where.startsWith(QLatin1String("backend/PostgrestQuery."))
            || where.startsWith(QLatin1String("backend/BackendClient.")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        FileCalls inFile;
        inFile.where = where;
        auto collect = [&](const QRegularExpressionMatch& m, QSet<QString>& into, QSet<QString>& inThisFile) {
            const QStringList names = resolve(text, m.captured(1), m.captured(2), m.capturedStart());
            if (names.isEmpty())
                calls.unresolved << QStringLiteral("%1:%2: %3").arg(where).arg(lineOf(text, m.capturedStart())).arg(m.captured(0));
            for (const QString& n : names) {
                into.insert(n);
                inThisFile.insert(n);
            }
        };
        for (auto it = table.globalMatch(text); it.hasNext();) collect(it.next(), calls.tables, inFile.tables);
        for (auto it = procedure.globalMatch(text); it.hasNext();) collect(it.next(), calls.procedures, inFile.procedures);
        if (!inFile.tables.isEmpty() || !inFile.procedures.isEmpty()) {
            for (auto it = column.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                inFile.columns.insert(m.captured(1), lineOf(text, m.capturedStart()));
            }
            for (auto it = columnList.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                for (const QString& name : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    if (name.trimmed() != QLatin1String("*")) inFile.columns.insert(name.trimmed(), lineOf(text, m.capturedStart()));
            }
            for (auto it = conflict.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                inFile.conflicts.insert(m.captured(1).remove(QLatin1Char(' ')), lineOf(text, m.capturedStart()));
            }
            for (auto it = statement.globalMatch(text); it.hasNext();) {
                const QString call = it.next().captured(1);
                if (call == QLatin1String("update")) inFile.statements.insert(QStringLiteral("update"));
                else if (call == QLatin1String("remove")) inFile.statements.insert(QStringLiteral("delete"));
                else if (call == QLatin1String("insertOnce") || call == QLatin1String("upsert")) inFile.statements.insert(QStringLiteral("insert"));
                else inFile.statements.insert(QStringLiteral("select"));
            }
            // A create under the app's id conflicts on "id"; an upsert that merges also updates.
            if (text.contains(QLatin1String(".insertOnce("))) inFile.conflicts.insert(QStringLiteral("id"), 0);
            if (text.contains(QLatin1String(".upsert(")) && !text.contains(QLatin1String("ignoreDuplicates = true")))
                inFile.statements.insert(QStringLiteral("update"));
            calls.files << inFile;
        }
        for (auto it = function.globalMatch(text); it.hasNext();) calls.functions.insert(it.next().captured(1));
        for (auto it = path.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            auto& into = m.captured(1) == QLatin1String("functions/v1") ? calls.functions
                : m.captured(1) == QLatin1String("rest/v1/rpc")     ? calls.procedures
                                                                      : calls.tables;
            into.insert(m.captured(2));
        }
    }
    return calls;
}

QStringList missingFrom(const QSet<QString>& called, const QStringList& served)
{
    QStringList out;
    for (const QString& name : called)
        if (!served.contains(name)) out << name;
    out.sort();
    return out;
}

} // namespace

TEST(BackendSchema, ServesEveryTableProcedureAndFunctionTheAppCalls)
{
    const CallsInSources calls = scanSources(QStringLiteral(CORVEL_SOURCE_DIR));
    EXPECT_TRUE(calls.unresolved.isEmpty()) << "calls whose name the check cannot follow (use a literal or a constant):\n"
                                            << calls.unresolved.join(QLatin1Char('\n')).toStdString();
    // The scan itself works: names from each way of calling are found.
    for (const char* name : { "todos", "daily_time_blocks", "focus_devices", "app_config" })
        EXPECT_TRUE(calls.tables.contains(QLatin1String(name))) << name;
    for (const char* name : { "rename_todo_category", "reorder_todo_categories", "project_week_minutes", "hanil_status" })
        EXPECT_TRUE(calls.procedures.contains(QLatin1String(name))) << name;
    for (const char* name : { "ai-account", "google-oauth", "focus-live" })
        EXPECT_TRUE(calls.functions.contains(QLatin1String(name))) << name;

    EXPECT_EQ(missingFrom(calls.tables, BackendSchema::tables()), QStringList());
    EXPECT_EQ(missingFrom(calls.procedures, BackendSchema::procedures()), QStringList());
    EXPECT_EQ(missingFrom(calls.functions, BackendSchema::functions()), QStringList());
}

namespace {

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList texts(const QJsonValue& list)
{
    QStringList out;
    for (const QJsonValue& v : list.toArray()) out << v.toString();
    return out;
}

// The migrations as one text, to see that each table and procedure is made by one of them.
QString migrationsText()
{
    QString text;
    QDirIterator files(QStringLiteral(CORVEL_MIGRATIONS_DIR), { QStringLiteral("*.sql") }, QDir::Files);
    while (files.hasNext()) {
        QFile f(files.next());
        if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace

// The list of what the app calls that the PostgreSQL schema's tests check against the
// migrations holds every table, column, key, statement and procedure the app's sources use.
TEST(BackendSchema, TheSchemaListHoldsWhatTheAppCalls)
{
    const QJsonObject manifest = readJson(QStringLiteral(CORVEL_SCHEMA_MANIFEST));
    const QJsonObject tables = manifest.value("tables").toObject();
    const QJsonObject procedures = manifest.value("procedures").toObject();
    QStringList tableNames = tables.keys();
    QStringList procedureNames = procedures.keys();
    QStringList served = BackendSchema::tables();
    QStringList servedProcedures = BackendSchema::procedures();
    for (QStringList* list : { &tableNames, &procedureNames, &served, &servedProcedures }) list->sort();
    // Both backends serve the same list.
    EXPECT_EQ(tableNames, served);
    EXPECT_EQ(procedureNames, servedProcedures);
    const QString migrations = migrationsText();
    for (const QString& t : tableNames)
        EXPECT_TRUE(migrations.contains(QStringLiteral("create table if not exists public.%1 (").arg(t))) << t.toStdString();
    for (const QString& p : procedureNames)
        EXPECT_TRUE(migrations.contains(QStringLiteral("create or replace function public.%1(").arg(p))) << p.toStdString();

    const CallsInSources calls = scanSources(QStringLiteral(CORVEL_SOURCE_DIR));
    ASSERT_FALSE(calls.files.isEmpty());
    // Keys the scan meets beside the rows: members of a JSON column's value (the review
    // settings), the calendar function's body and its sign-in address.
    static const QSet<QString> notColumns { "cadence_days", "next_review_on", "skipped", "action", "code",
                                            "client_id", "redirect_uri", "response_type", "scope", "access_type",
                                            "prompt", "code_challenge", "code_challenge_method", "state" };
    for (const FileCalls& file : calls.files) {
        SCOPED_TRACE(file.where.toStdString());
        QSet<QString> columns;
        QSet<QString> statements;
        QList<QStringList> keys;
        for (const QString& t : file.tables) {
            const QJsonObject spec = tables.value(t).toObject();
            for (const QString& c : texts(spec.value("columns"))) columns.insert(c);
            for (const QString& g : texts(spec.value("grants"))) statements.insert(g);
            for (const QJsonValue& k : spec.value("keys").toArray()) keys << texts(k);
        }
        for (const QString& p : file.procedures)
            for (const QString& a : texts(procedures.value(p))) columns.insert(a);
        for (auto it = file.columns.begin(); it != file.columns.end(); ++it)
            EXPECT_TRUE(columns.contains(it.key()) || notColumns.contains(it.key()))
                << "line " << it.value() << ": " << it.key().toStdString();
        for (auto it = file.conflicts.begin(); it != file.conflicts.end(); ++it) {
            QStringList key = it.key().split(QLatin1Char(','));
            key.sort();
            const bool known = std::any_of(keys.begin(), keys.end(), [&](QStringList k) {
                k.sort();
                return k == key;
            });
            EXPECT_TRUE(known) << "line " << it.value() << ": on_conflict=" << it.key().toStdString();
        }
        if (!file.tables.isEmpty()) {
            for (const QString& s : file.statements) EXPECT_TRUE(statements.contains(s)) << s.toStdString();
        }
    }
}

// The rows the app's writers make, with every optional value present, send only columns the
// list names for their table.
TEST(BackendSchema, TheAppsRowsUseOnlyColumnsOfTheSchemaList)
{
    const QJsonObject tables = readJson(QStringLiteral(CORVEL_SCHEMA_MANIFEST)).value("tables").toObject();
    const QUuid user = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());

    ActivityBlock block;
    block.id = other;
    block.startedAt = now;
    block.endedAt = now.addSecs(300);
    block.appName = QStringLiteral("Code");
    block.windowTitle = block.url = block.ocrSummary = block.workContext = QStringLiteral("x");
    block.projectId = other;
    block.inputMinutes = QList<qint64> { 1 };
    NewTodoPayload todo { canonicalUuidText(user), QStringLiteral("초안"), QStringLiteral("메모"), now,
                          TodoReminderChoice::AtTime, TodoUrgency::Urgent, QStringLiteral("일"),
                          TodoTriageStatus::Active, true };
    TodoUpdate update { QStringLiteral("초안"), Change<QString>::set(QStringLiteral("메모")), Change<QDateTime>::set(now),
                        Change<TodoUrgency>::set(TodoUrgency::Important), Change<QString>::set(QStringLiteral("일")),
                        Change<QUuid>::set(other) };
    ProjectBoardPatch board { Change<QUuid>::set(other), ProjectStage::Go, ProjectPriority::Focus, 3,
                              Change<QDateTime>::set(now), true, Change<QString>::set(QStringLiteral("kpi")),
                              Change<QString>::set(QStringLiteral("memo")) };
    CompanionEvent event { CompanionSurface::GoalDeadlineConfirm, CompanionEventType::Accepted, QStringLiteral("goal"), other,
                           { { QStringLiteral("days"), CompanionEventValue { 3 } } } };

    const QList<std::pair<const char*, QJsonObject>> written {
        { "focus_activity_blocks", BlockInsert(block, user, DeviceIdentity { QStringLiteral("d"), QStringLiteral("n"), std::nullopt }).toJson() },
        { "todos", todo.toJson() },
        { "todos", update.toJson() },
        { "todos", TodoPatch::Active { true, true, 1.5 }.toJson() },
        { "todos", TodoPatch::Status { QStringLiteral("later"), now }.toJson() },
        { "todos", TodoPatch::Completed { true }.toJson() },
        { "focus_projects", FocusProjectInsert { QStringLiteral("앱"), QStringLiteral("#4F7BF5"), other, { MappingRule { QUuid(), QStringLiteral("app_name"), QStringLiteral("Code") } },
                                                  QStringLiteral("active"), QStringLiteral("설명") }.toJson() },
        { "focus_projects", board.toJson(now) },
        { "daily_time_blocks", DayPlanBlockInsert { user, QStringLiteral("2026-03-04"), 540, 600, other, QStringLiteral("초안"), other }.toJson() },
        { "daily_time_blocks", DayPlanBlockPatch { 540, 600 }.toJson() },
        { "goals", SupabaseGoalsRepository::insertPayload(user, QStringLiteral("출시"), 2026, 12, QStringLiteral("개")) },
        { "goals", SupabaseGoalsRepository::deadlinePatch(now) },
        { "companion_events", SupabaseCompanionEventLogger::eventInsert(event, user) },
    };
    for (const auto& [table, row] : written) {
        const QStringList columns = texts(tables.value(QLatin1String(table)).toObject().value("columns"));
        EXPECT_FALSE(row.isEmpty()) << table;
        for (const QString& key : row.keys()) EXPECT_TRUE(columns.contains(key)) << table << "." << key.toStdString();
    }
}

namespace {

// A backend with the whole schema and two accounts, spoken to over HTTP as the app does.
class SchemaBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        BackendSchema::install(backend);
        me = backend.addUser(QStringLiteral("me@example.com"), QStringLiteral("secret"));
        other = backend.addUser(QStringLiteral("other@example.com"), QStringLiteral("secret"));
        myToken = backend.issueSession(me).accessToken;
        otherToken = backend.issueSession(other).accessToken;
    }

    WireAnswer send(const QByteArray& method, const QString& path, const QJsonValue& body = {},
                    std::optional<QString> token = std::nullopt, bool withKey = true)
    {
        return sendOverWire(network, backend, method, path, body, token, withKey);
    }

    QJsonArray select(const QString& table, const QString& token, const QString& query = {})
    {
        const WireAnswer a = send("GET", QStringLiteral("/rest/v1/%1?select=*%2").arg(table, query), {}, token);
        EXPECT_EQ(a.status, 200) << table.toStdString();
        return a.body.toArray();
    }

    QString mine() const { return me.toString(QUuid::WithoutBraces); }

    LocalBackend backend;
    QNetworkAccessManager network;
    QUuid me;
    QUuid other;
    QString myToken;
    QString otherToken;
};

} // namespace

TEST_F(SchemaBackend, EveryCallOfTheListIsServed)
{
    for (const QString& table : BackendSchema::tables()) {
        const WireAnswer a = send("GET", "/rest/v1/" + table + "?select=*", {}, myToken);
        EXPECT_EQ(a.status, 200) << table.toStdString();
        EXPECT_TRUE(a.body.isArray()) << table.toStdString();
    }
    for (const QString& procedure : BackendSchema::procedures()) {
        const WireAnswer a = send("POST", "/rest/v1/rpc/" + procedure, QJsonObject(), myToken);
        EXPECT_NE(a.status, 404) << procedure.toStdString();
        EXPECT_LT(a.status, 500) << procedure.toStdString();
    }
    // Server functions need services this backend has not: a clear refusal the app shows.
    for (const QString& function : BackendSchema::functions()) {
        const WireAnswer a = send("POST", "/functions/v1/" + function, QJsonObject { { "action", "list" } }, myToken, false);
        EXPECT_EQ(a.status, 501) << function.toStdString();
        EXPECT_EQ(a.body.toObject().value("error").toString(), BackendSchema::unavailableFunctionMessage());
    }
}

namespace {

// A value of `type` that every table's CHECKs take.
QJsonValue sampleValue(const db::Type& type)
{
    if (type.array) return QJsonArray();
    switch (type.base) {
    case db::BaseType::Uuid: return QUuid::createUuid().toString(QUuid::WithoutBraces);
    case db::BaseType::Boolean: return false;
    case db::BaseType::Integer:
    case db::BaseType::Bigint:
    case db::BaseType::Numeric:
    case db::BaseType::Double: return 1;
    case db::BaseType::Date: return QStringLiteral("2026-03-04");
    case db::BaseType::Timestamptz: return QStringLiteral("2026-03-04T09:00:00Z");
    case db::BaseType::Jsonb: return QJsonObject();
    case db::BaseType::Text: break;
    }
    return QStringLiteral("x");
}

} // namespace

// Row-level security and the grants as the migrations set them, on every table: the owner sees
// and changes only their rows, another user's change, delete or row for them is refused or
// reaches nothing, and a statement the role is not granted is refused for all.
TEST_F(SchemaBackend, EveryRowIsSeenAndChangedOnlyByItsOwner)
{
    const db::Schema& schema = db::Schema::shipped();
    for (const db::Table* table : schema.tablesInDependencyOrder()) {
        const QString name = table->name;
        if (name == QLatin1String("app_config")) continue;
        SCOPED_TRACE(name.toStdString());
        // One row of each user, with a value in every column that needs one (references to rows
        // of their own, made first).
        auto rowFor = [&](const QString& user) {
            QJsonObject row { { "user_id", user }, { "created_at", "2026-03-04T09:00:00Z" } };
            for (const db::Column& c : table->columns)
                if (c.notNull && c.defaultValue.kind == db::Default::Kind::None && !row.contains(c.name))
                    row.insert(c.name, sampleValue(c.type));
            for (const db::ForeignKey& fk : table->foreignKeys) {
                if (!row.contains(fk.columns.last())) continue;
                const db::Table* parent = schema.table(fk.refTable);
                QJsonObject parentRow { { "user_id", user } };
                for (const db::Column& c : parent->columns)
                    if (c.notNull && c.defaultValue.kind == db::Default::Kind::None && !parentRow.contains(c.name))
                        parentRow.insert(c.name, sampleValue(c.type));
                parentRow.insert(fk.refColumns.last(), row.value(fk.columns.last()));
                backend.insertRows(fk.refTable, QJsonArray { parentRow });
            }
            return row;
        };
        backend.insertRows(name, QJsonArray { rowFor(mine()) });
        EXPECT_EQ(select(name, myToken).size(), 1);
        EXPECT_EQ(select(name, myToken).at(0).toObject().value("user_id").toString(), mine());
        EXPECT_TRUE(select(name, otherToken).isEmpty());
        // Without a user token the table is not readable; without the key nothing is answered.
        const WireAnswer anonymous = send("GET", "/rest/v1/" + name + "?select=*");
        EXPECT_EQ(anonymous.status, 401);
        EXPECT_EQ(anonymous.body.toObject().value("code").toString(), "42501");
        EXPECT_EQ(send("GET", "/rest/v1/" + name + "?select=*", {}, myToken, false).status, 401);

        // Another account's change and delete reach no row where the role may send them, and
        // are refused where it may not; a row written for someone else is refused.
        const WireAnswer patched = send("PATCH", "/rest/v1/" + name, QJsonObject { { "created_at", "2020-01-01T00:00:00Z" } }, otherToken);
        EXPECT_EQ(patched.status, table->may("authenticated", db::Privilege::Update) ? 204 : 403);
        const WireAnswer deleted = send("DELETE", "/rest/v1/" + name, {}, otherToken);
        EXPECT_EQ(deleted.status, table->may("authenticated", db::Privilege::Delete) ? 204 : 403);
        ASSERT_EQ(select(name, myToken).size(), 1);
        EXPECT_EQ(select(name, myToken).at(0).toObject().value("created_at").toString(), "2026-03-04T09:00:00+00:00");
        const WireAnswer foreign = send("POST", "/rest/v1/" + name, rowFor(mine()), otherToken);
        EXPECT_EQ(foreign.status, 403);
        EXPECT_EQ(foreign.body.toObject().value("code").toString(), "42501");
        EXPECT_EQ(backend.rows(name).size(), 1);
        // The owner's own statements are those granted.
        EXPECT_EQ(send("DELETE", "/rest/v1/" + name, {}, myToken).status,
                  table->may("authenticated", db::Privilege::Delete) ? 204 : 403);
    }
    // The update check's row is read by anyone and written by nobody over the wire.
    EXPECT_EQ(send("GET", "/rest/v1/app_config?select=*").status, 200);
    EXPECT_EQ(send("POST", "/rest/v1/app_config", QJsonObject { { "platform", "linux" }, { "min_version", "1" } }, myToken).status, 403);
    EXPECT_EQ(send("POST", "/rest/v1/rpc/hanil_status", QJsonObject()).status, 401);
    EXPECT_EQ(send("POST", "/functions/v1/ai-account", QJsonObject(), QStringLiteral("forged"), false).status, 401);
}

TEST_F(SchemaBackend, CategoryProceduresRenameAndOrderOnlyTheCallersCategories)
{
    const QString theirs = other.toString(QUuid::WithoutBraces);
    const QString a = "10000000-0000-4000-8000-00000000000a", b = "10000000-0000-4000-8000-00000000000b",
                  c = "10000000-0000-4000-8000-00000000000c", d = "10000000-0000-4000-8000-00000000000d";
    backend.insertRows("todos", QJsonArray {
        QJsonObject { { "id", a }, { "user_id", mine() }, { "title", "1" }, { "category", "일" } },
        QJsonObject { { "id", b }, { "user_id", mine() }, { "title", "2" }, { "category", "일" } },
        QJsonObject { { "id", c }, { "user_id", mine() }, { "title", "3" }, { "category", "집" } },
        QJsonObject { { "id", d }, { "user_id", theirs }, { "title", "4" }, { "category", "일" } },
    });
    backend.insertRows("todo_categories", QJsonArray {
        QJsonObject { { "user_id", mine() }, { "name", "일" }, { "position", 0 } },
        QJsonObject { { "user_id", theirs }, { "name", "일" }, { "position", 0 } },
    });
    const WireAnswer renamed = send("POST", "/rest/v1/rpc/rename_todo_category",
                                QJsonObject { { "old_name", "일" }, { "new_name", "회사" } }, myToken);
    EXPECT_EQ(renamed.status, 200);
    EXPECT_EQ(renamed.body.toInt(-1), 2);
    QMap<QString, QString> categories;
    for (const QJsonValue& r : backend.rows("todos")) categories[r["id"].toString()] = r["category"].toString();
    EXPECT_EQ(categories, (QMap<QString, QString> { { a, "회사" }, { b, "회사" }, { c, "집" }, { d, "일" } }));

    const WireAnswer reordered = send("POST", "/rest/v1/rpc/reorder_todo_categories",
                                  QJsonObject { { "names", QJsonArray { "집", "회사" } } }, myToken);
    EXPECT_EQ(reordered.status, 200);
    EXPECT_TRUE(reordered.body.isDouble());
    QStringList order;
    for (const QJsonValue& r : select("todo_categories", myToken, "&order=position.asc")) order << r["name"].toString();
    EXPECT_EQ(order, (QStringList { "집", "회사" }));
    EXPECT_EQ(select("todo_categories", otherToken).at(0)["name"].toString(), "일");
    EXPECT_EQ(send("POST", "/rest/v1/rpc/rename_todo_category", QJsonObject { { "old_name", "집" } }, myToken).status, 400);
}

TEST_F(SchemaBackend, WorkEpisodeProceduresChangeTheCallersEpisodes)
{
    const QString episode = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString project = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString todo = QUuid::createUuid().toString(QUuid::WithoutBraces);
    backend.insertRows("focus_projects", QJsonArray { QJsonObject { { "id", project }, { "user_id", mine() }, { "name", "앱" } } });
    backend.insertRows("todos", QJsonArray { QJsonObject { { "id", todo }, { "user_id", mine() }, { "title", "초안 쓰기" } } });
    backend.insertRows("hanil", QJsonArray { QJsonObject { { "id", episode }, { "user_id", mine() }, { "name", "초안" },
                                                           { "kind", "work" }, { "status", "active" }, { "todo_id", todo } } });
    const QString suggestion = QUuid::createUuid().toString(QUuid::WithoutBraces);
    backend.insertRows("hanil_suggestions",
                       QJsonArray { QJsonObject { { "id", suggestion }, { "user_id", mine() }, { "kind", "todo" },
                                                  { "title", "테스트" }, { "day", "2026-03-04" }, { "status", "open" } } });

    struct Case {
        const char* procedure;
        QJsonObject params;
        QString token;
        int status;
    };
    const QList<Case> cases {
        { "hanil_rename", { { "p_id", episode }, { "p_name", " 보고서 " } }, myToken, 200 },
        { "hanil_move", { { "p_id", episode }, { "p_project_id", project } }, myToken, 200 },
        { "hanil_set_status", { { "p_id", episode }, { "p_status", "done" } }, myToken, 200 },
        { "hanil_set_status", { { "p_id", episode }, { "p_status", "gone" } }, myToken, 400 },
        { "hanil_rename", { { "p_id", episode }, { "p_name", "남의 것" } }, otherToken, 500 },
        { "hanil_suggestion_act", { { "p_id", suggestion }, { "p_action", "rejected" } }, myToken, 200 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(send("POST", QStringLiteral("/rest/v1/rpc/") + c.procedure, c.params, c.token).status, c.status)
            << c.procedure << " " << QJsonDocument(c.params).toJson().toStdString();

    const QJsonObject row = select("hanil", myToken).at(0).toObject();
    EXPECT_EQ(row["name"].toString(), "보고서");
    EXPECT_EQ(row["project_id"].toString(), project);
    EXPECT_TRUE(row["todo_id"].isNull());
    EXPECT_EQ(row["status"].toString(), "done");
    EXPECT_EQ(select("hanil_suggestions", myToken).at(0)["status"].toString(), "rejected");

    EXPECT_EQ(send("POST", "/rest/v1/rpc/hanil_request_now", QJsonObject(), myToken).body, QJsonValue(false));
    const QJsonArray status = send("POST", "/rest/v1/rpc/hanil_status", QJsonObject(), myToken).body.toArray();
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0)["has_pipeline"], QJsonValue(false));
    EXPECT_EQ(status.at(0)["migrate_done"], QJsonValue(true));
}

TEST_F(SchemaBackend, WeekMinutesSumTheCallersBlocksPerProjectAndWeek)
{
    const QDateTime now = backend.now();
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto block = [&](const QString& user, const QJsonValue& project, const QJsonValue& inferred, int daysAgo, int minutes) {
        const QDateTime start = now.addDays(-daysAgo).addSecs(-minutes * 60 - 60);
        return QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) }, { "user_id", user },
                             { "app_name", "Code" }, { "project_id", project }, { "inferred_project_id", inferred },
                             { "started_at", start.toString(Qt::ISODateWithMs) },
                             { "ended_at", start.addSecs(minutes * 60).toString(Qt::ISODateWithMs) } };
    };
    backend.insertRows("focus_activity_blocks", QJsonArray {
        block(mine(), a, QJsonValue::Null, 0, 30), block(mine(), a, QJsonValue::Null, 1, 15),
        block(mine(), QJsonValue::Null, b, 10, 45),       // only the inferred project
        block(mine(), a, QJsonValue::Null, 40, 60),       // older than four weeks
        block(other.toString(QUuid::WithoutBraces), a, QJsonValue::Null, 0, 99),
        block(mine(), QJsonValue::Null, QJsonValue::Null, 0, 20),
    });
    QMap<QString, qint64> got;
    for (const QJsonValue& r : send("POST", "/rest/v1/rpc/project_week_minutes", QJsonObject { { "p_weeks", 4 } }, myToken).body.toArray())
        got[r["project_id"].toString() + "/" + QString::number(r["week_index"].toInt())] = r["minutes"].toInteger();
    EXPECT_EQ(got, (QMap<QString, qint64> { { a + "/3", 45 }, { b + "/2", 45 } }));
}

// How stretches are counted: a block of one computer that runs on past a week's end counts in
// its own week only, blocks that start together join one stretch whatever their ends, and
// blocks that touch are stretches of their own, each counted in whole seconds: twelve of 7.9 s
// make 84 s, a minute, not the 94 s they span.
TEST_F(SchemaBackend, WeekMinutesCountEachStretchWithinItsWeek)
{
    const QDateTime now = backend.now();
    const QDateTime weekOne = now.addDays(-21); // where the second of four weeks starts
    const QDateTime hourAgo = now.addSecs(-3600);
    struct Block {
        const char* project;
        QDateTime start;
        qint64 milliseconds;
    };
    const QList<Block> blocks {
        { "straddles", weekOne.addSecs(-600), 50 * 60'000 }, { "straddles", weekOne.addSecs(600), 10 * 60'000 },
        { "together", hourAgo, 10 * 60'000 }, { "together", hourAgo, 40 * 60'000 },
        { "together", hourAgo.addSecs(1200), 10 * 60'000 }, { "together", hourAgo.addSecs(2400), 10 * 60'000 },
    };
    QList<Block> shortOnes;
    for (int i = 0; i < 12; ++i) shortOnes.append({ "fractions", now.addSecs(-7200).addMSecs(i * 7'900), 7'900 });
    QHash<QString, QString> ids;
    QJsonArray rows;
    for (const Block& b : blocks + shortOnes) {
        if (!ids.contains(b.project)) ids.insert(b.project, QUuid::createUuid().toString(QUuid::WithoutBraces));
        rows.append(QJsonObject { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces) }, { "user_id", mine() },
                                  { "app_name", "Code" }, { "project_id", ids.value(b.project) },
                                  { "started_at", b.start.toString(Qt::ISODateWithMs) },
                                  { "ended_at", b.start.addMSecs(b.milliseconds).toString(Qt::ISODateWithMs) } });
    }
    backend.insertRows("focus_activity_blocks", rows);
    QMap<QString, qint64> got;
    for (const QJsonValue& r : send("POST", "/rest/v1/rpc/project_week_minutes", QJsonObject { { "p_weeks", 4 } }, myToken).body.toArray())
        got[ids.key(r["project_id"].toString()) + "/" + QString::number(r["week_index"].toInt())] = r["minutes"].toInteger();
    EXPECT_EQ(got, (QMap<QString, qint64> { { "straddles/0", 50 }, { "straddles/1", 10 }, { "together/3", 50 }, { "fractions/3", 1 } }));
}

// A read's answer as the REST layer shapes it: the columns asked for under their aliases, nulls
// where the order puts them, a window of the rows, and with count=exact the whole count in
// Content-Range (206 for a window short of it); HEAD answers the headers alone.
TEST_F(SchemaBackend, ReadsAreShapedAsTheRestLayerShapesThem)
{
    QJsonArray rows;
    const QList<QJsonValue> positions { 3, QJsonValue::Null, 1, 2 };
    for (int i = 0; i < positions.size(); ++i)
        rows.append(QJsonObject { { "id", QStringLiteral("10000000-0000-4000-8000-00000000000%1").arg(i) }, { "user_id", mine() },
                                  { "title", QStringLiteral("할일 %1").arg(i) }, { "position", positions.at(i) } });
    backend.insertRows("todos", rows);
    auto read = [&](const QByteArray& method, const QString& query) {
        QNetworkRequest request(QUrl(backend.url().toString() + "/rest/v1/todos?" + query));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + myToken.toUtf8());
        request.setRawHeader("Prefer", "count=exact");
        QNetworkReply* reply = network.sendCustomRequest(request, method);
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
        return std::tuple { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Content-Range"),
                            QJsonDocument::fromJson(reply->readAll()).array() };
    };
    const auto [status, range, answer] = read("GET", "select=name:title,position&order=position.desc.nullslast&limit=2&offset=1");
    EXPECT_EQ(status, 206);
    EXPECT_EQ(range, "1-2/4");
    EXPECT_EQ(answer, (QJsonArray { QJsonObject { { "name", "할일 3" }, { "position", 2 } },
                                    QJsonObject { { "name", "할일 2" }, { "position", 1 } } }));
    const auto [firstStatus, firstRange, nullsFirst] = read("GET", "select=title&order=position.asc.nullsfirst");
    EXPECT_EQ(firstStatus, 200);
    EXPECT_EQ(firstRange, "0-3/4");
    EXPECT_EQ(nullsFirst.at(0)["title"].toString(), "할일 1");
    const auto [headStatus, headRange, nothing] = read("HEAD", "select=title&title=eq.없음");
    EXPECT_EQ(headStatus, 200);
    EXPECT_EQ(headRange, "*/0");
    EXPECT_TRUE(nothing.isEmpty());
    const auto [badStatus, badRange, badColumn] = read("GET", "select=colour");
    EXPECT_EQ(badStatus, 400);
}
