#include "backendserver/postgres/SharedDatabaseAdmin.h"
#include "backendserver/postgres/SharedDatabase.h"

#include "DatabaseFailure.h"
#include "PgCluster.h"
#include "RunSync.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace corvel;
using namespace corvel::test;

namespace {

// Each test gets a database of its own, made by the administrator (the superuser on the server).
class SharedDatabaseAdminTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new ServerCluster;
        ASSERT_TRUE(s_cluster->error().isEmpty()) << s_cluster->error().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }

    void SetUp() override
    {
        m_database = QString("corvel_%1").arg(++s_databases);
        s_cluster->psql(QString("create database %1").arg(m_database));
    }

    // The administrator on the server: the superuser over the Unix socket.
    std::unique_ptr<PgConnection> asAdministrator() const
    {
        return runSync(PgConnection::open(s_cluster->socketConninfo(m_database)));
    }
    std::unique_ptr<PgConnection> asPerson(const QString& login, const QString& password) const
    {
        return runSync(PgConnection::open(s_cluster->tcpConninfo(m_database, login), { { "password", password.toUtf8() } }));
    }

    QString m_database;
    static ServerCluster* s_cluster;
    static int s_databases;
};

ServerCluster* SharedDatabaseAdminTest::s_cluster = nullptr;
int SharedDatabaseAdminTest::s_databases = 0;

} // namespace

TEST_F(SharedDatabaseAdminTest, Migrate_TwiceAsTheAdministrator_ThenAPersonSignsInAsTheirLogin)
{
    auto admin = asAdministrator();
    QStringList warnings;
    runSync(shareddb::migrate(*admin, [&](const QString& line) { warnings << line; }));
    runSync(shareddb::migrate(*admin, [&](const QString& line) { warnings << line; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    const QString login = runSync(shareddb::addAccount(*admin, " Bob@Example.org ", "first password"));
    EXPECT_TRUE(login.contains(QRegularExpression("^p_[0-9a-f]{32}$"))) << login.toStdString();
    const QByteArray id = runSync(admin->query("select user_id from auth.logins where email = 'bob@example.org' and login = $1", { login }))
                              .rows.value(0).value(0).value_or("");
    auto bob = asPerson(login, "first password");
    EXPECT_EQ(runSync(bob->query("select auth.uid()")).rows.value(0).value(0), id);
    EXPECT_EQ(runSync(bob->query("select auth.email()")).rows.value(0).value(0), QByteArray("bob@example.org"));
    EXPECT_EQ(runSync(bob->query("select count(*) from public.todos")).rows.value(0).value(0), QByteArray("0"));
    EXPECT_EQ(failure([&] { asPerson("bob@example.org", "first password"); }).kind(), DatabaseError::Kind::BadPassword)
        << "no login is named by the address";

    const DatabaseError again = failure([&] { runSync(shareddb::addAccount(*admin, "bob@example.org", "other")); });
    EXPECT_EQ(again.sqlstate(), "42710") << again.what();
    EXPECT_NE(runSync(shareddb::addAccount(*admin, "ann@example.org", "ann's")), login);
}

// A database whose logins were named by the address, before the mapping kept addresses: the
// migration maps each login to its own name, and the person goes on signing in as before.
TEST_F(SharedDatabaseAdminTest, Migrate_ADatabaseOfLoginsNamedByTheAddress_KeepsThemWorking)
{
    auto admin = asAdministrator();
    runSync(shareddb::migrate(*admin));
    runSync(admin->query("drop function auth.email()"));
    runSync(admin->query("alter table auth.logins drop column email"));
    runSync(admin->query("create role \"old@example.org\" login password 'old password' in role authenticated, anon, corvel_people"));
    runSync(admin->query("insert into auth.logins (login) values ('old@example.org')"));
    // A computer whose program was updated before the database was migrated signs the person in.
    QTemporaryDir dir;
    const QString computer = QString("host=127.0.0.1 port=%1 dbname=%2").arg(s_cluster->port()).arg(m_database);
    EXPECT_FALSE(runSync(SharedDatabase(computer, dir.filePath("a.pgpass")).signIn("old@example.org", "old password")).isNull());
    runSync(shareddb::migrate(*admin));
    EXPECT_FALSE(runSync(SharedDatabase(computer, dir.filePath("b.pgpass")).signIn("old@example.org", "old password")).isNull());

    auto old = asPerson("old@example.org", "old password");
    EXPECT_EQ(runSync(old->query("select auth.email()")).rows.value(0).value(0), QByteArray("old@example.org"));
    EXPECT_EQ(runSync(shareddb::resetPassword(*admin, "old@example.org", "new password")), "old@example.org");
    EXPECT_EQ(runSync(asPerson("old@example.org", "new password")->query("select auth.uid() is not null")).rows.value(0).value(0),
              QByteArray("t"));
}

TEST_F(SharedDatabaseAdminTest, ResetPassword_TheOldOneNoLongerSignsIn)
{
    auto admin = asAdministrator();
    runSync(shareddb::migrate(*admin));
    const QString login = runSync(shareddb::addAccount(*admin, "carol@example.org", "old password"));
    EXPECT_EQ(runSync(shareddb::resetPassword(*admin, "Carol@example.org", "new password")), login);
    EXPECT_EQ(failure([&] { asPerson(login, "old password"); }).kind(), DatabaseError::Kind::BadPassword);
    EXPECT_EQ(runSync(asPerson(login, "new password")->query("select session_user")).rows.value(0).value(0), login.toUtf8());
    // The login's own name is no address of an account.
    EXPECT_EQ(failure([&] { runSync(shareddb::resetPassword(*admin, login, "x")); }).sqlstate(), "P0002");

    const DatabaseError nobody = failure([&] { runSync(shareddb::resetPassword(*admin, "nobody@example.org", "x")); });
    EXPECT_EQ(nobody.sqlstate(), "P0002");
    // A role that is nobody's account keeps its password.
    const DatabaseError administrators = failure([&] { runSync(shareddb::resetPassword(*admin, "postgres", "x")); });
    EXPECT_EQ(administrators.sqlstate(), "P0002");
}

TEST_F(SharedDatabaseAdminTest, WrongRoleOrOrder_IsExplained)
{
    auto admin = asAdministrator();
    const DatabaseError early = failure([&] { runSync(shareddb::addAccount(*admin, "dave@example.org", "x")); });
    EXPECT_TRUE(shareddb::explain(early).contains("run --migrate first")) << shareddb::explain(early).toStdString();

    runSync(shareddb::migrate(*admin));
    auto dave = asPerson(runSync(shareddb::addAccount(*admin, "dave@example.org", "dave's")), "dave's");
    const DatabaseError notAdministrator = failure([&] { runSync(shareddb::migrate(*dave)); });
    EXPECT_EQ(notAdministrator.sqlstate(), "42501");
    EXPECT_TRUE(shareddb::explain(notAdministrator).contains("sudo -u postgres")) << shareddb::explain(notAdministrator).toStdString();
    const DatabaseError noAccounts = failure([&] { runSync(shareddb::addAccount(*dave, "eve@example.org", "x")); });
    EXPECT_EQ(noAccounts.sqlstate(), "42501");
}

TEST(SharedDatabaseLogin, IsTheAddressInLowerCase_WhenARoleCanBeNamedSo)
{
    EXPECT_EQ(shareddb::loginOf("  Bob@Example.ORG "), "bob@example.org");
    EXPECT_EQ(shareddb::loginOf("민수@예시.kr"), "민수@예시.kr");
    EXPECT_EQ(shareddb::loginOf(QString(51, 'a') + "@example.org"), QString(51, 'a') + "@example.org");
    for (const QString& refused : { QString("postgres"), QString("a@b@c"), QString("a b@c"), QString("@example.org"),
                                    QString(52, 'a') + "@example.org", QString(20, u'민') + "@x.kr" })
        EXPECT_EQ(shareddb::loginOf(refused), std::nullopt) << refused.toStdString();
}
