// The local backend as a program, for running CorvelFocus on a machine without a hosted backend:
//
//   corvelfocus-backend --data ~/.local/share/CorvelFocus/backend/backend.sqlite --first-account me@corvel.local
//   CORVEL_BACKEND_URL=https://127.0.0.1:<port> CORVEL_BACKEND_CERTIFICATE=<its certificate, PEM>
//   CORVEL_BACKEND_ANON_KEY=local-anon-key CorvelFocus
//
// It listens on 127.0.0.1 only: on a port it picks, over TLS with a key made for this start (the
// certificate printed for whoever started it to trust), or for development on a fixed --port in
// plain HTTP. It answers no request a web page could send (see LocalBackend). With --data it keeps accounts, sessions and rows in that SQLite
// file, in the tables the migrations of backend/postgres/ define (built into the program), and
// answers a write only once it is on disk; without it everything stays in memory. A file of an
// earlier version is brought to those tables at the first start; rows they refuse are kept in
// its table "local_refused_rows" and named on standard error that once.
// --first-account makes an account with a fresh password when the file has none yet and prints
// "account <e-mail> password <password>" once. --no-serve stops there, without listening (one
// backend at a time holds a data file). --reset-password <e-mail> gives that account of the file a
// fresh password and prints it the same way, once; only the salted hash is kept, and every session
// of that account ends (its tokens are refused from then on). Both end with
// status 3 while a running backend holds the file, and without --data they take the user's own
// (the file the app runs its local backend over), so
//
//   corvelfocus-backend --reset-password me@corvel.local
//
// is the way back in to the account installed software made for itself.
//
// The seed file (JSON, for a throwaway demo in memory) may hold:
//   "users":     [{"email": "…", "password": "…", "id": "<uuid, optional>"}]
//   "tables":    {"name": {"rows": […]}}   rows of the migrations' tables, each naming its user
//   "functions": {"name": {"status": 200, "body": {…}}}   canned server-function answers
//   "rpcs":      {"name": {"status": 200, "body": …}}     canned remote-procedure answers
// A text "${day-1}" in it is a day key counted from today in Korea, "${at-1 09:30}" that day's
// time and "${now-90m}" a time before now, so the demo's rows are always recent.
// --log-requests prints every request (method, path and query) to standard output.
//
// Several computers on one PostgreSQL: --database <libpq connection string> (or the variable
// CORVEL_DATABASE, which keeps it out of the process list) names the shared database. Its
// administrator prepares it on the server itself, as the superuser over the Unix socket
// (sudo -u postgres corvelfocus-backend --database "dbname=corvel" …):
//   --migrate                 applies the migrations with the sign-in by database login (again:
//                             nothing changes)
//   --add-account <e-mail>    makes that person's login (named "p_" and random letters, so that
//                             nobody reads the address off the server's roles) and prints
//                             "account <e-mail> login <login> password <password>" once; each of
//                             the person's computers names the login in its connection string
//                             (user=<login>), and the person signs in with the e-mail and password
//   --reset-password <e-mail> gives that person's login a fresh password, printed the same way
// These end with status 2 when the database cannot be reached and 1 when it refuses. Without
// one of them it serves the same API over that database (the app starts it so, on each computer):
//   corvelfocus-backend --database "host=db.example.org dbname=corvel sslmode=verify-full"
//                       --data ~/.local/share/CorvelFocus/local-backend/shared-database.sqlite
// where --data keeps only this computer's sign-ins, and beside it (owner-only) the passwords it
// connects with again after a restart.

#include "backend/BackendConfig.h"
#include "backend/BackendError.h"
#include "backendserver/sqlite/BackendDatabase.h"
#include "backendserver/http/BackendSchema.h"
#include "backendserver/http/LocalBackend.h"
#include "backendserver/postgres/PgConnection.h"
#include "backendserver/postgres/SharedDatabaseAdmin.h"
#include "backendserver/http/TlsIdentity.h"
#include "core/Task.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <clocale>

namespace {

QString freshPassword()
{
    static const QString letters = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 16; ++i) out += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return out;
}

enum class Administration { Migrate, AddAccount, ResetPassword };

// One of the owner's commands on the shared database: the exit status.
QCoro::Task<int> administer(QString conninfo, Administration command, QString email)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const QList<QPair<QByteArray, QByteArray>> overrides;
        const std::chrono::milliseconds timeout = corvel::PgConnection::defaultConnectTimeout;
        std::unique_ptr<corvel::PgConnection> connection = co_await corvel::PgConnection::open(conninfo, overrides, timeout);
        switch (command) {
        case Administration::Migrate: {
            auto warn = [](const QString& line) { QTextStream(stderr) << line << Qt::endl; };
            co_await corvel::shareddb::migrate(*connection, warn);
            out << "the database holds the tables of this version" << Qt::endl;
            break;
        }
        case Administration::AddAccount: {
            const QString password = freshPassword();
            const QString login = co_await corvel::shareddb::addAccount(*connection, email, password);
            out << "account " << corvel::shareddb::loginOf(email).value_or(email) << " login " << login << " password " << password
                << Qt::endl;
            break;
        }
        case Administration::ResetPassword: {
            const QString password = freshPassword();
            const QString login = co_await corvel::shareddb::resetPassword(*connection, email, password);
            out << "account " << corvel::shareddb::loginOf(email).value_or(email) << " login " << login << " password " << password
                << Qt::endl;
            break;
        }
        }
        co_return 0;
    } catch (const corvel::DatabaseError& e) {
        err << corvel::shareddb::explain(e) << Qt::endl;
        co_return e.isConnectionFailure() ? 2 : 1;
    } catch (const std::exception& e) {
        err << e.what() << Qt::endl;
        co_return 1;
    }
}

QCoro::Task<void> exitWith(QCoro::Task<int> task)
{
    const int status = co_await std::move(task);
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvelfocus-backend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVEL_APP_VERSION));
    // Its messages, libpq's included, are in English: they go to a log or a terminal, and the
    // database errors are told apart by libpq's words.
    std::setlocale(LC_MESSAGES, "C");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The CorvelFocus backend on this machine (loopback only)."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("For development: listen on this port of 127.0.0.1 (0: any free one) in plain HTTP. This gives up "
                       "what the default keeps: another user of this computer can listen on a fixed port first, or take "
                       "it once this backend has ended, and receive the passwords, tokens and rows sent there. Without "
                       "it the backend picks a free port and serves TLS with a key and certificate made for this start "
                       "in memory; it prints the certificate (\"certificate <base64 DER>\") before \"listening on\", and "
                       "the app that started it trusts that certificate alone."),
        QStringLiteral("port"));
    const QString userData = corvel::LocalBackendSetup::dataFileIn(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("SQLite file that keeps the data (made owner-only). Without it the data stays in memory, "
                       "but --no-serve and --reset-password take the user's own: %1.")
            .arg(userData),
        QStringLiteral("file"));
    QCommandLineOption accountOption(QStringLiteral("first-account"),
                                     QStringLiteral("With no account yet, make this one and print its password once."),
                                     QStringLiteral("email"));
    QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("JSON file with users, tables and canned answers."),
                                  QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(accountOption);
    QCommandLineOption logOption(QStringLiteral("log-requests"), QStringLiteral("Print every request to standard output."));
    QCommandLineOption noServeOption(QStringLiteral("no-serve"),
                                     QStringLiteral("Prepare the data file (and the first account), then end without listening."));
    QCommandLineOption resetOption(QStringLiteral("reset-password"),
                                   QStringLiteral("Give this account of the data file a fresh password, print it once and end."),
                                   QStringLiteral("email"));
    QCommandLineOption databaseOption(QStringLiteral("database"),
                                      QStringLiteral("The shared PostgreSQL database, as a libpq connection string "
                                                     "(default: the variable CORVEL_DATABASE)."),
                                      QStringLiteral("conninfo"));
    QCommandLineOption migrateOption(QStringLiteral("migrate"), QStringLiteral("Apply the migrations to the shared database and end."));
    QCommandLineOption addAccountOption(QStringLiteral("add-account"),
                                        QStringLiteral("Make a login for the person with this e-mail in the shared database, print "
                                                       "\"account <e-mail> login <login> password <password>\" once and end."),
                                        QStringLiteral("email"));
    parser.addOption(seedOption);
    parser.addOption(logOption);
    parser.addOption(noServeOption);
    parser.addOption(resetOption);
    parser.addOption(databaseOption);
    parser.addOption(migrateOption);
    parser.addOption(addAccountOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString database = parser.isSet(databaseOption) ? parser.value(databaseOption) : qEnvironmentVariable("CORVEL_DATABASE");
    if (!database.isEmpty()) {
        std::optional<Administration> command;
        QString email;
        if (parser.isSet(migrateOption)) {
            command = Administration::Migrate;
        } else if (parser.isSet(addAccountOption)) {
            command = Administration::AddAccount;
            email = parser.value(addAccountOption);
        } else if (parser.isSet(resetOption)) {
            command = Administration::ResetPassword;
            email = parser.value(resetOption);
        }
        if (command) {
            QTimer::singleShot(0, &app, [&] { corvel::spawn(exitWith(administer(database, *command, email))); });
            return app.exec();
        }
        if (!parser.isSet(dataOption) || parser.isSet(seedOption) || parser.isSet(accountOption) || parser.isSet(noServeOption)) {
            err << "over a shared database the backend takes --data (the file of this computer's sign-ins) and no seed "
                   "or first account: its accounts are made with --add-account"
                << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(migrateOption) || parser.isSet(addAccountOption)) {
        err << "--migrate and --add-account need --database (or CORVEL_DATABASE)" << Qt::endl;
        return 2;
    }
    const bool maintenance = parser.isSet(noServeOption) || parser.isSet(resetOption);
    const QString data = parser.isSet(dataOption) || !maintenance ? parser.value(dataOption) : userData;
    if (maintenance) {
        if (data.isEmpty()) {
            err << "--no-serve and --reset-password need a data file" << Qt::endl;
            return 2;
        }
        // One backend at a time serves a file.
        if (corvel::BackendDatabase::isInUse(data)) {
            err << "a running local backend holds " << data << "; quit CorvelFocus (it stops its backend) and try again"
                << Qt::endl;
            return 3;
        }
    }
    // What opening a file of an earlier version set aside, said once, when it happens.
    auto reportSetAside = [&](const corvel::LocalBackend& backend) {
        for (const QString& line : backend.setAside()) err << "local backend: " << line << Qt::endl;
    };
    if (parser.isSet(resetOption)) {
        const QString email = parser.value(resetOption);
        if (!QFileInfo::exists(data)) {
            err << "no account " << email << " in " << data << Qt::endl;
            return 1;
        }
        corvel::LocalBackend backend;
        if (const auto problem = backend.open(data); !problem.isEmpty()) {
            err << "cannot open the data file: " << problem << Qt::endl;
            return 2;
        }
        reportSetAside(backend);
        const auto user = backend.account(email);
        if (!user) {
            err << "no account " << email << " in " << data << Qt::endl;
            return 1;
        }
        const QString password = freshPassword();
        backend.addUser(user->email, password, user->id);
        // Whoever held the old password may hold a session: every one of them ends, and the app
        // that brings one learns that the password changed.
        backend.revokeSessions(user->id, corvel::backendcode::passwordChanged);
        out << "account " << user->email << " password " << password << Qt::endl;
        return 0;
    }
    corvel::LocalBackend backend;
    backend.setKeepsRequestLog(false);
    if (!database.isEmpty()) {
        if (const auto problem = backend.openShared(database, data); !problem.isEmpty()) {
            err << "cannot serve over the shared database: " << problem << Qt::endl;
            return 2;
        }
    } else if (!data.isEmpty()) {
        if (const auto problem = backend.open(data); !problem.isEmpty()) {
            err << "cannot open the data file: " << problem << Qt::endl;
            return 2;
        }
        reportSetAside(backend);
    }
    corvel::BackendSchema::install(backend);
    if (parser.isSet(seedOption)) {
        QFile file(parser.value(seedOption));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << file.fileName() << Qt::endl;
            return 2;
        }
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            err << file.fileName() << ": " << error.errorString() << Qt::endl;
            return 2;
        }
        if (const auto problem = backend.loadSeed(doc.object()); !problem.isEmpty()) {
            err << file.fileName() << ": " << problem << Qt::endl;
            return 2;
        }
    }
    if (parser.isSet(accountOption) && backend.userCount() == 0) {
        const QString password = freshPassword();
        backend.addUser(parser.value(accountOption), password);
        out << "account " << parser.value(accountOption) << " password " << password << Qt::endl;
    }
    if (parser.isSet(noServeOption)) return 0;

    if (parser.isSet(portOption)) {
        bool ok = false;
        const auto port = parser.value(portOption).toUShort(&ok);
        if (!ok || !backend.listen(port)) {
            err << "cannot listen on 127.0.0.1:" << parser.value(portOption) << Qt::endl;
            return 1;
        }
    } else {
        const auto identity = corvel::TlsIdentity::make();
        if (!identity || !backend.listenSecurely(0, *identity)) {
            err << "cannot listen on 127.0.0.1 over TLS" << Qt::endl;
            return 1;
        }
        out << "certificate " << identity->certificate.toDer().toBase64() << Qt::endl;
    }
    out << "listening on " << backend.url().toString() << " with anonymous key " << backend.anonKey() << Qt::endl;
    if (parser.isSet(logOption)) {
        QObject::connect(&backend, &corvel::LocalBackend::requestReceived, &backend, [&](const corvel::LocalRequest& r) {
            out << r.method << ' ' << r.path << (r.rawQuery.isEmpty() ? QByteArray() : "?" + r.rawQuery) << Qt::endl;
        });
    }
    return app.exec();
}
