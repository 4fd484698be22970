#include "backend/BackendConfig.h"
#include "backend/BackendRoute.h"
#include "backendserver/http/TlsIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// A folder holding the app and, as asked, the backend program beside it.
QString appFolder(QTemporaryDir& dir, bool withProgram, bool executable = true)
{
    if (withProgram) {
        QFile program(dir.filePath(LocalBackendSetup::programName));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        program.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          : QFile::ReadOwner | QFile::WriteOwner);
    }
    return dir.path();
}

} // namespace

// Whatever names a backend wins; with none named, the local backend beside the app over the
// user's data, whose account installed software makes itself; with no backend program either,
// the build's address as it stands.
TEST(BackendChoice, NamedBackendElseTheLocalOneBesideTheApp)
{
    QTemporaryDir withProgram, withoutProgram, notExecutable;
    const QString beside = appFolder(withProgram, true);
    const QString none = appFolder(withoutProgram, false);
    const QString unusable = appFolder(notExecutable, true, false);
    const QString placeholder = placeholderBackendURL();
    const QString hosted = QStringLiteral("https://focus.example.org");
    const QString dataHome = QStringLiteral("/home/me/.local/share");
    const QString data = dataHome + QStringLiteral("/CorvelFocus/local-backend/backend.sqlite");
    const auto local = [&](std::optional<quint16> port, bool makesAccount = false) {
        return LocalBackendSetup{beside + "/corvelfocus-backend", data, port, makesAccount, {}};
    };
    const QUrl own = BackendRoute::localAddress();

    const struct {
        const char* name;
        QByteArray url;
        std::optional<QString> anonKey;
        QString builtURL;
        QString programFolder;
        QByteArray port;
        BackendChoice choice;
        bool installed = false;
    } cases[] = {
        {"the environment names one", "http://127.0.0.1:6000", QStringLiteral("run-key"), placeholder, beside, "",
         {QUrl("http://127.0.0.1:6000"), "run-key", std::nullopt, std::nullopt}},
        {"the environment names a refused one", "http://10.0.0.5:54321", {}, placeholder, beside, "",
         {QUrl(placeholder), "built-key", std::nullopt, std::nullopt}},
        {"the build names one", "", {}, hosted, beside, "54450", {QUrl(hosted), "built-key", std::nullopt, std::nullopt}},
        {"none named, the program beside", "", {}, placeholder, beside, "", {own, "local-anon-key", local(std::nullopt), std::nullopt}},
        {"none named, a developer's fixed port", "", {}, placeholder, beside, "54450",
         {QUrl("http://127.0.0.1:54450"), "local-anon-key", local(54450), std::nullopt}},
        {"none named, a port out of range", "", {}, placeholder, beside, "70000", {own, "local-anon-key", local(std::nullopt), std::nullopt}},
        {"none named, a port that is no number", "", {}, placeholder, beside, "port", {own, "local-anon-key", local(std::nullopt), std::nullopt}},
        {"none named, no program beside", "", {}, placeholder, none, "", {QUrl(placeholder), "built-key", std::nullopt, std::nullopt}},
        {"none named, a program that cannot run", "", {}, placeholder, unusable, "", {QUrl(placeholder), "built-key", std::nullopt, std::nullopt}},
        {"installed, none named", "", {}, placeholder, beside, "", {own, "local-anon-key", local(std::nullopt, true), std::nullopt}, true},
        {"installed, the build names one", "", {}, hosted, beside, "", {QUrl(hosted), "built-key", std::nullopt, std::nullopt}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendSources sources;
        sources.url = c.url;
        sources.anonKey = c.anonKey;
        sources.builtURL = c.builtURL;
        sources.builtAnonKey = QStringLiteral("built-key");
        sources.programFolder = c.programFolder;
        sources.dataHome = dataHome;
        sources.port = c.port;
        sources.installed = c.installed;
        const BackendChoice choice = chooseBackend(sources);
        EXPECT_EQ(choice.url, c.choice.url);
        EXPECT_EQ(choice.anonKey, c.choice.anonKey);
        EXPECT_EQ(choice.local.has_value(), c.choice.local.has_value());
        if (choice.local && c.choice.local) {
            EXPECT_EQ(choice.local->program, c.choice.local->program);
            EXPECT_EQ(choice.local->dataFile, c.choice.local->dataFile);
            EXPECT_EQ(choice.local->fixedPort, c.choice.local->fixedPort);
            EXPECT_EQ(choice.local->makesAccount, c.choice.local->makesAccount);
        }
    }
}

// A named backend over TLS with a certificate file named is trusted for that certificate alone; a
// file that cannot be read leaves a certificate nothing proves, never the system's trust.
TEST(BackendChoice, NamedBackendWithACertificateIsPinnedToIt)
{
    QTemporaryDir dir;
    const auto identity = TlsIdentity::make();
    ASSERT_TRUE(identity);
    QFile pem(dir.filePath("backend.pem"));
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(identity->certificate.toPem());
    pem.close();
    const struct {
        const char* name;
        QByteArray url;
        QString file;
        std::optional<QSslCertificate> certificate;
    } cases[] = {
        {"https and the file", "https://127.0.0.1:6000", pem.fileName(), identity->certificate},
        {"https and no such file", "https://127.0.0.1:6000", dir.filePath("gone.pem"), QSslCertificate()},
        {"https and no file named", "https://127.0.0.1:6000", QString(), std::nullopt},
        {"plain http", "http://127.0.0.1:6000", pem.fileName(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendSources sources;
        sources.url = c.url;
        sources.builtURL = placeholderBackendURL();
        sources.certificate = c.file;
        EXPECT_EQ(chooseBackend(sources).certificate, c.certificate);
    }
}

// The shared database the local backend keeps the rows in: the one this run names, else the one
// kept from an earlier start, else none (the user's own file); named empty, none again.
TEST(BackendChoice, SharedDatabaseNamedOnceIsKeptForLaterStarts)
{
    QTemporaryDir withProgram;
    const QString beside = appFolder(withProgram, true);
    const QString dataHome = QStringLiteral("/home/me/.local/share");
    const QString own = dataHome + QStringLiteral("/CorvelFocus/local-backend/backend.sqlite");
    const QString shared = dataHome + QStringLiteral("/CorvelFocus/local-backend/shared-database.sqlite");
    const QString office = QStringLiteral("host=db.example.org dbname=corvel sslmode=verify-full");
    const QString home = QStringLiteral("postgresql://nas.local/corvel");
    const struct {
        const char* name;
        std::optional<QString> named;
        std::optional<QString> recorded;
        QString database;
        QString dataFile;
    } cases[] = {
        {"none", std::nullopt, std::nullopt, QString(), own},
        {"named for this run", office, std::nullopt, office, shared},
        {"kept from an earlier start", std::nullopt, home, home, shared},
        {"named over the kept one", office, home, office, shared},
        {"named empty: the own file again", QString(), home, QString(), own},
        {"named as blanks", QStringLiteral("  "), home, QString(), own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendSources sources;
        sources.builtURL = placeholderBackendURL();
        sources.builtAnonKey = QStringLiteral("built-key");
        sources.programFolder = beside;
        sources.dataHome = dataHome;
        sources.database = c.named;
        sources.recordedDatabase = c.recorded;
        const BackendChoice choice = chooseBackend(sources);
        ASSERT_TRUE(choice.local.has_value());
        EXPECT_EQ(choice.local->database, c.database);
        EXPECT_EQ(choice.local->dataFile, c.dataFile);
        EXPECT_EQ(choice.url, BackendRoute::localAddress());
    }
}
