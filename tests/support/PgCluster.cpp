#include "PgCluster.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <clocale>

namespace corvel::test {

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

QString PgCluster::scriptsFolder()
{
    return QStringLiteral(CORVEL_PROJECT_DIR "/scripts");
}

bool PgCluster::runScript(const QString& body, const QStringList& arguments, QString* output) const
{
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_port) environment.insert(QStringLiteral("PG_CLUSTER_TCP_PORT"), QString::number(m_port));
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("bash"),
               QStringList { QStringLiteral("-c"), QStringLiteral("source \"$0\"; ") + body, scriptsFolder() + QStringLiteral("/pg-cluster.sh") }
                   + arguments);
    if (!bash.waitForFinished(120'000)) {
        bash.kill();
        bash.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromUtf8(bash.readAllStandardOutput()).trimmed();
    const QString said = QString::fromUtf8(bash.readAllStandardError()).trimmed();
    if (bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0) {
        if (output) *output = said;
        return false;
    }
    return true;
}

PgCluster::PgCluster(Options options)
{
    QString said;
    const QString start = QStringLiteral("export PG_CLUSTER_TLS=%1; pg_cluster_start >&2 || { status=$?; pg_cluster_stop; exit $status; }; "
                                         "printf '%s\\n' \"$PG_CLUSTER_DIR\"")
                              .arg(options.tls ? 1 : 0);
    // The free port is only free when asked: a test running beside may take it before the server
    // binds it, and then another port is tried.
    for (int attempt = 0;; ++attempt) {
        if (options.tcp) m_port = freePort();
        if (runScript(start, {}, &said)) break;
        if (options.tcp && attempt < 4 && said.contains(QLatin1String("Address already in use"))) continue;
        m_error = QStringLiteral("the cluster did not start: ") + said;
        return;
    }
    m_folder = said;
    if (!m_port) m_port = 55461;
}

PgCluster::~PgCluster()
{
    if (m_folder.isEmpty()) return;
    runScript(QStringLiteral("PG_CLUSTER_DIR=\"$1\"; pg_cluster_stop"), { m_folder });
}

QString PgCluster::caCertificate() const
{
    return QDir(m_folder).filePath(QStringLiteral("ca.crt"));
}

QString PgCluster::socketConninfo(const QString& database, const QString& user) const
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'").arg(m_folder).arg(m_port).arg(database, user);
}

QString PgCluster::tcpConninfo(const QString& database, const QString& user, const QString& host) const
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'").arg(host).arg(m_port).arg(database, user);
}

QString PgCluster::psql(const QString& sql, const QString& database) const
{
    QProcess psql;
    psql.start(QStringLiteral("psql"), { QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--tuples-only"),
                                        QStringLiteral("--no-align"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                                        QStringLiteral("--dbname=") + socketConninfo(database), QStringLiteral("--command=") + sql });
    psql.waitForFinished(60'000);
    const QString out = QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    EXPECT_EQ(psql.exitCode(), 0) << sql.toStdString() << ": " << psql.readAllStandardError().toStdString();
    return out;
}

void PgCluster::stopServer()
{
    // What was committed stays, as on a server that syncs its commits: this one does not
    // (synchronous_commit off), and an immediate stop would drop the last of them.
    psql(QStringLiteral("checkpoint"));
    EXPECT_TRUE(runScript(QStringLiteral("PG_CLUSTER_DIR=\"$1\"; pg_cluster_stop_server"), { m_folder }));
}

void PgCluster::startServer()
{
    QString said;
    EXPECT_TRUE(runScript(QStringLiteral("PG_CLUSTER_DIR=\"$1\"; pg_cluster_start_server"), { m_folder }, &said)) << said.toStdString();
}

detail::EnglishMessages::EnglishMessages()
    : m_saved(std::setlocale(LC_MESSAGES, nullptr))
{
    std::setlocale(LC_MESSAGES, "C");
}

detail::EnglishMessages::~EnglishMessages()
{
    std::setlocale(LC_MESSAGES, m_saved.c_str());
}

ServerCluster::ServerCluster(bool tls)
    : PgCluster({ .tcp = true, .tls = tls })
{
}

} // namespace corvel::test
