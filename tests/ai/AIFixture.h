#pragma once

#include "ai/AIAccountClient.h"
#include "ai/LocalAIRunner.h"
#include "backend/SupabaseSync.h"
#include "core/UserDefaults.h"

#include "FakeBackend.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace corvel::test {

enum class FakeNodeEnd { RunsUntilStopped, IgnoresStop, ExitsZero, ExitsThree };

// What the fake Node saw when it was started.
struct FakeNodeRecord {
    QStringList arguments;
    QStringList environment; // sorted NAME=value lines, exactly as the process received them
    QString fileMode;
    QString folderMode;
};

// A signed-in user on the fake backend, a runner over temporary folders and a fake Node that
// records its arguments, its environment and the modes of the executor file and its folder next
// to the runner script it was given.
class AIFixture : public ::testing::Test {
protected:
    AIFixture();
    ~AIFixture() override;

    LocalAIRunner& runner();

    void setFakeNode(FakeNodeEnd end);
    // Puts an executable tool of that name where the codex search looks first.
    void codexAt(const QString& name);
    QString toolPath(const QString& name) const { return m_dir.filePath("tools/" + name); }
    QString scriptPath() const { return m_dir.filePath("worker.mjs"); }
    QString aiFolder(const QUuid& user) const;

    QList<FakeRequest> registerRequests() const;
    // The bodies of the "ai-account" requests with this action, in order.
    QList<QJsonObject> accountBodies(const QString& action) const;
    ServerFunctionClient server();
    AIAccountClient accountClient(AIAccountCall call) { return AIAccountClient(server(), std::move(call)); }
    FakeNodeRecord waitForRecord();

    QUuid newUser(const QString& email);
    void signIn(const QUuid& user);
    void signOut();

    FakeBackend backend;
    UserDefaults defaults;
    AuthSession session;
    std::unique_ptr<SupabaseSync> sync;

    // What the next detection, resource lookup and registration answer.
    NodeRuntime::Status nodeStatus = NodeRuntime::Status::missing();
    bool scriptAvailable = true;
    std::optional<QString> computerName = QStringLiteral("작업용 PC");
    FakeResponse registerAnswer = FakeResponse::json(
        200, QJsonObject{{"executorId", "exec-1"}, {"secret", "s3cret"}, {"location", "cloud"}, {"plan", "free"}});
    bool signOutWhileRegistering = false;
    // Answers of the other actions: "list" answers listAnswer; "command" answers the queue in
    // order (the last one repeats); every other action answers answers[action] or 200 {}.
    FakeResponse listAnswer = FakeResponse::json(200, QJsonObject{{"enabled", true}, {"connections", QJsonArray{}}});
    QList<FakeResponse> commandAnswers;
    QHash<QString, FakeResponse> answers;

private:
    QTemporaryDir m_dir;
    QHash<QUuid, QString> m_emails;
    std::unique_ptr<LocalAIRunner> m_runner;
};

} // namespace corvel::test
