#include "backend/KeychainAuthStorage.h"
#include "backend/SupabaseSync.h"
#include "backend/ActivityBlock.h"
#include "core/Clock.h"
#include "core/UserDefaults.h"

#include "FakeBackend.h"
#include "RunSync.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;
using corvel::test::FakeBackend;
using corvel::test::runSync;

namespace {

QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    capturedMessages << message;
    if (previousHandler) previousHandler(type, context, message);
}

QStringList filesUnder(const QStringList& roots)
{
    QStringList files;
    for (const auto& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
    }
    return files;
}

} // namespace

TEST(TokenHygiene, SessionTokensNeverReachLogsErrorTextsOrFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ManualClock clock;
    FakeBackend backend(&clock);
    ASSERT_TRUE(backend.listen());
    backend.setAccessTokenLifetime(600);
    backend.addUser(QStringLiteral("me@example.com"), QStringLiteral("secret"));
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));

    SupabaseSync::Environment env;
    env.storage = std::make_shared<KeychainAuthStorage>(QStringLiteral("CorvelFocusTest"));
    env.clock = &clock;
    env.defaults = &defaults;
    env.device = DeviceIdentity { QStringLiteral("mac-0123456789abcdef"), QStringLiteral("맥"), std::nullopt };
    SupabaseSync sync(backend.url(), backend.anonKey(), {}, {}, env);

    capturedMessages.clear();
    previousHandler = qInstallMessageHandler(capture);
    QSet<QString> secrets;
    QStringList texts;
    auto remember = [&] {
        if (const auto s = sync.client().currentSession()) secrets << s->accessToken << s->refreshToken;
    };
    auto attempt = [&](auto task) {
        try {
            runSync(std::move(task));
        } catch (const std::exception& e) {
            texts << describe(std::current_exception()) << QString::fromUtf8(e.what());
            if (const auto* http = dynamic_cast<const HttpError*>(&e)) texts << http->message() << http->details().value_or(QString());
        }
    };

    runSync(sync.signIn(QStringLiteral("me@example.com"), QStringLiteral("secret")));
    remember();
    ActivityBlock block;
    block.id = QUuid::createUuid();
    block.startedAt = clock.now();
    block.endedAt = clock.now().addSecs(60);
    block.appName = QStringLiteral("Xcode");

    clock.advance(3600); // the access token has expired: the next call renews it
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_activity_blocks"));
    attempt(sync.uploadBlocks({ block }));
    remember();
    backend.fail(FakeBackend::Failure::Garbage, QStringLiteral("/rest/v1/focus_devices"), -1);
    attempt(sync.touchDevice(*env.device));
    backend.clearFailures();
    backend.expireAccessTokens();
    backend.respond(test::FakeResponse::json(401, QJsonObject { { "code", "PGRST303" }, { "message", "JWT expired" } }),
                    QStringLiteral("/rest/v1/"));
    attempt(sync.fetchDevices());
    clock.advance(3600);
    attempt(sync.signOut());
    remember();
    texts << sync.lastErrorMessage().value_or(QString()) << defaults.text(QStringLiteral("lastDeviceTouch")).value_or(QString());
    qInstallMessageHandler(previousHandler);

    ASSERT_GE(secrets.size(), 4); // a sign-in and a renewal, each with two tokens
    // The test's own folder and the folders the app writes to; never the whole temp folder or
    // home, which hold tens of thousands of other programs' files.
    QStringList roots { folder.path() };
    for (auto location : { QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation,
                           QStandardPaths::CacheLocation })
        roots << QStandardPaths::writableLocation(location);
    for (auto location : { QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation })
        roots << QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("CorvelFocus"));
    const auto files = filesUnder(roots);
    for (const auto& secret : secrets) {
        for (const auto& m : capturedMessages) EXPECT_FALSE(m.contains(secret)) << "log: " << m.toStdString();
        for (const auto& t : texts) EXPECT_FALSE(t.contains(secret)) << "error text: " << t.toStdString();
        for (const auto& path : files) {
            QFile f(path);
            if (f.size() > 8 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) continue;
            EXPECT_FALSE(f.readAll().contains(secret.toUtf8())) << "file: " << path.toStdString();
        }
    }
    EXPECT_FALSE(sync.client().currentSession());
}
