#pragma once

#include "CollectorHarness.h"
#include "RequestsOut.h"
#include "RunSync.h"

#include "app/DashboardContent.h"
#include "app/DashboardEnvironment.h"
#include "app/DashboardGateModel.h"
#include "core/UserDefaults.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/prctl.h>

namespace corvel::test {

// The environment over a collector on the fake backend, with the harness's own defaults.
class AppFixture : public ::testing::Test {
protected:
    AppFixture()
        : environment(harness.sync(), harness.collector(), harness.defaults)
    {
    }

    // The loads a test started end while their services and the backend are still there.
    void TearDown() override { EXPECT_TRUE(waitForRequestsToEnd(harness.backend)) << "a request is still out"; }

    CollectorHarness harness;
    DashboardEnvironment environment;
};

// The dashboard's content past its first run and its AI gate, ready to be shown.
class DashboardFixture : public AppFixture {
protected:
    void SetUp() override
    {
        harness.defaults.setBool("focus.onboardingCompleted", true);
        content = std::make_unique<DashboardContent>(environment);
        // The gate's own readiness check (the fake backend has no AI account) ends before the
        // test goes on, so no request is left in flight when the test is over.
        ASSERT_TRUE(waitUntil([&] { return !harness.backend.requestsTo("/functions/v1/ai-account").isEmpty(); }, 30'000));
        ASSERT_TRUE(waitForRequestsToEnd(harness.backend));
        // Here the AI gate said yes.
        content->gate()->continueFromAISetup();
    }

    std::unique_ptr<DashboardContent> content;
};

// What the programs an end-to-end test starts say, read as it comes (so no pipe ever fills) and
// passed on to the test's own error output. Every end-to-end test ends with
// expectNoQmlWarnings(): any warning of a QML engine fails it.
class ProgramOutput {
public:
    // Before the process starts: its two channels are read as one, and it ends when the test
    // program does, however that ends. A program left behind by a crashed test would keep the
    // X server's key grab and the bus names that the next tests need.
    void watch(QProcess& process, const QString& name)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        auto pending = std::make_shared<QByteArray>();
        const auto read = [this, &process, name, pending](bool all) {
            *pending += process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending->indexOf('\n')) >= 0 || (all && !pending->isEmpty())) {
                const QString line = QString::fromUtf8(end >= 0 ? pending->left(end) : *pending);
                pending->remove(0, end >= 0 ? end + 1 : pending->size());
                m_lines << name + QStringLiteral(": ") + line;
                std::fprintf(stderr, "[%s] %s\n", qPrintable(name), qPrintable(line));
            }
        };
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [read] { read(false); });
        QObject::connect(&process, &QProcess::finished, &process, [read] { read(true); });
    }

    // A file and line of a view, a binding or type error, a signal no one hears, a component
    // that did not load: the engine's own words.
    static bool isQmlWarning(const QString& line)
    {
        static const QRegularExpression qml(QStringLiteral(R"(\.qml:\d+|\bQQml|\bQML\b|\bqt\.qml\b)"));
        return qml.match(line).hasMatch();
    }

    QStringList qmlWarnings() const
    {
        QStringList out;
        for (const QString& line : m_lines)
            if (isQmlWarning(line)) out << line;
        return out;
    }

    void expectNoQmlWarnings() const
    {
        for (const QString& line : qmlWarnings()) ADD_FAILURE() << "QML warning: " << line.toStdString();
    }

    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The profile of a program an end-to-end test starts, for a user past the onboarding unless
// `pastOnboarding` is false; its runtime folder owner-only, as a session's is.
inline void prepareProfile(const QString& profile, bool pastOnboarding = true)
{
    QDir(profile).mkpath("run");
    QFile::setPermissions(profile + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!pastOnboarding) return;
    UserDefaults defaults(profile + "/config/CorvelFocus/defaults.json");
    defaults.setBool("focus.onboardingCompleted", true);
}

// Asks a program an end-to-end test started to end, and ends it when it does not.
inline void endProgram(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The environment of a program an end-to-end test starts: a profile of its own (settings, data,
// cache and runtime folders under `profile`), the test's session bus, and the backend at `url`.
inline QProcessEnvironment programEnvironment(const QString& profile, const QString& busAddress, const QString& url,
                                              const QString& anonKey)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("CORVEL_TEST_HARNESS");
    env.remove("QT_QPA_PLATFORM");
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    env.insert("XDG_CONFIG_HOME", profile + "/config");
    env.insert("XDG_DATA_HOME", profile + "/data");
    env.insert("XDG_CACHE_HOME", profile + "/cache");
    env.insert("XDG_RUNTIME_DIR", profile + "/run");
    env.insert("CORVEL_BACKEND_URL", url);
    env.insert("CORVEL_BACKEND_ANON_KEY", anonKey);
#if defined(__SANITIZE_ADDRESS__)
    // Xvfb's GLX loads Mesa's software driver, which keeps a few allocations in its own
    // globals and is unloaded at exit: the leak checker then reports them under no module
    // name a suppression could match. The software scene graph loads no driver.
    env.insert("QT_QUICK_BACKEND", "software");
#endif
    return env;
}

// The rows of `table` the account may read, asked over the wire as the app asks (signed in
// afresh); empty when the backend does not answer.
inline QJsonArray backendRows(const QString& url, const QString& anonKey, const QString& email, const QString& password,
                              const QString& table)
{
    QNetworkAccessManager manager;
    auto call = [&](QNetworkRequest request, const QByteArray& body, bool post) {
        request.setRawHeader("apikey", anonKey.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setTransferTimeout(20'000);
        QNetworkReply* reply = post ? manager.post(request, body) : manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll());
    };
    const QJsonObject credentials{{"email", email}, {"password", password}};
    const auto session = call(QNetworkRequest(QUrl(url + "/auth/v1/token?grant_type=password")), QJsonDocument(credentials).toJson(), true);
    QNetworkRequest request(QUrl(url + "/rest/v1/" + table + "?select=*"));
    request.setRawHeader("Authorization", "Bearer " + session.object().value("access_token").toString().toUtf8());
    return call(request, {}, false).array();
}

} // namespace corvel::test
