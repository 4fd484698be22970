#include "backendserver/postgres/PgConnection.h"

#include "PgCluster.h"
#include "RunSync.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using namespace corvel;
using namespace corvel::test;

namespace {

// One cluster for the suite, over TCP with TLS and passwords, with a login "alice".
class PgConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libpq's words, as the backend program reads them.
        s_messages = std::setlocale(LC_MESSAGES, nullptr);
        std::setlocale(LC_MESSAGES, "C");
        s_cluster = new PgCluster({ .tcp = true, .tls = true });
        ASSERT_TRUE(s_cluster->error().isEmpty()) << s_cluster->error().toStdString();
        s_cluster->psql("create role alice login password 'alice-secret'");
        s_cluster->psql("create table notes (id integer primary key, body text not null)");
        s_cluster->psql("grant select, insert, delete on notes to alice");
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
        std::setlocale(LC_MESSAGES, s_messages.c_str());
    }

    void SetUp() override { s_cluster->psql("delete from notes"); }

    static std::unique_ptr<PgConnection> open(const QString& conninfo,
                                              std::chrono::milliseconds timeout = PgConnection::defaultConnectTimeout)
    {
        return runSync(PgConnection::open(conninfo, {}, timeout));
    }
    static QString alice(const QString& extra = {}) { return s_cluster->tcpConninfo("postgres", "alice") + u' ' + extra; }

    static DatabaseError connectFailure(const QString& conninfo, std::chrono::milliseconds timeout = PgConnection::defaultConnectTimeout)
    {
        try {
            open(conninfo, timeout);
        } catch (const DatabaseError& e) {
            return e;
        }
        ADD_FAILURE() << "connected to " << conninfo.toStdString();
        return DatabaseError(DatabaseError::Kind::Statement, {});
    }

    static PgCluster* s_cluster;
    static std::string s_messages;
};

PgCluster* PgConnectionTest::s_cluster = nullptr;
std::string PgConnectionTest::s_messages;

} // namespace

TEST_F(PgConnectionTest, Query_WithParameters_AnswersRowsAsTextAndNullAsNone)
{
    auto db = open(alice("password=alice-secret sslmode=require"));
    EXPECT_EQ(db->user(), "alice");
    const PgResult inserted = runSync(db->query("insert into notes (id, body) values ($1, $2), ($3, $4)",
                                                { QString("1"), QString("한글 'quoted' ; drop table notes"), QString("2"), QString("둘") }));
    EXPECT_EQ(inserted.affected, 2);
    const PgResult rows = runSync(db->query("select id, body, null::text as nothing from notes where id >= $1 order by id", { QString("1") }));
    ASSERT_EQ(rows.columns, (QList<QByteArray> { "id", "body", "nothing" }));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0], QByteArray("1"));
    EXPECT_EQ(rows.rows[0][1], QString("한글 'quoted' ; drop table notes").toUtf8());
    EXPECT_EQ(rows.rows[0][2], std::nullopt);
    const PgResult nullParameter = runSync(db->query("select $1::text is null", { std::nullopt }));
    EXPECT_EQ(nullParameter.rows.value(0).value(0), QByteArray("t"));
}

TEST_F(PgConnectionTest, StatementError_CarriesItsCode_AndTheConnectionGoesOn)
{
    auto db = open(alice("password=alice-secret"));
    runSync(db->query("insert into notes (id, body) values (1, 'a')"));
    struct Case {
        const char* sql;
        const char* sqlstate;
    };
    for (const Case& c : { Case { "insert into notes (id, body) values (1, 'again')", "23505" }, Case { "select 1 / 0", "22012" },
                           Case { "update notes set body = 'x'", "42501" }, Case { "select * from nowhere", "42P01" } }) {
        try {
            runSync(db->query(c.sql));
            ADD_FAILURE() << c.sql << " was taken";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.kind(), DatabaseError::Kind::Statement) << c.sql;
            EXPECT_EQ(e.sqlstate(), c.sqlstate) << c.sql << ": " << e.what();
        }
    }
    EXPECT_EQ(runSync(db->query("select count(*) from notes")).rows.value(0).value(0), QByteArray("1"));
}

TEST_F(PgConnectionTest, Statements_SentTogether_AnswerInTheirOrderWhileTheEventLoopRuns)
{
    auto db = open(alice("password=alice-secret"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QList<QByteArray> answers;
    auto slow = db->query("select 'slow' from pg_sleep(0.3)");
    auto fast = db->query("select 'fast'");
    const PgResult first = runSync(std::move(slow));
    const int ticksDuringTheSleep = ticks;
    answers << first.rows.value(0).value(0).value_or("");
    answers << runSync(std::move(fast)).rows.value(0).value(0).value_or("");
    EXPECT_EQ(answers, (QList<QByteArray> { "slow", "fast" }));
    EXPECT_GT(ticksDuringTheSleep, 0) << "the event loop stood still while the server slept";
}

TEST_F(PgConnectionTest, Script_OneTransaction_NothingOfAFailedOneStays)
{
    auto db = open(alice("password=alice-secret"));
    runSync(db->execute("insert into notes (id, body) values (1, 'one'); insert into notes (id, body) values (2, 'two')"));
    EXPECT_THROW(runSync(db->execute("insert into notes (id, body) values (3, 'three'); insert into notes (id, body) values (1, 'taken')")),
                 DatabaseError);
    EXPECT_EQ(runSync(db->query("select string_agg(id::text, ',' order by id) from notes")).rows.value(0).value(0), QByteArray("1,2"));
}

TEST_F(PgConnectionTest, ConnectFailures_SayWhatWentWrong)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 nothingListens = closed.serverPort();
    closed.close();
    const QString ca = s_cluster->caCertificate();
    struct Case {
        QString name;
        QString conninfo;
        DatabaseError::Kind kind;
        QString says;
    };
    const QList<Case> cases {
        { "refused", QString("host=127.0.0.1 port=%1 dbname=postgres user=alice password=alice-secret").arg(nothingListens),
          DatabaseError::Kind::Refused, "refused the connection" },
        { "wrong password", alice("password=wrong"), DatabaseError::Kind::BadPassword, "refused the password" },
        { "no password", alice("passfile=/nonexistent"), DatabaseError::Kind::NoPassword, "asks for a password" },
        { "certificate for another host", alice(QString("password=alice-secret sslmode=verify-full sslrootcert='%1'").arg(ca)),
          DatabaseError::Kind::HostName, "does not name the host" },
        { "no CA certificate to check it by", alice("password=alice-secret sslmode=verify-ca sslrootcert=/nonexistent/root.crt"),
          DatabaseError::Kind::Certificate, "certificate was not accepted" },
    };
    for (const Case& c : cases) {
        const DatabaseError e = connectFailure(c.conninfo);
        EXPECT_EQ(e.kind(), c.kind) << c.name.toStdString() << ": " << e.what();
        EXPECT_TRUE(e.message().contains(c.says)) << c.name.toStdString() << ": " << e.what();
        EXPECT_FALSE(e.message().contains("alice-secret")) << c.name.toStdString();
    }
}

TEST_F(PgConnectionTest, VerifyFull_TheHostTheCertificateNames_Connects)
{
    // "localhost" may first be ::1, where nothing listens: libpq moves on to 127.0.0.1.
    auto db = open(s_cluster->tcpConninfo("postgres", "alice", "localhost")
                   + QString(" password=alice-secret sslmode=verify-full sslrootcert='%1'").arg(s_cluster->caCertificate()));
    EXPECT_EQ(runSync(db->query("select ssl from pg_stat_ssl where pid = pg_backend_pid()")).rows.value(0).value(0), QByteArray("t"));
}

TEST_F(PgConnectionTest, Connect_ServerThatNeverAnswers_GivesUpAtItsTimeOut)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    const DatabaseError e = connectFailure(QString("host=127.0.0.1 port=%1 dbname=x user=x sslmode=disable").arg(silent.serverPort()),
                                           std::chrono::milliseconds(300));
    EXPECT_EQ(e.kind(), DatabaseError::Kind::Unreachable);
    EXPECT_TRUE(e.message().contains("No answer")) << e.what();
}

TEST_F(PgConnectionTest, ServerGone_EndsTheConnection_AndItsStatements)
{
    auto idle = open(alice("password=alice-secret"));
    auto busy = open(alice("password=alice-secret"));
    bool idleLost = false;
    QObject::connect(idle.get(), &PgConnection::lost, [&] { idleLost = true; });
    auto sleeping = busy->query("select pg_sleep(30)");
    s_cluster->stopServer();
    try {
        runSync(std::move(sleeping));
        ADD_FAILURE() << "the statement ended well without its server";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Lost) << e.what();
    }
    EXPECT_TRUE(waitUntil([&] { return idleLost; }));
    EXPECT_TRUE(idle->isLost());
    try {
        runSync(idle->query("select 1"));
        ADD_FAILURE() << "a lost connection answered";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Lost);
    }
    s_cluster->startServer();
    auto again = open(alice("password=alice-secret"));
    EXPECT_EQ(runSync(again->query("select 1")).rows.value(0).value(0), QByteArray("1"));
}

// A network that goes silent under an open connection: the relay passes bytes both ways until
// it is cut, then keeps both connections open and passes nothing, as a dropped route does.
TEST_F(PgConnectionTest, NetworkGoesSilent_TheStatementEndsAtItsDeadline_AsALostConnection)
{
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    bool cut = false;
    QList<QTcpSocket*> sockets;
    QObject::connect(&relay, &QTcpServer::newConnection, [&] {
        QTcpSocket* caller = relay.nextPendingConnection();
        auto* server = new QTcpSocket(&relay);
        sockets << caller << server;
        server->connectToHost(QHostAddress::LocalHost, s_cluster->port());
        QObject::connect(caller, &QTcpSocket::readyRead, [&cut, caller, server] {
            if (!cut) server->write(caller->readAll());
        });
        QObject::connect(server, &QTcpSocket::readyRead, [&cut, caller, server] {
            if (!cut) caller->write(server->readAll());
        });
    });
    auto connection = open(alice(QString("password=alice-secret port=%1").arg(relay.serverPort())));
    EXPECT_EQ(runSync(connection->query("select 1")).rows.value(0).value(0), QByteArray("1"));
    bool lost = false;
    QObject::connect(connection.get(), &PgConnection::lost, [&] { lost = true; });
    connection->setAnswerTimeout(std::chrono::milliseconds(500));
    cut = true;
    try {
        runSync(connection->query("select 2"));
        ADD_FAILURE() << "a statement answered through a silent network";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Lost) << e.what();
        EXPECT_TRUE(e.isConnectionFailure());
        EXPECT_TRUE(e.message().contains("No answer")) << e.what();
    }
    EXPECT_TRUE(lost);
    EXPECT_TRUE(connection->isLost());
}

TEST_F(PgConnectionTest, PasswordVerifier_IsScramAndHoldsNoPassword)
{
    auto db = open(alice("password=alice-secret"));
    const QByteArray verifier = db->passwordVerifier("correct horse", "bob@example.org");
    EXPECT_TRUE(verifier.startsWith("SCRAM-SHA-256$4096:")) << verifier.constData();
    EXPECT_FALSE(verifier.contains("correct horse"));
}
