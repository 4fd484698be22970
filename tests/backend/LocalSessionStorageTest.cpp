// The local backend's session kept in an owner-only file beside its data when the desktop's
// secret service does not keep it without asking, and the secret service everywhere else.

#include "backend/OwnerFileAuthStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

const QString key = QStringLiteral("session https://127.0.0.1:1");

// A secret service that keeps what it is given until told to refuse, and counts what it is asked.
class FakeService final : public AuthStorage {
public:
    void store(const QString& k, const QByteArray& v) override
    {
        ++calls;
        if (refuseWrites) how = SessionKeeping::refused;
        else values.insert(k, v);
    }
    std::optional<QByteArray> retrieve(const QString& k) override
    {
        ++calls;
        const auto it = values.constFind(k);
        if (it == values.constEnd()) return std::nullopt;
        return *it;
    }
    void remove(const QString& k) override
    {
        ++calls;
        values.remove(k);
    }
    SessionKeeping keeping() const override { return how; }
    void observe(QObject*, std::function<void()> answered) override { observer = std::move(answered); }

    QHash<QString, QByteArray> values;
    SessionKeeping how = SessionKeeping::kept;
    bool refuseWrites = false;
    int calls = 0;
    std::function<void()> observer;
};

QFile::Permissions ownerOnly()
{
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
}

} // namespace

TEST(OwnerFileSession, KeptOwnerOnlyAcrossStartsAndGoneAtSignOut)
{
    QTemporaryDir home;
    // The data's folder is not there yet: the first write makes it, owner-only.
    const QString dataFile = home.filePath("local-backend/backend.sqlite");
    const QString path = OwnerFileAuthStorage::besideDataFile(dataFile);
    EXPECT_EQ(QFileInfo(path).dir().path(), QFileInfo(dataFile).dir().path());
    {
        OwnerFileAuthStorage storage(path);
        EXPECT_FALSE(storage.retrieve(key));
        storage.store(key, QByteArray("token\0with a zero and \xff", 24));
        EXPECT_EQ(storage.keeping(), SessionKeeping::kept);
        EXPECT_EQ(storage.sessionFile(), path);
    }
    EXPECT_EQ(QFile::permissions(path), ownerOnly());
    EXPECT_EQ(QFile::permissions(QFileInfo(path).path()), ownerOnly() | QFile::ExeOwner | QFile::ExeUser);

    OwnerFileAuthStorage next(path);
    EXPECT_EQ(next.retrieve(key), QByteArray("token\0with a zero and \xff", 24));
    next.remove(key);
    EXPECT_FALSE(next.retrieve(key));
    EXPECT_FALSE(QFile::exists(path)) << "the sign-out left the session's file";
}

TEST(OwnerFileSession, UnreadableContents_CountAsNoSession_AndAWriteReplacesThem)
{
    const std::pair<const char*, QByteArray> cases[] = {
        { "not JSON", "{{{" },
        { "an array", "[1, 2]" },
        { "a number for the value", R"({"session https://127.0.0.1:1": 5})" },
        { "a value that is no base64", R"({"session https://127.0.0.1:1": "%%%"})" },
    };
    for (const auto& [what, contents] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir home;
        const QString path = home.filePath("app-session.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        OwnerFileAuthStorage storage(path);
        EXPECT_FALSE(storage.retrieve(key));
        storage.store(key, "fresh");
        EXPECT_EQ(OwnerFileAuthStorage(path).retrieve(key), QByteArray("fresh"));
    }
}

TEST(OwnerFileSession, AFolderThatCannotBeMade_KeepsTheSessionForThisRunAndSaysSo)
{
    QTemporaryDir home;
    QFile blocker(home.filePath("local-backend"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    OwnerFileAuthStorage storage(home.filePath("local-backend/app-session.json"));
    storage.store(key, "token");
    EXPECT_EQ(storage.retrieve(key), QByteArray("token"));
    EXPECT_EQ(storage.keeping(), SessionKeeping::noService);
}

TEST(LocalSession, WhereTheSessionGoes)
{
    struct Case {
        const char* what;
        bool serviceReady;
        bool refuseWrites;
        bool inFile;
    };
    const Case cases[] = {
        // No keyring unlocked at login (none, or a locked one): never asked, so it shows no window.
        { "service not ready", false, false, true },
        { "service ready", true, false, false },
        // Ready, yet it refused (its window cancelled): the file takes the session at once.
        { "service refuses the write", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString path = home.filePath("app-session.json");
        auto service = std::make_shared<FakeService>();
        service->refuseWrites = c.refuseWrites;
        LocalSessionAuthStorage storage(service, path, c.serviceReady);
        storage.store(key, "token");
        EXPECT_EQ(storage.retrieve(key), QByteArray("token"));
        EXPECT_EQ(storage.keeping(), SessionKeeping::kept);
        EXPECT_EQ(OwnerFileAuthStorage(path).retrieve(key).has_value(), c.inFile);
        EXPECT_EQ(storage.sessionFile(), c.inFile ? path : QString());
        if (!c.serviceReady) {
            EXPECT_EQ(service->calls, 0) << "a service that was not ready was asked";
        }
        EXPECT_EQ(service->values.contains(key), c.serviceReady && !c.refuseWrites);

        // The next start finds it whether or not the service is ready then: a keyring that kept it
        // and is locked now is asked (it may ask to be unlocked) rather than leave the user at a
        // sign-in whose password was never shown.
        for (const bool readyNext : { false, true }) {
            LocalSessionAuthStorage next(service, path, readyNext);
            EXPECT_EQ(next.retrieve(key), QByteArray("token")) << "ready next: " << readyNext;
        }

        storage.remove(key);
        EXPECT_FALSE(LocalSessionAuthStorage(service, path, true).retrieve(key));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(LocalSession, AServiceThatRefusesLater_TheFileTakesTheSessionBeforeTheClientHears)
{
    QTemporaryDir home;
    const QString path = home.filePath("app-session.json");
    auto service = std::make_shared<FakeService>();
    LocalSessionAuthStorage storage(service, path, true);
    QObject context;
    SessionKeeping heard = SessionKeeping::refused;
    storage.observe(&context, [&] { heard = storage.keeping(); });
    storage.store(key, "token");
    ASSERT_FALSE(OwnerFileAuthStorage(path).retrieve(key));

    // The keyring's window is cancelled after the sign-in went through.
    service->values.clear();
    service->how = SessionKeeping::refused;
    ASSERT_TRUE(service->observer);
    service->observer();
    EXPECT_EQ(heard, SessionKeeping::kept);
    EXPECT_EQ(OwnerFileAuthStorage(path).retrieve(key), QByteArray("token"));
    EXPECT_EQ(storage.sessionFile(), path);

    storage.observe(&context, {});
    EXPECT_FALSE(service->observer);
}

TEST(LocalSession, ASessionInTheFileComesFirst_AndMovesToAReadyServiceWithTheNextWrite)
{
    QTemporaryDir home;
    const QString path = home.filePath("app-session.json");
    OwnerFileAuthStorage(path).store(key, "from the file");
    auto service = std::make_shared<FakeService>();
    service->values.insert(key, "older, from the service");

    LocalSessionAuthStorage storage(service, path, true);
    EXPECT_EQ(storage.retrieve(key), QByteArray("from the file"));
    EXPECT_EQ(service->calls, 0);
    // A refreshed session goes to the service, and the file's copy goes.
    storage.store(key, "refreshed");
    EXPECT_EQ(service->values.value(key), QByteArray("refreshed"));
    EXPECT_FALSE(OwnerFileAuthStorage(path).retrieve(key));
    EXPECT_EQ(LocalSessionAuthStorage(service, path, false).retrieve(key), QByteArray("refreshed"));
}

TEST(LocalSession, TheFileServesOnlyTheLocalBackendOverTheUsersOwnData)
{
    QTemporaryDir home;
    LocalBackendSetup own;
    own.dataFile = home.filePath("CorvelFocus/local-backend/backend.sqlite");
    LocalBackendSetup shared = own;
    shared.database = QStringLiteral("host=db.example.org dbname=corvel");
    struct Case {
        const char* what;
        std::optional<LocalBackendSetup> local;
        bool file;
    };
    const Case cases[] = {
        { "hosted backend", std::nullopt, false },
        { "local backend over a shared database", shared, false },
        { "local backend over the user's own data", own, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackendChoice choice;
        choice.url = QUrl(QStringLiteral("https://127.0.0.1:1"));
        choice.local = c.local;
        int asked = 0;
        const auto storage = sessionStorageFor(choice, [&] {
            ++asked;
            return false;
        });
        // Null: the client's default, the secret service; the service is not even asked then.
        EXPECT_EQ(storage != nullptr, c.file);
        EXPECT_EQ(asked, c.file ? 1 : 0);
        if (!storage) continue;
        storage->store(key, "token");
        EXPECT_EQ(storage->sessionFile(), OwnerFileAuthStorage::besideDataFile(own.dataFile));
        EXPECT_EQ(QFile::permissions(storage->sessionFile()), ownerOnly());
    }
}
