#include "backendserver/sqlite/BackendDatabase.h"
#include "backendserver/http/BackendSchema.h"
#include "backendserver/rest/RestStatement.h"
#include "backendserver/schema/SchemaModel.h"
#include "backendserver/http/LocalBackend.h"

#include "RunSync.h"
#include "WireCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

// A data file of the first format (made by the backend that kept its rows in memory: every row
// of every table as JSON in one table "rows", under its key) opens in the backend of tables:
// each row moves into its table, and those the tables refuse are kept aside and named once.

namespace {

const QString demoUser = QStringLiteral("4F1C2D3E-0A1B-4C5D-8E9F-0123456789AB");

// The demo seed's rows with its date tokens written out as of 4 March 2026, as that backend
// stored them.
QJsonValue withoutTokens(const QJsonValue& value)
{
    static const QRegularExpression token(QStringLiteral(R"(^\$\{(day|at|now)([+-]\d+)?(m)?(?: (\d\d:\d\d))?\}$)"));
    if (const auto m = token.match(value.toString()); value.isString() && m.hasMatch()) {
        const QDate day = QDate(2026, 3, 4).addDays(m.captured(1) == u"now" || m.captured(3) == u"m" ? 0 : m.captured(2).toInt());
        if (m.captured(1) == u"day") return day.toString(Qt::ISODate);
        if (m.captured(1) == u"at") return day.toString(Qt::ISODate) + u'T' + m.captured(4) + QStringLiteral(":00+09:00");
        const int minutes = m.captured(3) == u"m" ? m.captured(2).toInt() : m.captured(2).toInt() * 1440;
        return QDateTime(QDate(2026, 3, 4), QTime(0, 30), Qt::UTC).addSecs(qint64(minutes) * 60).toString(Qt::ISODateWithMs);
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(withoutTokens(v));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), withoutTokens(it.value()));
        return out;
    }
    return value;
}

struct OldRow {
    QString table;
    QJsonObject body;
};

// The first format, as its writer made it: accounts, sessions, tokens and the rows.
void writeFirstFormat(const QString& path, const QList<OldRow>& rows)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL)");
    db.exec("CREATE TABLE sessions (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, refresh_token TEXT NOT NULL)");
    db.exec("CREATE TABLE access_tokens (token TEXT PRIMARY KEY, session_id TEXT NOT NULL, user_id TEXT NOT NULL, "
            "expires_at INTEGER NOT NULL)");
    db.exec("CREATE TABLE rows (seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, key TEXT NOT NULL, "
            "body TEXT NOT NULL, UNIQUE (tbl, key))");
    db.exec("INSERT INTO users VALUES ('4f1c2d3e-0a1b-4c5d-8e9f-0123456789ab', 'demo@corvel.local', 'unknown hash')");
    db.exec("INSERT INTO sessions VALUES ('s1', '4f1c2d3e-0a1b-4c5d-8e9f-0123456789ab', 'local-refresh-old')");
    SQLite::Statement put(db, "INSERT INTO rows (tbl, key, body) VALUES (?, ?, ?)");
    int n = 0;
    for (const OldRow& row : rows) {
        put.bind(1, row.table.toStdString());
        put.bind(2, QStringLiteral("[\"key %1\"]").arg(++n).toStdString());
        put.bind(3, QJsonDocument(row.body).toJson(QJsonDocument::Compact).toStdString());
        put.exec();
        put.reset();
    }
}

QJsonObject demoSeed()
{
    QFile file(QStringLiteral(CORVEL_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What opening the file set aside, table by table, as the side table holds it.
QHash<QString, QStringList> setAsideRows(const QString& path)
{
    QHash<QString, QStringList> out;
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement read(db, "SELECT table_name, reason FROM local_refused_rows ORDER BY seq");
    while (read.executeStep())
        out[QString::fromStdString(read.getColumn(0).getString())] << QString::fromStdString(read.getColumn(1).getString());
    return out;
}

int rowCount(const QString& path, const QString& table)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toStdString()).getInt();
}

QString backendProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("../src/corvelfocus-backend");
}

} // namespace

TEST(DataFileMigration, TheFirstFormatMovesIntoTablesWithEveryRowKeptOrSetAsideAndNamedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CorvelFocus/backend.sqlite");
    QDir().mkpath(dir.filePath("CorvelFocus"));

    QList<OldRow> rows;
    QHash<QString, int> seeded;
    const QJsonObject tables = demoSeed().value("tables").toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        for (const QJsonValue& row : it.value().toObject().value("rows").toArray()) {
            rows.append(OldRow { it.key(), withoutTokens(row).toObject() });
            ++seeded[it.key()];
        }
    const QString someId = QStringLiteral("0A000000-0000-4000-8000-000000000001");
    // Rows that backend took and the tables refuse (an unknown column, an id that is none, a
    // required value missing, a time that is none, a block ending before it starts, a table
    // there is not), and rows that lost what they point at.
    const QList<OldRow> odd {
        { "todos", { { "id", someId }, { "user_id", demoUser }, { "title", "색 있는 할일" }, { "colour", "red" } } },
        { "todos", { { "id", "abc" }, { "user_id", demoUser }, { "title", "아이디가 깨진 할일" } } },
        { "goals", { { "id", someId }, { "user_id", demoUser }, { "type", "percentage" }, { "year", 2026 } } },
        { "focus_activity_blocks", { { "id", someId }, { "user_id", demoUser }, { "app_name", "Code" },
                                     { "started_at", "not a time" }, { "ended_at", "2026-03-04T01:00:00.000Z" } } },
        { "focus_activity_blocks", { { "id", "0A000000-0000-4000-8000-000000000002" }, { "user_id", demoUser }, { "app_name", "Code" },
                                     { "started_at", "2026-03-04T01:00:00.000Z" }, { "ended_at", "2026-03-04T00:30:00.000Z" } } },
        { "things", { { "id", someId } } },
        { "hanil_minutes", { { "user_id", demoUser }, { "hanil_id", someId }, { "day", "2026-03-04" }, { "hour", 9 }, { "minutes", 5 } } },
        { "daily_time_blocks", { { "id", someId }, { "user_id", demoUser }, { "plan_date", "2026-03-04" }, { "start_minute", 540 },
                                 { "end_minute", 570 }, { "title", "지운 프로젝트" }, { "project_id", "0A000000-0000-4000-8000-0000000000FF" } } },
    };
    rows << odd;
    writeFirstFormat(path, rows);

    QStringList report;
    {
        LocalBackend backend;
        ASSERT_EQ(backend.open(path), QString());
        report = backend.setAside();
        ASSERT_TRUE(backend.listen());
        // The demo account's earlier session goes on; its rows are there for it.
        QNetworkAccessManager network;
        const WireAnswer refreshed = sendOverWire(network, backend, "POST", "/auth/v1/token?grant_type=refresh_token",
                                                  QJsonObject { { "refresh_token", "local-refresh-old" } });
        ASSERT_EQ(refreshed.status, 200);
        const QString token = refreshed.body["access_token"].toString();
        EXPECT_EQ(sendOverWire(network, backend, "GET", "/rest/v1/todos?select=id", {}, token).body.toArray().size(), seeded["todos"]);
        const QJsonArray blocks = sendOverWire(network, backend, "GET", "/rest/v1/daily_time_blocks?select=id,project_id&title=eq.지운 프로젝트",
                                               {}, token).body.toArray();
        ASSERT_EQ(blocks.size(), 1);
        EXPECT_TRUE(blocks.at(0)["project_id"].isNull()) << "the block keeps its row without the project that is gone";
        EXPECT_EQ(blocks.at(0)["id"].toString(), someId.toLower());
    }

    // Nothing lost: each row is in its table or kept aside with its reason.
    const QHash<QString, QStringList> aside = setAsideRows(path);
    const QList<std::pair<const char*, const char*>> expected {
        { "todos", "42703" }, { "todos", "22P02" }, { "goals", "23502" }, { "focus_activity_blocks", "22007" },
        { "focus_activity_blocks", "focus_activity_blocks_ends_after_start" },
        { "things", "no such table" }, { "hanil_minutes", "hanil_minutes_hanil_fkey" },
        { "daily_time_blocks", "daily_time_blocks_project_fkey" },
    };
    for (const auto& [table, reason] : expected) {
        const QStringList reasons = aside.value(QLatin1String(table));
        EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) { return r.contains(QLatin1String(reason)); }))
            << table << " " << reason << ": " << reasons.join(" | ").toStdString();
        EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const QString& r) { return r.contains(QLatin1String(reason)); }))
            << "not reported: " << reason;
    }
    int kept = 0;
    for (const QString& table : BackendSchema::tables()) kept += rowCount(path, table);
    int setAside = 0;
    for (const QStringList& reasons : aside)
        for (const QString& reason : reasons)
            if (!reason.contains(QLatin1String("is kept with"))) ++setAside;
    EXPECT_EQ(kept + setAside, rows.size());
    for (auto it = seeded.begin(); it != seeded.end(); ++it) EXPECT_GE(rowCount(path, it.key()), it.value()) << it.key().toStdString();

    // The first format is gone, and a later start has nothing more to say.
    {
        LocalBackend again;
        ASSERT_EQ(again.open(path), QString());
        EXPECT_TRUE(again.setAside().isEmpty());
    }
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_FALSE(db.tableExists("rows"));
}

// The program says what it set aside on its error output, at the start that moved the file and
// never again.
TEST(DataFileMigration, TheProgramNamesTheSetAsideRowsOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("backend.sqlite");
    writeFirstFormat(path, { { "todos", { { "id", "abc" }, { "user_id", demoUser }, { "title", "아이디가 깨진 할일" } } } });
    auto run = [&] {
        QProcess process;
        process.start(backendProgram(), { "--data", path, "--no-serve" });
        EXPECT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardError());
    };
    const QString first = run();
    EXPECT_TRUE(first.contains(QLatin1String("todos: 22P02"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("local_refused_rows"))) << first.toStdString();
    EXPECT_EQ(run(), QString());
}

// A table whose migrations changed since the file was made (a CHECK added, a column added) is
// made anew with its rows: those that meet the new definition stay, the others are set aside.
TEST(DataFileMigration, ATableTheMigrationsChangedIsMadeAnewWithItsRows)
{
    const QString before = QStringLiteral(
        "create table if not exists public.notes (id uuid not null default gen_random_uuid(), "
        "user_id uuid not null default auth.uid(), minutes integer, body text, constraint notes_pkey primary key (id));");
    const db::Schema first = db::Schema::fromMigrations({ { QStringLiteral("0001.sql"), before } });
    const db::Schema second = db::Schema::fromMigrations(
        { { QStringLiteral("0001.sql"), before },
          { QStringLiteral("0002.sql"),
            QStringLiteral("alter table public.notes add column tag text not null default 'x';\n"
                           "alter table public.notes drop constraint if exists notes_minutes,\n"
                           "  add constraint notes_minutes check (minutes between 0 and 60) not valid;") } });
    QTemporaryDir dir;
    const QString path = dir.filePath("backend.sqlite");
    const auto now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC); };
    const SqlCaller owner { SqlCaller::Role::Owner, std::nullopt };
    {
        BackendDatabase database(first, path, now);
        RestStatement::Insert insert;
        insert.columns = { "user_id", "minutes", "body" };
        for (const int minutes : { 10, 90 })
            insert.rows << QJsonObject { { "user_id", demoUser }, { "minutes", minutes }, { "body", QStringLiteral("%1분").arg(minutes) } };
        database.run(RestStatement(first.tables.first(), owner).insert(insert, {}), &first.tables.first(), owner);
        EXPECT_TRUE(database.setAside().isEmpty());
    }
    BackendDatabase database(second, path, now);
    EXPECT_TRUE(std::any_of(database.setAside().begin(), database.setAside().end(),
                            [](const QString& line) { return line.contains(QLatin1String("notes_minutes")); }))
        << database.setAside().join('\n').toStdString();
    const db::Table& notes = second.tables.first();
    const SqlStatement all = RestStatement(notes, owner).select(parseSelect("body,tag"), {}, {}, std::nullopt, 0);
    const auto rows = database.run(all);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), (QList<db::SqlValue> { QStringLiteral("10분"), QStringLiteral("x") }));
    // The new CHECK holds for writes from now on.
    RestStatement::Insert late;
    late.columns = { "user_id", "minutes" };
    late.rows << QJsonObject { { "user_id", demoUser }, { "minutes", 61 } };
    try {
        database.run(RestStatement(notes, owner).insert(late, {}), &notes, owner);
        ADD_FAILURE() << "a row the CHECK refuses was written";
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code, QStringLiteral("23514"));
    }
}
