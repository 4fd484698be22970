#include "backendserver/http/BackendSchema.h"
#include "backendserver/http/LocalBackend.h"

#include "ContractRows.h"
#include "QtPrinters.h"
#include "SharedContractBackend.h"
#include "WireCall.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

// The procedures' contract cases, shared with the PostgreSQL schema's tests, run against the
// local backend over HTTP: each case on a backend of its own with the two users and its rows.
// Then against the backend over a shared PostgreSQL database, where the migrations' own SQL
// functions answer, the two users signed in with logins of their own.

namespace {

const QJsonObject& contract()
{
    return contractAt(CORVEL_CONTRACT_CASES);
}

class ProcedureContract : public ::testing::TestWithParam<int> {
protected:
    static void TearDownTestSuite() { SharedContractBackend::end(); }
    static SharedContractBackend& shared() { return SharedContractBackend::of(contract().value("users").toObject()); }

    void SetUp() override
    {
        ASSERT_FALSE(contract().isEmpty()) << CORVEL_CONTRACT_CASES;
        ASSERT_TRUE(backend.listen());
        BackendSchema::install(backend);
        const QJsonObject users = contract().value("users").toObject();
        for (auto it = users.begin(); it != users.end(); ++it) {
            const QUuid id(it.value().toString());
            backend.addUser(it.key() + QStringLiteral("@example.com"), QStringLiteral("secret"), id);
            tokens.insert(it.key(), backend.issueSession(id).accessToken);
        }
    }

    QJsonObject testCase() const { return contract().value("cases").toArray().at(GetParam()).toObject(); }

    // Calls the case's procedure on `to` as its user and checks the answer and the rows.
    void check(const QJsonObject& c, const LocalBackend& to, const QHash<QString, QString>& tokensOf,
               const std::function<QJsonArray(const QString&)>& rowsOf)
    {
        const QJsonValue as = c.value("as");
        const std::optional<QString> token = as.isString() ? std::optional(tokensOf.value(as.toString())) : std::nullopt;
        const WireAnswer answer = sendOverWire(network, to, "POST", "/rest/v1/rpc/" + c.value("call").toString(),
                                               c.value("args").toObject(), token);
        const QString body = QString::fromUtf8(QJsonDocument(QJsonArray { answer.body }).toJson(QJsonDocument::Compact));
        if (c.contains("error")) {
            EXPECT_GE(answer.status, 400) << body.toStdString();
            EXPECT_EQ(answer.body.toObject().value("code").toString(), c.value("error").toString()) << body.toStdString();
        } else {
            EXPECT_EQ(answer.status, 200) << body.toStdString();
            EXPECT_EQ(normalized(answer.body), normalized(c.value("result"))) << body.toStdString();
        }
        const QJsonObject rows = c.value("rows").toObject();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const QJsonArray expected = it.value().toArray();
            EXPECT_EQ(normalized(rowsLike(rowsOf(it.key()), expected)), normalized(expected)) << it.key().toStdString();
        }
    }

    LocalBackend backend;
    QNetworkAccessManager network;
    QHash<QString, QString> tokens;
};

} // namespace

TEST_P(ProcedureContract, HoldsOnTheLocalBackend)
{
    const QJsonObject c = testCase();
    SCOPED_TRACE(c.value("name").toString().toStdString());
    QJsonObject tables;
    const QJsonObject seed = c.value("seed").toObject();
    for (auto it = seed.begin(); it != seed.end(); ++it) tables.insert(it.key(), QJsonObject { { "rows", it.value() } });
    ASSERT_EQ(backend.loadSeed(QJsonObject { { "tables", tables } }, c.value("seedPastChecks").toBool()), QString());

    check(c, backend, tokens, [&](const QString& table) { return backend.rows(table); });
}

TEST_P(ProcedureContract, HoldsOnTheSharedDatabase)
{
    const QJsonObject c = testCase();
    SCOPED_TRACE(c.value("name").toString().toStdString());
    SharedContractBackend& db = shared();
    ASSERT_TRUE(db.rig.error().isEmpty());
    db.rig.empty();
    db.rig.seed(c.value("seed").toObject(), c.value("seedPastChecks").toBool());
    check(c, *db.backend, db.tokens, [&](const QString& table) { return db.rig.rows(table); });
}

// The cases below come from the file: an unreadable one would leave none to run.
TEST(ProcedureContractFile, IsReadWithItsUsersAndCases)
{
    EXPECT_EQ(contract().value("users").toObject().keys(), (QStringList { "A", "B" })) << CORVEL_CONTRACT_CASES;
    EXPECT_FALSE(contract().value("cases").toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcedureContract,
                         ::testing::Range(0, int(contract().value("cases").toArray().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const QString call = contract().value("cases").toArray().at(info.param)["call"].toString();
                             return QStringLiteral("%1_%2").arg(call).arg(info.param).toStdString();
                         });
