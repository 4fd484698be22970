#include "AIFixture.h"

#include "RunSync.h"

#include "backend/BackendClient.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace corvel::test {

namespace {

const QString password = QStringLiteral("secret-pw");

void writeExecutable(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

AIFixture::AIFixture()
{
    EXPECT_TRUE(backend.listen());
    QDir(m_dir.path()).mkpath("tools");
    QFile script(scriptPath());
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("// stands in for the runner script\n");
    script.close();

    backend.onFunction("ai-account", [this](const FakeRequest& request, std::optional<QUuid>) {
        const QJsonObject body = request.json().toObject();
        const QString action = body.value("action").toString();
        if (action == "register_mac") {
            if (signOutWhileRegistering) signOut();
            return registerAnswer;
        }
        if (action == "list") return listAnswer;
        if (action == "command" && !commandAnswers.isEmpty())
            return commandAnswers.size() > 1 ? commandAnswers.takeFirst() : commandAnswers.first();
        return answers.value(action, FakeResponse::json(200, QJsonObject{}));
    });

    SupabaseSyncEnvironment environment;
    environment.storage = std::make_shared<MemoryAuthStorage>();
    environment.defaults = &defaults;
    sync = std::make_unique<SupabaseSync>(backend.url(), backend.anonKey(), SupabaseSync::SessionUserIdProvider{},
                                          SupabaseSync::BlockUploader{}, environment);
    signIn(newUser("one@example.com"));
}

AIFixture::~AIFixture()
{
    m_runner.reset();
}

LocalAIRunner& AIFixture::runner()
{
    if (!m_runner) {
        LocalAIRunnerEnvironment environment;
        // A copy: QCoro's co_return moves from a non-const lvalue.
        environment.detectNode = [this]() -> QCoro::Task<NodeRuntime::Status> { co_return NodeRuntime::Status(nodeStatus); };
        environment.runnerScript = [this]() -> std::optional<QString> {
            if (!scriptAvailable) return std::nullopt;
            return scriptPath();
        };
        environment.applicationDataFolder = m_dir.filePath("data/CorvelFocus");
        environment.codexCandidates = {toolPath("missing-codex"), toolPath("codex")};
        environment.claudeCandidates = {toolPath("claude")};
        environment.computerName = [this] { return computerName; };
        m_runner = std::make_unique<LocalAIRunner>(*sync, defaults, std::move(environment));
    }
    return *m_runner;
}

void AIFixture::setFakeNode(FakeNodeEnd end)
{
    static const char* endings[] = {"exec sleep 600", "trap '' TERM; exec sleep 600", "exit 0", "exit 3"};
    const QString node = m_dir.filePath("node");
    QFile::remove(scriptPath() + ".record");
    // The environment is read from /proc: the shell itself would add PWD to what `env` prints.
    writeExecutable(node, QByteArray("#!/bin/sh\n"
                                     "rec=\"$1.record\"\n"
                                     "{\n"
                                     "  printf 'argc=%s\\n' \"$#\"\n"
                                     "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                                     "  tr '\\0' '\\n' < /proc/$$/environ | sed 's/^/env=/'\n"
                                     "  printf 'filemode=%s\\n' \"$(stat -c %a \"$AI_RUNNER_CONFIG\")\"\n"
                                     "  printf 'dirmode=%s\\n' \"$(stat -c %a \"${AI_RUNNER_CONFIG%/*}\")\"\n"
                                     "} > \"$rec.tmp\" && mv \"$rec.tmp\" \"$rec\"\n")
                              + endings[int(end)] + "\n");
    nodeStatus = NodeRuntime::Status::ready(node, QStringLiteral("v22.3.0"));
}

void AIFixture::codexAt(const QString& name)
{
    writeExecutable(toolPath(name), "#!/bin/sh\n");
}

QString AIFixture::aiFolder(const QUuid& user) const
{
    return m_dir.filePath("data/CorvelFocus/AI/" + user.toString(QUuid::WithoutBraces).toUpper());
}

QList<FakeRequest> AIFixture::registerRequests() const
{
    QList<FakeRequest> out;
    for (const auto& request : backend.requestsTo("/functions/v1/ai-account"))
        if (request.json().toObject().value("action") == QLatin1String("register_mac")) out.append(request);
    return out;
}

QList<QJsonObject> AIFixture::accountBodies(const QString& action) const
{
    QList<QJsonObject> out;
    for (const auto& request : backend.requestsTo("/functions/v1/ai-account")) {
        const QJsonObject body = request.json().toObject();
        if (body.value("action").toString() == action) out.append(body);
    }
    return out;
}

ServerFunctionClient AIFixture::server()
{
    BackendClient* client = &sync->client();
    return ServerFunctionClient(backend.url(), [client] { return client->accessToken(); }, &networkAccessManager());
}

FakeNodeRecord AIFixture::waitForRecord()
{
    const QString path = scriptPath() + ".record";
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(path); })) << "the fake node never started";
    FakeNodeRecord record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return record;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "arg") record.arguments.append(value);
        else if (key == "env") record.environment.append(value);
        else if (key == "filemode") record.fileMode = value;
        else if (key == "dirmode") record.folderMode = value;
    }
    record.environment.sort();
    return record;
}

void AIFixture::signIn(const QUuid& user)
{
    runSync(sync->signIn(m_emails.value(user), password));
    session = *sync->client().currentSession();
}

QUuid AIFixture::newUser(const QString& email)
{
    const QUuid id = backend.addUser(email, password);
    m_emails.insert(id, email);
    return id;
}

void AIFixture::signOut()
{
    runSync(sync->signOut());
}

} // namespace corvel::test
