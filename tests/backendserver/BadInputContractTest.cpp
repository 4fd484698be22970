#include "backendserver/http/LocalBackend.h"

#include "ContractRows.h"
#include "QtPrinters.h"
#include "RunSync.h"
#include "SharedContractBackend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

// The bad-input cases, shared with the PostgreSQL schema's tests, sent to the local backend over
// HTTP as the app sends its requests: each case on a backend of its own with the two users and
// its rows; the answer's status and code, and the rows afterwards, are the case's. Then the same
// cases to the backend over a shared PostgreSQL database, the two users signed in with logins of
// their own.

namespace {

const QJsonObject& contract()
{
    return contractAt(CORVEL_BAD_INPUT_CASES);
}

// "${x*1048576}": the text x that many times; the date tokens are the seed loader's.
QJsonValue repeated(const QJsonValue& value)
{
    static const QRegularExpression token(QStringLiteral(R"(^\$\{(.+)\*(\d+)\}$)"));
    if (value.isString()) {
        const auto m = token.match(value.toString());
        return m.hasMatch() ? QJsonValue(m.captured(1).repeated(m.captured(2).toInt())) : value;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(repeated(v));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), repeated(it.value()));
        return out;
    }
    return value;
}

struct Answer {
    int status = 0;
    QJsonValue body;
};

class BadInputContract : public ::testing::TestWithParam<int> {
protected:
    static void TearDownTestSuite() { SharedContractBackend::end(); }
    static SharedContractBackend& shared() { return SharedContractBackend::of(contract().value("users").toObject()); }

    void SetUp() override
    {
        ASSERT_FALSE(contract().isEmpty()) << CORVEL_BAD_INPUT_CASES;
        ASSERT_TRUE(backend.listen());
        const QJsonObject users = contract().value("users").toObject();
        for (auto it = users.begin(); it != users.end(); ++it) {
            const QUuid id(it.value().toString());
            backend.addUser(it.key() + QStringLiteral("@example.com"), QStringLiteral("secret"), id);
            tokens.insert(it.key(), backend.issueSession(id).accessToken);
        }
    }

    QJsonObject testCase() const { return contract().value("cases").toArray().at(GetParam()).toObject(); }

    // The case's request as the app sends it: its query as written, its Prefer header, its body
    // as JSON or as the raw bytes.
    Answer send(const QJsonObject& c) { return send(c, backend, tokens); }
    Answer send(const QJsonObject& c, const LocalBackend& backend, const QHash<QString, QString>& tokens)
    {
        QUrl url(backend.url().toString() + QStringLiteral("/rest/v1/") + c.value("table").toString());
        if (c.contains("query")) url.setQuery(c.value("query").toString(), QUrl::TolerantMode);
        QNetworkRequest request(url);
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        if (c.value("as").isString()) request.setRawHeader("Authorization", "Bearer " + tokens.value(c.value("as").toString()).toUtf8());
        if (c.contains("prefer")) request.setRawHeader("Prefer", c.value("prefer").toString().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QByteArray bytes;
        const QJsonValue body = repeated(c.value("body"));
        if (c.contains("bodyBase64")) bytes = QByteArray::fromBase64(c.value("bodyBase64").toString().toLatin1());
        else if (body.isObject()) bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        else if (body.isArray()) bytes = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        QNetworkReply* reply = network.sendCustomRequest(request, c.value("method").toString().toLatin1(), bytes);
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto doc = QJsonDocument::fromJson('[' + reply->readAll() + ']');
        answer.body = doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue();
        reply->deleteLater();
        return answer;
    }

    LocalBackend backend;
    QNetworkAccessManager network;
    QHash<QString, QString> tokens;
};

} // namespace

TEST_P(BadInputContract, HoldsOnTheLocalBackend)
{
    const QJsonObject c = testCase();
    SCOPED_TRACE(c.value("name").toString().toStdString());
    QJsonObject tables;
    const QJsonObject seed = repeated(c.value("seed")).toObject();
    for (auto it = seed.begin(); it != seed.end(); ++it) tables.insert(it.key(), QJsonObject { { "rows", it.value() } });
    ASSERT_EQ(backend.loadSeed(QJsonObject { { "tables", tables } }), QString());

    const Answer answer = send(c);
    const QString body = QString::fromUtf8(QJsonDocument(QJsonArray { answer.body }).toJson(QJsonDocument::Compact)).left(500);
    EXPECT_EQ(answer.status, c.value("status").toInt()) << body.toStdString();
    if (c.contains("code")) {
        EXPECT_EQ(answer.body.toObject().value("code").toString(), c.value("code").toString()) << body.toStdString();
    }

    const QJsonObject rows = repeated(c.value("rows")).toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const QJsonArray expected = it.value().toArray();
        EXPECT_EQ(normalized(rowsLike(backend.rows(it.key()), expected)), normalized(expected)) << it.key().toStdString();
    }
}

TEST_P(BadInputContract, HoldsOnTheSharedDatabase)
{
    const QJsonObject c = testCase();
    SCOPED_TRACE(c.value("name").toString().toStdString());
    SharedContractBackend& db = shared();
    ASSERT_TRUE(db.rig.error().isEmpty());
    db.rig.empty();
    db.rig.seed(repeated(c.value("seed")).toObject());

    const Answer answer = send(c, *db.backend, db.tokens);
    const QString body = QString::fromUtf8(QJsonDocument(QJsonArray { answer.body }).toJson(QJsonDocument::Compact)).left(500);
    EXPECT_EQ(answer.status, c.value("status").toInt()) << body.toStdString();
    if (c.contains("code")) {
        EXPECT_EQ(answer.body.toObject().value("code").toString(), c.value("code").toString()) << body.toStdString();
    }

    const QJsonObject rows = repeated(c.value("rows")).toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const QJsonArray expected = it.value().toArray();
        EXPECT_EQ(normalized(rowsLike(db.rig.rows(it.key()), expected)), normalized(expected)) << it.key().toStdString();
    }
}

// The cases below come from the file: an unreadable one would leave none to run.
TEST(BadInputContractFile, IsReadWithItsUsersAndCases)
{
    EXPECT_EQ(contract().value("users").toObject().keys(), (QStringList { "A", "B" })) << CORVEL_BAD_INPUT_CASES;
    EXPECT_FALSE(contract().value("cases").toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputContract, ::testing::Range(0, int(contract().value("cases").toArray().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const QJsonObject c = contract().value("cases").toArray().at(info.param).toObject();
                             return QStringLiteral("%1_%2_%3")
                                 .arg(c.value("method").toString(), c.value("table").toString())
                                 .arg(info.param)
                                 .toStdString();
                         });
