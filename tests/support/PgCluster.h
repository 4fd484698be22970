#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

namespace corvel::test {

struct PgClusterOptions {
    bool tcp = false;
    bool tls = false;
};

// A throwaway PostgreSQL 15 cluster as scripts/pg-cluster.sh makes it (under root its server
// runs as "postgres"), stopped and removed with this object. Over its Unix socket every role
// signs in without a password; with `tcp`, it also listens on 127.0.0.1 at a free port, where
// every role signs in with its password, and with `tls` there with a certificate for
// "localhost" from a CA of its own.
class PgCluster {
public:
    using Options = PgClusterOptions;

    explicit PgCluster(Options options = {});
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Empty when the cluster runs, else what went wrong.
    QString error() const { return m_error; }
    QString folder() const { return m_folder; }
    quint16 port() const { return m_port; }
    // The CA certificate the server's is signed by (with `tls`).
    QString caCertificate() const;

    // A libpq connection string over the socket, and over TCP (with `tcp`) to `host`.
    QString socketConninfo(const QString& database = QStringLiteral("postgres"), const QString& user = QStringLiteral("postgres")) const;
    QString tcpConninfo(const QString& database, const QString& user, const QString& host = QStringLiteral("127.0.0.1")) const;

    // Runs `sql` with psql as "postgres" over the socket: the rows, a line each, fields split by
    // "|". Fails the current test when psql fails.
    QString psql(const QString& sql, const QString& database = QStringLiteral("postgres")) const;

    // Stops the server at once, as a crash or a pulled cable would leave it, and starts it again.
    void stopServer();
    void startServer();

    // The folder of scripts/pg-cluster.sh.
    static QString scriptsFolder();

private:
    bool runScript(const QString& body, const QStringList& arguments, QString* output = nullptr) const;

    QString m_folder;
    quint16 m_port = 0;
    QString m_error;
};

namespace detail {
// libpq's and the server's messages in English while it lives, as tests compare them.
class EnglishMessages {
protected:
    EnglishMessages();
    ~EnglishMessages();

private:
    std::string m_saved;
};
} // namespace detail

// A cluster over TCP with passwords, administered as the README has it: the superuser "postgres"
// over the Unix socket (socketConninfo()), the people over TCP (with `tls`, over TLS).
class ServerCluster : private detail::EnglishMessages, public PgCluster {
public:
    explicit ServerCluster(bool tls = false);
};

} // namespace corvel::test
