// The local backend as a program, for running CorvelFocus on a machine without a hosted backend:
//
//   corvelfocus-backend --port 54321 --seed seed.json
//   CORVEL_BACKEND_URL=http://127.0.0.1:54321 CORVEL_BACKEND_ANON_KEY=local-anon-key CorvelFocus
//
// The seed file (JSON) may hold:
//   "users":     [{"email": "…", "password": "…", "id": "<uuid, optional>"}]
//   "tables":    {"name": {"primaryKey": ["id"], "uniqueKeys": [["a","b"]], "owner": "user_id",
//                          "generateId": true, "defaults": {…}, "columns": […], "rows": […]}}
//   "functions": {"name": {"status": 200, "body": {…}}}   canned server-function answers
//   "rpcs":      {"name": {"status": 200, "body": …}}     canned remote-procedure answers
// Every request is printed (method, path and query) to standard output.

#include "localbackend/BackendSchema.h"
#include "localbackend/LocalBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvelfocus-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The CorvelFocus backend on this machine (loopback only)."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
    QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("JSON file with users, tables and canned answers."),
                                  QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(seedOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    corvel::LocalBackend backend;
    corvel::BackendSchema::install(backend);
    if (parser.isSet(seedOption)) {
        QFile file(parser.value(seedOption));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << file.fileName() << "\n";
            return 2;
        }
        QJsonParseError error;
        const auto doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            err << file.fileName() << ": " << error.errorString() << "\n";
            return 2;
        }
        if (const auto problem = backend.loadSeed(doc.object()); !problem.isEmpty()) {
            err << file.fileName() << ": " << problem << "\n";
            return 2;
        }
    }

    bool ok = false;
    const auto port = parser.value(portOption).toUShort(&ok);
    if (!ok || !backend.listen(port)) {
        err << "cannot listen on 127.0.0.1:" << parser.value(portOption) << "\n";
        return 1;
    }
    out << "listening on " << backend.url().toString() << " with anonymous key " << backend.anonKey() << Qt::endl;
    backend.setKeepsRequestLog(false);
    QObject::connect(&backend, &corvel::LocalBackend::requestReceived, &backend, [&](const corvel::LocalRequest& r) {
        out << r.method << ' ' << r.path << (r.rawQuery.isEmpty() ? QByteArray() : "?" + r.rawQuery) << Qt::endl;
    });
    return app.exec();
}
