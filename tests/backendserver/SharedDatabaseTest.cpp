#include "backendserver/postgres/SharedDatabase.h"
#include "backendserver/postgres/PgStatements.h"
#include "backendserver/postgres/SharedDatabaseAdmin.h"
#include "backendserver/rest/RestStatement.h"
#include "backendserver/schema/SchemaModel.h"

#include "DatabaseFailure.h"
#include "PgCluster.h"
#include "RunSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvel;
using namespace corvel::test;

namespace {

int permissionsOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// A migrated database over TCP with passwords, and three people in it: two with logins as the
// administrator makes them now (named "p_…"), which each computer names in its string, and one
// whose login is named by the address, as logins were made before; each test keeps its passwords
// in a folder of its own, as a computer's backend does.
class SharedDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new ServerCluster;
        ASSERT_TRUE(s_cluster->error().isEmpty()) << s_cluster->error().toStdString();
        s_cluster->psql("create database corvel");
        auto owner = runSync(PgConnection::open(s_cluster->socketConninfo("corvel")));
        runSync(shareddb::migrate(*owner));
        s_annLogin = runSync(shareddb::addAccount(*owner, "ann@example.org", "ann's: \\ password"));
        s_benLogin = runSync(shareddb::addAccount(*owner, "ben@example.org", "ben's password"));
        s_ann = QUuid::fromString(QString::fromUtf8(
            runSync(owner->query("select user_id from auth.logins where email = 'ann@example.org'")).rows.value(0).value(0).value_or("")));
        runSync(owner->query("create role \"cay@example.org\" login password 'cay''s password' in role authenticated, anon, corvel_people"));
        runSync(owner->query("insert into auth.logins (login, email) values ('cay@example.org', 'cay@example.org')"));
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }

    // Naming no login: as a computer of a person whose login is their address.
    QString conninfo() const { return QString("host=127.0.0.1 port=%1 dbname=corvel").arg(s_cluster->port()); }
    QString conninfo(const QString& login) const { return conninfo() + " user=" + login; }
    QString passFile() const { return m_dir.filePath("state/shared-database.pgpass"); }

    QTemporaryDir m_dir;
    static ServerCluster* s_cluster;
    static QUuid s_ann;
    static QString s_annLogin;
    static QString s_benLogin;
};

ServerCluster* SharedDatabaseTest::s_cluster = nullptr;
QUuid SharedDatabaseTest::s_ann;
QString SharedDatabaseTest::s_annLogin;
QString SharedDatabaseTest::s_benLogin;

} // namespace

TEST_F(SharedDatabaseTest, SignIn_AsThePersonsOwnLogin_KeepsThePasswordOwnerOnly)
{
    EXPECT_TRUE(s_annLogin.contains(QRegularExpression("^p_[0-9a-f]{32}$"))) << s_annLogin.toStdString();
    SharedDatabase database(conninfo(s_annLogin), passFile());
    EXPECT_EQ(runSync(database.signIn(" Ann@Example.org", "ann's: \\ password")), s_ann);
    PgConnection* ann = runSync(database.connectionOf("ann@example.org"));
    EXPECT_EQ(runSync(ann->query("select session_user")).rows.value(0).value(0), s_annLogin.toUtf8());
    EXPECT_EQ(permissionsOf(passFile()), 0600);
    EXPECT_EQ(permissionsOf(QFileInfo(passFile()).absolutePath()), 0700);
    const auto kept = PgPassFile(passFile()).find(s_annLogin);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->host, "127.0.0.1");
    EXPECT_EQ(kept->database, "corvel");
    EXPECT_EQ(kept->password, "ann's: \\ password");
}

TEST_F(SharedDatabaseTest, SignIn_WrongPasswordUnknownAddressOrNoPersonsLogin_IsRefusedAndKeepsNothing)
{
    s_cluster->psql("do $$ begin if not exists (select from pg_roles where rolname = 'not-a-person@example.org') then "
                    "create role \"not-a-person@example.org\" login password 'its password'; end if; end $$");
    // A login's password alone signs nobody in as another address: the database must map the
    // login to the address typed.
    const struct {
        QString login;
        const char* email;
        const char* password;
    } cases[] = { { s_annLogin, "ann@example.org", "wrong" },
                  { s_annLogin, "ben@example.org", "ann's: \\ password" },
                  { s_annLogin, "ben@example.org", "ben's password" },
                  { s_benLogin, "ann@example.org", "ben's password" },
                  { s_annLogin, "cay@example.org", "cay's password" },
                  { s_annLogin, "not an address", "ann's: \\ password" },
                  { "cay@example.org", "ann@example.org", "cay's password" },
                  { "", "ann@example.org", "ann's: \\ password" },
                  { "", "nobody@example.org", "ann's: \\ password" },
                  { "", "not an address", "x" },
                  { "", "not-a-person@example.org", "its password" } };
    for (const auto& c : cases) {
        SharedDatabase database(c.login.isEmpty() ? conninfo() : conninfo(c.login), passFile());
        const DatabaseError e = failure([&] { runSync(database.signIn(c.email, c.password)); });
        EXPECT_EQ(e.kind(), DatabaseError::Kind::BadPassword) << c.login.toStdString() << " " << c.email << ": " << e.what();
        EXPECT_EQ(database.anyConnection(), nullptr);
    }
    EXPECT_FALSE(QFile::exists(passFile()));
}

TEST_F(SharedDatabaseTest, AfterARestart_ConnectsWithTheKeptPassword_UntilSignOut)
{
    {
        SharedDatabase before(conninfo(s_benLogin), passFile());
        runSync(before.signIn("ben@example.org", "ben's password"));
    }
    SharedDatabase after(conninfo(s_benLogin), passFile());
    PgConnection* ben = runSync(after.connectionOf("ben@example.org"));
    EXPECT_EQ(runSync(ben->query("select session_user")).rows.value(0).value(0), s_benLogin.toUtf8());
    EXPECT_EQ(runSync(after.connectionOf("ben@example.org")), ben) << "one connection a person";

    after.forget("ben@example.org");
    EXPECT_FALSE(PgPassFile(passFile()).find(s_benLogin).has_value());
    EXPECT_EQ(failure([&] { runSync(after.connectionOf("ben@example.org")); }).kind(), DatabaseError::Kind::NoPassword);
}

// A login named by the address, as logins were made before, signs in on a computer whose string
// names none; a computer whose string names another person's login finds none of its password.
TEST_F(SharedDatabaseTest, LoginNamedByTheAddress_SignsInWithoutALoginInTheString)
{
    SharedDatabase database(conninfo(), passFile());
    runSync(database.signIn("Cay@example.org", "cay's password"));
    PgConnection* cay = runSync(database.connectionOf("cay@example.org"));
    EXPECT_EQ(runSync(cay->query("select session_user")).rows.value(0).value(0), QByteArray("cay@example.org"));
    EXPECT_TRUE(PgPassFile(passFile()).find("cay@example.org").has_value());

    SharedDatabase another(conninfo(s_annLogin), passFile());
    EXPECT_EQ(failure([&] { runSync(another.connectionOf("cay@example.org")); }).kind(), DatabaseError::Kind::NoPassword);
}

TEST_F(SharedDatabaseTest, PasswordFileOthersCanRead_IsIgnoredByLibpq)
{
    SharedDatabase database(conninfo(s_benLogin), passFile());
    runSync(database.signIn("ben@example.org", "ben's password"));
    QFile(passFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    SharedDatabase restarted(conninfo(s_benLogin), passFile());
    EXPECT_EQ(failure([&] { runSync(restarted.connectionOf("ben@example.org")); }).kind(), DatabaseError::Kind::NoPassword);
}

TEST_F(SharedDatabaseTest, ConnectionLost_IsMadeAgainOnTheNextUse)
{
    SharedDatabase database(conninfo(s_annLogin), passFile());
    runSync(database.signIn("ann@example.org", "ann's: \\ password"));
    PgConnection* first = runSync(database.connectionOf("ann@example.org"));
    bool lost = false;
    QObject::connect(first, &PgConnection::lost, [&] { lost = true; });
    s_cluster->stopServer();
    ASSERT_TRUE(waitUntil([&] { return lost; }));
    EXPECT_EQ(failure([&] { runSync(database.connectionOf("ann@example.org")); }).kind(), DatabaseError::Kind::Refused);
    s_cluster->startServer();
    PgConnection* again = runSync(database.connectionOf("ann@example.org"));
    EXPECT_EQ(runSync(again->query("select auth.uid()")).rows.value(0).value(0), s_ann.toString(QUuid::WithoutBraces).toUtf8());
}

// A person's delete as the REST layer writes it goes through auth.delete_own, which no one may
// lock a table with: with or without a filter it removes the person's own rows only and answers
// the columns asked, and a table the app never deletes from stays refused as before.
TEST_F(SharedDatabaseTest, Delete_RemovesOnlyThePersonsOwnRows_WithOrWithoutAFilter)
{
    SharedDatabase annsComputer(conninfo(s_annLogin), passFile());
    SharedDatabase bensComputer(conninfo(s_benLogin), m_dir.filePath("ben/shared-database.pgpass"));
    runSync(annsComputer.signIn("ann@example.org", "ann's: \\ password"));
    runSync(bensComputer.signIn("ben@example.org", "ben's password"));
    PgConnection* ann = runSync(annsComputer.connectionOf("ann@example.org"));
    PgConnection* ben = runSync(bensComputer.connectionOf("ben@example.org"));
    runSync(ann->query("insert into public.todos (title) values ('앤 하나'), ('앤 둘'), ('앤 셋')"));
    runSync(ben->query("insert into public.todos (title) values ('벤 하나')"));

    const db::Schema& schema = db::Schema::shipped();
    const auto removal = [&](const QString& table, QList<postgrest::Condition> where) {
        const SqlCaller caller { SqlCaller::Role::Authenticated, std::nullopt };
        return RestStatement(*schema.table(table), caller, SqlDialect::Postgres).remove(where, { SelectItem { "title", "title" } });
    };
    const auto titles = [](const QList<QList<db::SqlValue>>& rows) {
        QStringList out;
        for (const auto& row : rows) out << std::get<QString>(row.value(0));
        out.sort();
        return out;
    };
    const postgrest::Condition second { false, {}, {}, "title", "eq", { "앤 둘" } };
    EXPECT_EQ(titles(runSync(pgsql::run(*ben, removal("todos", { second })))), QStringList {});
    EXPECT_EQ(titles(runSync(pgsql::run(*ann, removal("todos", { second })))), QStringList { "앤 둘" });
    EXPECT_EQ(titles(runSync(pgsql::run(*ben, removal("todos", {})))), QStringList { "벤 하나" });
    EXPECT_EQ(failure([&] { runSync(pgsql::run(*ann, removal("goals", {}))); }).sqlstate(), "42501");
    EXPECT_EQ(failure([&] { runSync(ann->query("delete from public.todos")); }).sqlstate(), "42501");
    EXPECT_EQ(titles(runSync(pgsql::run(*ann, removal("todos", {})))), (QStringList { "앤 셋", "앤 하나" }));
}
