#include "localbackend/BackendSchema.h"
#include "localbackend/LocalBackend.h"

#include "ContractRows.h"
#include "QtPrinters.h"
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

namespace {

QJsonObject contractDocument()
{
    QFile file(QStringLiteral(CORVEL_CONTRACT_CASES));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject& contract()
{
    static const QJsonObject document = contractDocument();
    return document;
}

class ProcedureContract : public ::testing::TestWithParam<int> {
protected:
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

    const QJsonValue as = c.value("as");
    const std::optional<QString> token = as.isString() ? std::optional(tokens.value(as.toString())) : std::nullopt;
    const WireAnswer answer = sendOverWire(network, backend, "POST", "/rest/v1/rpc/" + c.value("call").toString(),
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
        EXPECT_EQ(normalized(rowsLike(backend, it.key(), expected)), normalized(expected)) << it.key().toStdString();
    }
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
