#include "backendserver/http/BackendSchema.h"
#include "backendserver/http/LocalBackend.h"

#include "backend/BackendRoute.h"

#include "RunSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvel;
using namespace corvel::test;

namespace {

struct Answer {
    int status = 0;
    QJsonValue body;
};

// Talks to a backend the way the app does, by address and anonymous key.
class Wire {
public:
    Wire(QUrl url, QString key, const QSslCertificate& certificate = QSslCertificate())
        : m_url(std::move(url))
        , m_key(std::move(key))
    {
        // A backend that serves TLS is trusted for the certificate it printed, as the app trusts it.
        if (m_url.scheme() == u"https") BackendRoute::pin(m_url, BackendPin { m_url, certificate });
    }

    Answer send(const QByteArray& method, const QString& path, const QJsonObject& body = {}, const QString& token = {})
    {
        QNetworkRequest request(QUrl(m_url.toString() + path));
        request.setRawHeader("apikey", m_key.toUtf8());
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QByteArray bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, bytes);
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, 20'000));
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto doc = QJsonDocument::fromJson('[' + reply->readAll() + ']');
        answer.body = doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue();
        reply->deleteLater();
        return answer;
    }

    QJsonObject signIn(const QString& email, const QString& password)
    {
        return send("POST", "/auth/v1/token?grant_type=password", QJsonObject { { "email", email }, { "password", password } })
            .body.toObject();
    }

private:
    QUrl m_url;
    QString m_key;
    RoutingAccessManager m_network;
};

int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

} // namespace

TEST(LocalBackendOnDisk, KeepsAccountsSessionsAndRowsAcrossARestartInAPrivateFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/CorvelFocus");
    const QString path = folder + "/backend.sqlite";
    QString refresh;
    {
        LocalBackend backend;
        ASSERT_EQ(backend.open(path), QString());
        BackendSchema::install(backend);
        const QUuid me = backend.addUser("me@example.com", "a long secret");
        ASSERT_TRUE(backend.listen());
        Wire wire(backend.url(), backend.anonKey());
        const QJsonObject session = wire.signIn("me@example.com", "a long secret");
        ASSERT_TRUE(session.contains("access_token"));
        refresh = session["refresh_token"].toString();
        const Answer added = wire.send("POST", "/rest/v1/todos", QJsonObject { { "title", "세금 내기" } },
                                       session["access_token"].toString());
        ASSERT_EQ(added.status, 201);
        // Changed and removed rows are written too.
        backend.insertRows("todo_categories", QJsonArray { QJsonObject { { "user_id", me.toString(QUuid::WithoutBraces) }, { "name", "일" } } });
        backend.clearRows("todo_categories");
    }
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("a long secret")) << "the password is kept in the clear";

    LocalBackend again;
    ASSERT_EQ(again.open(path), QString());
    BackendSchema::install(again);
    ASSERT_TRUE(again.listen());
    Wire wire(again.url(), again.anonKey());
    EXPECT_EQ(wire.signIn("me@example.com", "wrong").value("error_code").toString(), "invalid_credentials");
    // The refresh token of the earlier run still works, once: it rotates.
    const Answer refreshed = wire.send("POST", "/auth/v1/token?grant_type=refresh_token", QJsonObject { { "refresh_token", refresh } });
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_NE(refreshed.body["refresh_token"].toString(), refresh);
    EXPECT_EQ(wire.send("POST", "/auth/v1/token?grant_type=refresh_token", QJsonObject { { "refresh_token", refresh } }).status, 400);
    const QJsonArray todos = wire.send("GET", "/rest/v1/todos?select=*", {}, refreshed.body["access_token"].toString()).body.toArray();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.at(0)["title"].toString(), "세금 내기");
    EXPECT_TRUE(again.rows("todo_categories").isEmpty());
}

namespace {

// The backend program on a data file, with the account line it prints at the first start.
class BackendProgram {
public:
    explicit BackendProgram(const QString& dataFile)
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../src/corvelfocus-backend");
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // As the app starts it: on a port of its own, over TLS with the certificate it prints.
        m_process.start(program, { "--data", dataFile, "--first-account", "me@corvel.local" });
        EXPECT_TRUE(m_process.waitForStarted(5000)) << program.toStdString();
        const QRegularExpression listening(QStringLiteral("^listening on (\\S+) with anonymous key (\\S+)$"));
        const QRegularExpression account(QStringLiteral("^account (\\S+) password (\\S+)$"));
        EXPECT_TRUE(waitUntil([&] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (const auto m = account.match(line); m.hasMatch()) password = m.captured(2);
                if (const auto proof = BackendRoute::certificateFromLine(line.toUtf8())) certificate = *proof;
                if (const auto m = listening.match(line); m.hasMatch()) {
                    url = QUrl(m.captured(1));
                    key = m.captured(2);
                }
            }
            return url.isValid() || m_process.state() == QProcess::NotRunning;
        }, 60'000));
    }
    ~BackendProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void killHard()
    {
        m_process.kill(); // SIGKILL: no chance to flush anything
        m_process.waitForFinished(5000);
    }

    QUrl url;
    QString key;
    QString password;
    QSslCertificate certificate;

private:
    QProcess m_process;
};

} // namespace

TEST(LocalBackendOnDisk, AnAcknowledgedWriteSurvivesSigkillOfTheProgram)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("CorvelFocus/backend.sqlite");
    QString password;
    {
        BackendProgram first(data);
        ASSERT_TRUE(first.url.isValid());
        ASSERT_FALSE(first.password.isEmpty()) << "the first start prints the account it made";
        password = first.password;
        Wire wire(first.url, first.key, first.certificate);
        const QString token = wire.signIn("me@corvel.local", password).value("access_token").toString();
        ASSERT_FALSE(token.isEmpty());
        ASSERT_EQ(wire.send("POST", "/rest/v1/todos", QJsonObject { { "title", "죽기 전에 적은 일" } }, token).status, 201);
        first.killHard();
    }
    BackendProgram second(data);
    ASSERT_TRUE(second.url.isValid());
    EXPECT_TRUE(second.password.isEmpty()) << "a second start makes no new account";
    Wire wire(second.url, second.key, second.certificate);
    const QString token = wire.signIn("me@corvel.local", password).value("access_token").toString();
    ASSERT_FALSE(token.isEmpty());
    const QJsonArray todos = wire.send("GET", "/rest/v1/todos?select=title", {}, token).body.toArray();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.at(0)["title"].toString(), "죽기 전에 적은 일");
}

namespace {

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// The backend program run to its end with `arguments` (and the variables of `environment`).
ProgramRun runBackendProgram(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("../src/corvelfocus-backend"), arguments);
    ProgramRun run;
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// scripts/run prepares the account before the app starts the backend, and a user who lost the
// printed password sets a new one from the terminal; neither touches a file a running backend
// holds, and two backends never share one.
TEST(LocalBackendOnDisk, AccountPreparedWithoutServingAndAPasswordResetFromTheTerminal)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("CorvelFocus/backend.sqlite");
    const QRegularExpression account(QStringLiteral("^account me@corvel\\.local password (\\S+)\\n$"));

    const ProgramRun prepared = runBackendProgram({"--data", data, "--first-account", "me@corvel.local", "--no-serve"});
    ASSERT_EQ(prepared.status, 0) << prepared.err.toStdString();
    const auto made = account.match(prepared.out);
    ASSERT_TRUE(made.hasMatch()) << prepared.out.toStdString();
    const QString first = made.captured(1);
    const ProgramRun again = runBackendProgram({"--data", data, "--first-account", "me@corvel.local", "--no-serve"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, QString()) << "a second preparation made another account";

    QString earlierAccess, earlierRefresh;
    {
        BackendProgram running(data);
        ASSERT_TRUE(running.url.isValid());
        EXPECT_EQ(running.url.scheme(), "https");
        // A session of whoever held the first password, which the reset ends.
        const QJsonObject session = Wire(running.url, running.key, running.certificate).signIn("me@corvel.local", first);
        earlierAccess = session.value("access_token").toString();
        earlierRefresh = session.value("refresh_token").toString();
        ASSERT_FALSE(earlierAccess.isEmpty());
        for (const QStringList& arguments : {QStringList{"--data", data, "--reset-password", "me@corvel.local"},
                                             QStringList{"--data", data, "--first-account", "me@corvel.local", "--no-serve"}}) {
            const ProgramRun refused = runBackendProgram(arguments);
            EXPECT_EQ(refused.status, 3) << arguments.join(' ').toStdString();
            EXPECT_TRUE(refused.err.contains("quit CorvelFocus")) << refused.err.toStdString();
            EXPECT_EQ(refused.out, QString());
        }
        BackendProgram second(data);
        EXPECT_FALSE(second.url.isValid()) << "a second backend served the same file";
    }

    EXPECT_EQ(runBackendProgram({"--data", data, "--reset-password", "someone@corvel.local"}).status, 1);
    const ProgramRun changed = runBackendProgram({"--data", data, "--reset-password", "me@corvel.local"});
    ASSERT_EQ(changed.status, 0) << changed.err.toStdString();
    const auto printed = account.match(changed.out);
    ASSERT_TRUE(printed.hasMatch()) << changed.out.toStdString();
    const QString reset = printed.captured(1);
    EXPECT_NE(reset, first);
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(reset.toUtf8())) << "the new password is kept in the clear";

    BackendProgram backend(data);
    ASSERT_TRUE(backend.url.isValid());
    EXPECT_TRUE(backend.password.isEmpty());
    Wire wire(backend.url, backend.key, backend.certificate);
    EXPECT_EQ(wire.signIn("me@corvel.local", first).value("error_code").toString(), "invalid_credentials");
    // The earlier tokens are refused with the reason, so that the app asks for the new password.
    const Answer user = wire.send("GET", "/auth/v1/user", {}, earlierAccess);
    EXPECT_EQ(user.status, 401) << "the earlier access token still works";
    EXPECT_EQ(user.body.toObject().value("error_code").toString(), "password_changed");
    const Answer rest = wire.send("GET", "/rest/v1/todos?select=id", {}, earlierAccess);
    EXPECT_EQ(rest.status, 401);
    EXPECT_EQ(rest.body.toObject().value("code").toString(), "password_changed");
    const Answer refreshed = wire.send("POST", "/auth/v1/token?grant_type=refresh_token", QJsonObject { { "refresh_token", earlierRefresh } });
    EXPECT_EQ(refreshed.status, 400);
    EXPECT_EQ(refreshed.body.toObject().value("error_code").toString(), "password_changed");
    const QString now = wire.signIn("me@corvel.local", reset).value("access_token").toString();
    EXPECT_FALSE(now.isEmpty());
    EXPECT_EQ(wire.send("GET", "/auth/v1/user", {}, now).status, 200);
    // Signed in again: what ended before is only unknown from then on.
    EXPECT_EQ(wire.send("POST", "/auth/v1/token?grant_type=refresh_token", QJsonObject { { "refresh_token", earlierRefresh } })
                  .body.toObject().value("error_code").toString(),
              "refresh_token_not_found");
}

// Without --data the terminal's commands take the user's own file, the one the app runs its local
// backend over: the installed app's first account, and its new password from the terminal.
TEST(LocalBackendOnDisk, WithoutADataFileTheCommandsTakeTheUsersOwn)
{
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    const QString data = home.filePath("data/CorvelFocus/local-backend/backend.sqlite");
    const QRegularExpression account(QStringLiteral("^account me@corvel\\.local password (\\S+)\\n$"));

    const ProgramRun prepared = runBackendProgram({"--first-account", "me@corvel.local", "--no-serve"}, environment);
    ASSERT_EQ(prepared.status, 0) << prepared.err.toStdString();
    ASSERT_TRUE(account.match(prepared.out).hasMatch()) << prepared.out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(data));
    EXPECT_EQ(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const ProgramRun reset = runBackendProgram({"--reset-password", "me@corvel.local"}, environment);
    ASSERT_EQ(reset.status, 0) << reset.err.toStdString();
    const auto printed = account.match(reset.out);
    ASSERT_TRUE(printed.hasMatch()) << reset.out.toStdString();
    BackendProgram backend(data);
    ASSERT_TRUE(backend.url.isValid());
    Wire wire(backend.url, backend.key, backend.certificate);
    EXPECT_FALSE(wire.signIn("me@corvel.local", printed.captured(1)).value("access_token").toString().isEmpty());
}
