#pragma once

#include "backendserver/http/LocalBackend.h"

#include "SharedDatabaseRig.h"

#include <QHash>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace corvel::test {

// The shared database and a backend over it for a suite of contract cases, with the cases'
// users ({name: id}) signed in as logins of their own. Made once, at a suite's first case on it:
// a cluster for each case would take longer than the cases.
struct SharedContractBackend {
    explicit SharedContractBackend(const QJsonObject& users)
    {
        EXPECT_TRUE(rig.error().isEmpty()) << rig.error().toStdString();
        backend = rig.backend(state.filePath("shared-database.sqlite"));
        for (auto it = users.begin(); it != users.end(); ++it) {
            const QString email = it.key().toLower() + QStringLiteral("@example.com");
            rig.addPerson(email, QUuid(it.value().toString()), QStringLiteral("secret"));
            tokens.insert(it.key(), SharedDatabaseRig::signIn(*backend, email, QStringLiteral("secret")));
        }
    }

    // The suite's, made at the first call; its TearDownTestSuite() calls end().
    static SharedContractBackend& of(const QJsonObject& users)
    {
        if (!current()) current() = std::make_unique<SharedContractBackend>(users);
        return *current();
    }
    static void end() { current().reset(); }

    SharedDatabaseRig rig;
    QTemporaryDir state;
    std::unique_ptr<LocalBackend> backend;
    QHash<QString, QString> tokens;

private:
    static std::unique_ptr<SharedContractBackend>& current()
    {
        static std::unique_ptr<SharedContractBackend> made;
        return made;
    }
};

} // namespace corvel::test
