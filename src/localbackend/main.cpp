// The local backend as a program, for running CorvelFocus on a machine without a hosted backend:
//
//   corvelfocus-backend --data ~/.local/share/CorvelFocus/backend/backend.sqlite --first-account me@corvel.local
//   CORVEL_BACKEND_URL=http://127.0.0.1:54321 CORVEL_BACKEND_ANON_KEY=local-anon-key CorvelFocus
//
// It listens on 127.0.0.1 only. With --data it keeps accounts, sessions and rows in that SQLite
// file, in the tables the migrations of backend/postgres/ define (built into the program), and
// answers a write only once it is on disk; without it everything stays in memory. A file of an
// earlier version is brought to those tables at the first start; rows they refuse are kept in
// its table "local_refused_rows" and named on standard error that once.
// --first-account makes an account with a fresh password when the file has none yet and prints
// "account <e-mail> password <password>" once. --no-serve stops there, without listening (one
// backend at a time holds a data file). --reset-password <e-mail> gives that account of the file a
// fresh password and prints it the same way, once; only the salted hash is kept. Both end with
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

#include "backend/BackendConfig.h"
#include "localbackend/BackendDatabase.h"
#include "localbackend/BackendSchema.h"
#include "localbackend/LocalBackend.h"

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

namespace {

QString freshPassword()
{
    static const QString letters = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 16; ++i) out += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvelfocus-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The CorvelFocus backend on this machine (loopback only)."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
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
    parser.addOption(seedOption);
    parser.addOption(logOption);
    parser.addOption(noServeOption);
    parser.addOption(resetOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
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
        out << "account " << user->email << " password " << password << Qt::endl;
        return 0;
    }
    corvel::LocalBackend backend;
    backend.setKeepsRequestLog(false);
    if (!data.isEmpty()) {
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

    bool ok = false;
    const auto port = parser.value(portOption).toUShort(&ok);
    if (!ok || !backend.listen(port)) {
        err << "cannot listen on 127.0.0.1:" << parser.value(portOption) << Qt::endl;
        return 1;
    }
    out << "listening on " << backend.url().toString() << " with anonymous key " << backend.anonKey() << Qt::endl;
    if (parser.isSet(logOption)) {
        QObject::connect(&backend, &corvel::LocalBackend::requestReceived, &backend, [&](const corvel::LocalRequest& r) {
            out << r.method << ' ' << r.path << (r.rawQuery.isEmpty() ? QByteArray() : "?" + r.rawQuery) << Qt::endl;
        });
    }
    return app.exec();
}
