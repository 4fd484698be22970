#include "backendserver/sqlite/BackendDatabase.h"
#include "backendserver/rest/ColumnValues.h"
#include "backendserver/schema/MigrationParser.h"
#include "backendserver/rest/PostgrestError.h"
#include "backendserver/schema/SchemaModel.h"
#include "backendserver/sqlite/SqliteSchema.h"

#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvel;
using namespace corvel::db;

// The model of the migrations, the SQLite tables made from it, and values read as PostgreSQL
// reads them.

namespace {

Schema schemaOf(const QString& sql)
{
    return Schema::fromMigrations({ { QStringLiteral("0001_test.sql"), sql } });
}

} // namespace

TEST(MigrationParser, ReadsTheStatementsTheMigrationsUse)
{
    const Schema schema = schemaOf(QStringLiteral(R"sql(
-- A comment; and "a quoted ; semicolon" in a literal below.
create schema if not exists app_private;
create table if not exists public.parents (
  id uuid not null default gen_random_uuid(),
  user_id uuid not null default auth.uid(),
  constraint parents_pkey primary key (id),
  constraint parents_user_id_id_key unique (user_id, id)
);
create table if not exists public.items (
  id text not null default gen_random_uuid()::text,
  user_id uuid not null default auth.uid(),
  parent_id uuid,
  title text not null default 'a ; b',
  done boolean not null default false,
  minutes integer,
  share double precision,
  tags text[] not null default '{}',
  at timestamptz,
  created_at timestamp with time zone not null default now(),
  constraint items_pkey primary key (user_id, id),
  constraint items_parent_fkey foreign key (user_id, parent_id)
    references public.parents (user_id, id) on delete set null (parent_id)
);
alter table public.items drop constraint if exists items_minutes,
  add constraint items_minutes check (minutes between 0 and 1440 and share <> 'NaN') not valid;
create index if not exists items_user_at on public.items (user_id, at desc nulls last);
create or replace function app_private.stamp() returns trigger language plpgsql as $$
begin
  new.at := now();
  return new;
end
$$;
create or replace trigger items_stamp before insert or update on public.items
  for each row execute function app_private.stamp();
do $$
declare
  t text;
begin
  foreach t in array array['parents', 'items'] loop
    execute format('alter table public.%I enable row level security', t);
    execute format('create policy owner on public.%I for all to authenticated'
                   ' using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()))', t);
    execute format('revoke all on table public.%I from public, anon, authenticated', t);
  end loop;
end
$$;
grant select, insert on table public.items to authenticated;
grant select, update (parent_id) on table public.parents to someone_else;
create or replace function public.count_items(p_weeks integer default 4, p_name text default null)
returns table (n bigint) language sql stable as $$ select 1 $$;
revoke all on function public.count_items(integer, text) from public, anon, authenticated;
grant execute on function public.count_items(integer, text) to authenticated;
)sql"));
    ASSERT_EQ(schema.tables.size(), 2);
    const Table& items = *schema.table("items");
    QStringList names;
    for (const Column& c : items.columns) names << c.name;
    EXPECT_EQ(names, (QStringList { "id", "user_id", "parent_id", "title", "done", "minutes", "share", "tags", "at", "created_at" }));
    EXPECT_EQ(items.column("id")->defaultValue.kind, Default::Kind::RandomUuid);
    EXPECT_EQ(items.column("id")->type, (Type { BaseType::Text, false }));
    EXPECT_EQ(items.column("user_id")->defaultValue.kind, Default::Kind::CallerId);
    EXPECT_EQ(items.column("title")->defaultValue, (Default { Default::Kind::Literal, "a ; b" }));
    EXPECT_EQ(items.column("tags")->type, (Type { BaseType::Text, true }));
    EXPECT_EQ(items.column("share")->type.base, BaseType::Double);
    EXPECT_EQ(items.column("created_at")->type.base, BaseType::Timestamptz);
    EXPECT_FALSE(items.column("minutes")->notNull);
    EXPECT_EQ(items.primaryKey, (QStringList { "user_id", "id" }));
    ASSERT_EQ(items.foreignKeys.size(), 1);
    EXPECT_EQ(items.foreignKeys[0].onDelete, ForeignKey::OnDelete::SetNull);
    EXPECT_EQ(items.foreignKeys[0].setNullColumns, QStringList { "parent_id" });
    ASSERT_EQ(items.checks.size(), 1);
    EXPECT_EQ(items.checks[0].name, "items_minutes");
    EXPECT_EQ(items.checks[0].expression.kind, Expr::Kind::And);
    ASSERT_EQ(items.indexes.size(), 1);
    EXPECT_TRUE(items.indexes[0].columns[1].descending);
    EXPECT_EQ(items.stampedOnWrite(), QStringList { "at" });
    EXPECT_TRUE(items.rowSecurity);
    EXPECT_EQ(items.ownerColumnFor("authenticated", Privilege::Delete), std::optional<QString>("user_id"));
    EXPECT_EQ(items.ownerColumnFor("anon", Privilege::Select), std::nullopt);
    EXPECT_TRUE(items.may("authenticated", Privilege::Insert));
    EXPECT_FALSE(items.may("authenticated", Privilege::Update));
    EXPECT_FALSE(schema.table("parents")->may("authenticated", Privilege::Select));
    const Function* count = schema.function("count_items");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->arguments[0].defaultLiteral, "4");
    EXPECT_TRUE(count->arguments[1].hasDefault);
    EXPECT_TRUE(count->mayExecute("authenticated"));
    EXPECT_FALSE(count->mayExecute("anon"));
    EXPECT_EQ(count->resultTable.value(0).type.base, BaseType::Bigint);
}

// A statement the model cannot follow stops the program rather than serve tables that differ
// from PostgreSQL's.
TEST(MigrationParser, RefusesWhatTheModelCannotFollow)
{
    const QString table = QStringLiteral("create table public.t (id uuid not null, x integer, constraint t_pkey primary key (id));\n");
    const char* cases[] = {
        "create table public.v (id varchar(10), constraint v_pkey primary key (id));",
        "create table public.v (id uuid not null);",
        "create index t_x on public.t (x) where x > 0;",
        "create index t_x on public.t (lower(x));",
        "alter table public.t add constraint t_x check (x ~ 'a') not valid;",
        "alter table public.t rename column x to y;",
        "create policy p on public.t for all to authenticated using (x > 1);",
        "grant update (x) on table public.t to authenticated;",
        "create view public.w as select 1;",
        "do $$ begin create table public.u (id uuid); end $$;",
        "create trigger t_t before update on public.t for each row execute function app_private.nothing();",
    };
    for (const char* statement : cases)
        EXPECT_THROW(schemaOf(table + QString::fromUtf8(statement)), SchemaError) << statement;
    EXPECT_NO_THROW(schemaOf(table));
}

// The program's own tables are those of the migrations, as SQLite reports them.
TEST(ShippedSchema, TheSqliteTablesAreTheMigrationsTables)
{
    const Schema& schema = Schema::shipped();
    ASSERT_FALSE(schema.tables.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("backend.sqlite");
    { BackendDatabase made(schema, path, [] { return QDateTime::currentDateTimeUtc(); }); }
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    for (const Table& table : schema.tables) {
        SCOPED_TRACE(table.name.toStdString());
        SQLite::Statement columns(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table.name)).toStdString());
        qsizetype i = 0;
        while (columns.executeStep()) {
            ASSERT_LT(i, table.columns.size());
            const Column& c = table.columns.at(i++);
            EXPECT_EQ(QString::fromStdString(columns.getColumn(1).getString()), c.name);
            EXPECT_EQ(QString::fromStdString(columns.getColumn(2).getString()), sqliteType(c.type)) << c.name.toStdString();
            EXPECT_EQ(columns.getColumn(3).getInt() != 0, c.notNull) << c.name.toStdString();
            EXPECT_EQ(!columns.getColumn(4).isNull(), c.defaultValue.kind != Default::Kind::None) << c.name.toStdString();
            EXPECT_EQ(columns.getColumn(5).getInt() > 0, table.primaryKey.contains(c.name)) << c.name.toStdString();
        }
        EXPECT_EQ(i, table.columns.size());
        SQLite::Statement keys(db, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(table.name)).toStdString());
        QSet<QString> parents;
        while (keys.executeStep()) parents << QString::fromStdString(keys.getColumn(2).getString());
        QSet<QString> expected;
        for (const ForeignKey& fk : table.foreignKeys) expected << fk.refTable;
        EXPECT_EQ(parents, expected);
        for (const Index& index : table.indexes) {
            SQLite::Statement found(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? AND tbl_name = ?");
            found.bind(1, index.name.toStdString());
            found.bind(2, table.name.toStdString());
            ASSERT_TRUE(found.executeStep());
            EXPECT_EQ(found.getColumn(0).getInt(), 1) << index.name.toStdString();
        }
        // Each CHECK is one of the table's, under its name.
        SQLite::Statement sql(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        sql.bind(1, table.name.toStdString());
        ASSERT_TRUE(sql.executeStep());
        const QString made = QString::fromStdString(sql.getColumn(0).getString());
        for (const Check& check : table.checks) EXPECT_TRUE(made.contains(quoted(check.name) + " CHECK")) << check.name.toStdString();
    }
}

namespace {

struct Reading {
    const char* what;
    Type type;
    QJsonValue input;
    SqlValue kept;   // when read
    QString refused; // the SQLSTATE otherwise
};

Type t(BaseType base, bool array = false)
{
    return Type { base, array };
}

} // namespace

TEST(ColumnValues, ReadAsPostgreSqlReadsThem)
{
    const QList<Reading> cases {
        { "uuid in upper case", t(BaseType::Uuid), "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11", QString("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"), {} },
        { "uuid in braces without hyphens", t(BaseType::Uuid), "{a0eebc999c0b4ef8bb6d6bb9bd380a11}", QString("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"), {} },
        { "uuid that is none", t(BaseType::Uuid), "abc", {}, "22P02" },
        { "uuid as a number", t(BaseType::Uuid), 7, {}, "22P02" },
        { "boolean words", t(BaseType::Boolean), " Yes ", qint64(1), {} },
        { "boolean as a number", t(BaseType::Boolean), 0, qint64(0), {} },
        { "boolean that is none", t(BaseType::Boolean), "sometimes", {}, "22P02" },
        { "integer as text", t(BaseType::Integer), " 42 ", qint64(42), {} },
        { "integer with a fraction", t(BaseType::Integer), 1.5, {}, "22P02" },
        { "integer out of range", t(BaseType::Integer), 2147483648.0, {}, "22003" },
        { "integer text out of range", t(BaseType::Integer), "2147483648", {}, "22003" },
        { "bigint past an integer", t(BaseType::Bigint), "2147483648", qint64(2147483648LL), {} },
        { "numeric from text", t(BaseType::Numeric), "12.50", 12.5, {} },
        { "numeric NaN", t(BaseType::Numeric), "nan", QString("NaN"), {} },
        { "numeric that is none", t(BaseType::Numeric), "twelve", {}, "22P02" },
        { "double out of range", t(BaseType::Double), "1e400", {}, "22003" },
        { "instant with an offset", t(BaseType::Timestamptz), "2026-03-04T09:00:00+09:00", QString("2026-03-04T00:00:00.000000Z"), {} },
        { "instant with a blank and no zone", t(BaseType::Timestamptz), "2026-03-04 09:30", QString("2026-03-04T09:30:00.000000Z"), {} },
        { "instant rounded to microseconds", t(BaseType::Timestamptz), "2026-03-04T09:00:00.1234567Z", QString("2026-03-04T09:00:00.123457Z"), {} },
        { "instant at 24:00", t(BaseType::Timestamptz), "2026-03-04T24:00:00Z", QString("2026-03-05T00:00:00.000000Z"), {} },
        { "instant at the end of time", t(BaseType::Timestamptz), "Infinity", QString("infinity"), {} },
        { "instant on a day that is none", t(BaseType::Timestamptz), "2026-02-30T00:00:00Z", {}, "22008" },
        { "instant that is none", t(BaseType::Timestamptz), "soon", {}, "22007" },
        { "day from an instant", t(BaseType::Date), "2026-03-04T23:00:00-05:00", QString("2026-03-04"), {} },
        { "day in month 13", t(BaseType::Date), "2026-13-01", {}, "22008" },
        { "text from a number", t(BaseType::Text), 3, QString("3"), {} },
        { "text with NUL", t(BaseType::Text), QString("a") + QChar(0) + "b", {}, "22P05" },
        { "JSON as it stands", t(BaseType::Jsonb), QJsonObject { { "b", 1 } }, QString(R"({"b":1})"), {} },
        { "JSON string", t(BaseType::Jsonb), "s", QString(R"("s")"), {} },
        { "list with a null", t(BaseType::Text, true), QJsonArray { "a", QJsonValue::Null }, QString(R"(["a",null])"), {} },
        { "list literal", t(BaseType::Integer, true), R"({1, 2,"3"})", QString("[1,2,3]"), {} },
        { "list of ids", t(BaseType::Uuid, true), QJsonArray { "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11" }, QString(R"(["a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"])"), {} },
        { "list that is none", t(BaseType::Text, true), 3, {}, "22P02" },
        { "list of lists", t(BaseType::Integer, true), QJsonArray { QJsonArray { 1 } }, {}, "22P02" },
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const SqlValue kept = fromJson(c.type, c.input);
            EXPECT_TRUE(c.refused.isEmpty()) << "read what PostgreSQL refuses with " << c.refused.toStdString();
            EXPECT_EQ(kept, c.kept);
        } catch (const PostgrestError& e) {
            EXPECT_EQ(e.code, c.refused) << e.message.toStdString();
        }
    }
    EXPECT_TRUE(isNull(fromJson(t(BaseType::Uuid), QJsonValue::Null)));
}

TEST(ColumnValues, WrittenAsTheRestLayerWritesThem)
{
    EXPECT_EQ(toJson(t(BaseType::Timestamptz), QString("2026-03-04T00:00:00.000000Z")), QJsonValue("2026-03-04T00:00:00+00:00"));
    EXPECT_EQ(toJson(t(BaseType::Timestamptz), QString("2026-03-04T00:00:00.500000Z")), QJsonValue("2026-03-04T00:00:00.5+00:00"));
    EXPECT_EQ(toJson(t(BaseType::Boolean), qint64(1)), QJsonValue(true));
    EXPECT_EQ(toJson(t(BaseType::Numeric), QString("NaN")), QJsonValue("NaN"));
    EXPECT_EQ(toJson(t(BaseType::Double), std::numeric_limits<double>::infinity()), QJsonValue("Infinity"));
    EXPECT_EQ(toJson(t(BaseType::Text, true), QString(R"(["a",null])")), QJsonValue(QJsonArray { "a", QJsonValue::Null }));
    // The straight writer writes the same JSON.
    for (const auto& [type, value] : QList<std::pair<Type, SqlValue>> {
             { t(BaseType::Text), QString("따옴표 \" 역슬래시 \\ 줄\n") }, { t(BaseType::Double), 0.1 },
             { t(BaseType::Numeric), QString("NaN") }, { t(BaseType::Bigint), qint64(9007199254740993LL) },
             { t(BaseType::Timestamptz), QString("2026-03-04T00:00:00.500000Z") }, { t(BaseType::Jsonb), QString(R"({"a":[1]})") } }) {
        QByteArray written;
        appendJson(written, type, value);
        const QJsonDocument doc = QJsonDocument::fromJson('[' + written + ']');
        EXPECT_EQ(doc.array().at(0), toJson(type, value)) << written.toStdString();
    }
}

// Kept values compare and order as PostgreSQL compares and orders the values: instants whatever
// zone they came in, the ends of time beyond every instant, NaN above every number.
TEST(ColumnValues, KeptFormsOrderAsTheValues)
{
    const QStringList instants { "-infinity", "2025-12-31T23:59:59.999999+09:00", "2026-01-01T09:00:00.5+09:00",
                                 "2026-01-01T00:00:00.600Z", "2026-01-01 01:00", "infinity" };
    QStringList kept;
    for (const QString& instant : instants) kept << std::get<QString>(fromText(t(BaseType::Timestamptz), instant));
    QStringList sorted = kept;
    sorted.sort();
    EXPECT_EQ(sorted, kept);

    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    db.exec("CREATE TABLE n (v ANY) STRICT");
    for (const char* number : { "NaN", "Infinity", "-Infinity", "1e15", "-3.5", "0" }) {
        SQLite::Statement insert(db, "INSERT INTO n VALUES (" + sqliteLiteral(fromText(t(BaseType::Numeric), number)).toStdString() + ")");
        insert.exec();
    }
    QStringList order;
    SQLite::Statement read(db, "SELECT v FROM n ORDER BY v");
    while (read.executeStep())
        order << (read.getColumn(0).isText() ? QString::fromStdString(read.getColumn(0).getString())
                                             : QString::number(read.getColumn(0).getDouble()));
    EXPECT_EQ(order, (QStringList { "-inf", "-3.5", "0", "1e+15", "inf", "NaN" }));
}
