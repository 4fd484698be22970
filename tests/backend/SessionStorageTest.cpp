#include "backend/KeychainAuthStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

// Every file under the folders the program may write to, searched for `secret`.
QStringList filesContaining(const QByteArray& secret)
{
    QStringList roots;
    for (auto location : { QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation,
                           QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation,
                           QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation })
        roots << QStandardPaths::writableLocation(location);
    roots << QDir::homePath() + QStringLiteral("/.config") << QDir::tempPath();
    QStringList hits;
    for (const auto& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const auto path = it.next();
            QFile f(path);
            // An empty file holds nothing; the files of a /proc mounted under the temporary
            // folder (a chroot's) say they are empty, and some never end a read.
            if (f.size() == 0 || f.size() > 8 * 1024 * 1024 || !f.open(QIODevice::ReadOnly)) continue;
            if (f.readAll().contains(secret)) hits << path;
        }
    }
    return hits;
}

} // namespace

TEST(SessionStorage, EmptyStorage_KeepsNothing)
{
    EmptyAuthStorage storage;
    storage.store(QStringLiteral("k"), "v");
    EXPECT_FALSE(storage.retrieve(QStringLiteral("k")));
}

TEST(SessionStorage, Keychain_KeepsTheSessionForTheRunAndNeverInAPlainFile)
{
    const QByteArray secret = "keychain-test-secret-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    const QString service = QStringLiteral("CorvelFocusTest");
    const QString key = QStringLiteral("session test");
    {
        KeychainAuthStorage storage(service, 3000);
        EXPECT_FALSE(storage.retrieve(key));
        storage.store(key, secret);
        EXPECT_EQ(storage.retrieve(key), secret);
        const bool persistent = storage.isPersistent();
        if (!persistent) {
            // No secret service answered: the next launch starts signed out.
            KeychainAuthStorage next(service, 3000);
            EXPECT_FALSE(next.retrieve(key));
        }
        EXPECT_TRUE(filesContaining(secret).isEmpty()) << filesContaining(secret).join(QLatin1Char(' ')).toStdString();
        storage.remove(key);
        EXPECT_FALSE(storage.retrieve(key));
    }
    KeychainAuthStorage after(service, 3000);
    EXPECT_FALSE(after.retrieve(key));
}
