#include "BackendTest.h"
#include "RunSync.h"

#include "core/UuidText.h"
#include "backend/FocusRepositoryError.h"
#include "projects/data/SupabaseFocusProjectsRepository.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

class SupabaseFocusProjects : public BackendTest {
protected:
    QJsonObject row(const QString& name, const QString& createdAt) const
    {
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"user_id", userId.toString(QUuid::WithoutBraces)},
                           {"name", name},
                           {"color", "#336699"},
                           {"created_at", createdAt},
                           {"mapping_rules", QJsonArray{}}};
    }
};

} // namespace

TEST_F(SupabaseFocusProjects, FetchSelectsEveryColumnOldestFirstAndSkipsRowsThatAreNoProject)
{
    backend.insertRows(QStringLiteral("focus_projects"),
                       QJsonArray{row(QStringLiteral("나중"), QStringLiteral("2026-01-03T00:00:00Z")),
                                  row(QStringLiteral("먼저"), QStringLiteral("2026-01-01T00:00:00Z"))});
    storeSession();
    auto sync = makeSync();
    SupabaseFocusProjectsRepository repository(*sync);
    const QList<FocusProject> projects = runSync(repository.fetchProjects());
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(projects[0].name, QStringLiteral("먼저"));
    EXPECT_EQ(projects[1].name, QStringLiteral("나중"));
    EXPECT_EQ(projects[0].status, QStringLiteral("active"));

    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("GET"));
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("select")), QStringLiteral("*"));
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("order")), QStringLiteral("created_at.asc.nullslast"));
    EXPECT_FALSE(requests[0].header("Authorization").isEmpty());

    // An answer the table could not have given: a row without a name is no project.
    QJsonObject broken = row(QStringLiteral("깨진 행"), QStringLiteral("2026-01-02T00:00:00Z"));
    broken.remove("name");
    backend.respond(FakeResponse::json(200, QJsonArray{row(QStringLiteral("먼저"), QStringLiteral("2026-01-01T00:00:00Z")), broken}),
                    QStringLiteral("/rest/v1/focus_projects"));
    EXPECT_EQ(runSync(repository.fetchProjects()).size(), 1);
}

TEST_F(SupabaseFocusProjects, FailedRequest_FailsTheCall)
{
    storeSession();
    auto sync = makeSync();
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_projects"));
    SupabaseFocusProjectsRepository repository(*sync);
    EXPECT_ANY_THROW(runSync(repository.fetchProjects()));
}

TEST_F(SupabaseFocusProjects, Create_SendsSixKeysWithNullsAndReadsTheRowBack)
{
    storeSession();
    auto sync = makeSync();
    SupabaseFocusProjectsRepository repository(*sync);
    const QList<MappingRule> rules{{QUuid::createUuid(), QStringLiteral("app"), QStringLiteral("Code")},
                                   {QUuid::createUuid(), QStringLiteral("url"), QStringLiteral(" github.com ")}};
    const FocusProject created = runSync(repository.createProject(QStringLiteral("코르벨"), QStringLiteral("#4F7CFF"),
                                                                  std::nullopt, std::nullopt, rules));
    EXPECT_EQ(created.name, QStringLiteral("코르벨"));
    EXPECT_EQ(created.status, QStringLiteral("active"));
    ASSERT_EQ(created.mappingRules.size(), 2);
    EXPECT_EQ(created.mappingRules[1].pattern, QStringLiteral(" github.com "));

    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("application/json"));
    EXPECT_EQ(bodyBesideNewId(requests[0]),
              (QJsonObject{{"name", "코르벨"},
                           {"color", "#4F7CFF"},
                           {"goal_id", QJsonValue::Null},
                           {"mapping_rules", QJsonArray{QJsonObject{{"field", "app"}, {"pattern", "Code"}},
                                                        QJsonObject{{"field", "url"}, {"pattern", " github.com "}}}},
                           {"status", "active"},
                           {"description", QJsonValue::Null}}));

    // The backend answers a row under the id sent but not with the values sent, and stored none.
    QObject::connect(&backend, &FakeBackend::requestReceived, &backend, [this](const FakeRequest& sent) {
        if (sent.method == "POST")
            backend.respond(FakeResponse::json(201, QJsonArray{QJsonObject{{"id", sent.json()["id"]}, {"name", "x"}, {"color", 5}}}),
                            sent.path);
    });
    EXPECT_THROW(runSync(repository.createProject(QStringLiteral("x"), QStringLiteral("#000000"), std::nullopt,
                                                  std::nullopt, {})),
                 UnconfirmedWriteError);
}

TEST_F(SupabaseFocusProjects, UpdateAndDelete_ByUpperCaseId_MissingProjectSucceeds)
{
    const QJsonObject stored = row(QStringLiteral("옛 이름"), QStringLiteral("2026-01-01T00:00:00Z"));
    backend.insertRows(QStringLiteral("focus_projects"), QJsonArray{stored});
    storeSession();
    auto sync = makeSync();
    SupabaseFocusProjectsRepository repository(*sync);

    FocusProject project = runSync(repository.fetchProjects()).first();
    project.name = QStringLiteral("새 이름");
    project.goalId = QUuid::createUuid();
    backend.insertRows(QStringLiteral("goals"), QJsonArray{QJsonObject{{"id", project.goalId->toString(QUuid::WithoutBraces)},
                                                                       {"user_id", userId.toString(QUuid::WithoutBraces)},
                                                                       {"title", "출시"}, {"type", "percentage"}, {"year", 2026}}});
    project.areaDescription = QStringLiteral("  ");
    project.status = QStringLiteral("archived");
    runSync(repository.updateProject(project));
    const QJsonObject written = backend.rows(QStringLiteral("focus_projects")).first().toObject();
    EXPECT_EQ(written.value("name"), QJsonValue("새 이름"));
    EXPECT_EQ(written.value("goal_id"), QJsonValue(project.goalId->toString(QUuid::WithoutBraces)));
    EXPECT_EQ(written.value("description"), QJsonValue("  "));
    EXPECT_EQ(written.value("status"), QJsonValue("archived"));

    runSync(repository.deleteProject(project.id));
    EXPECT_TRUE(backend.rows(QStringLiteral("focus_projects")).isEmpty());
    // Gone already: both succeed.
    runSync(repository.updateProject(project));
    runSync(repository.deleteProject(project.id));

    const auto requests = backend.requestsTo(QStringLiteral("/rest/v1/focus_projects"));
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[1].method, QByteArray("PATCH"));
    EXPECT_EQ(requests[1].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(project.id));
    EXPECT_TRUE(requests[1].header("Prefer").contains("return=representation"));
    EXPECT_EQ(requests[1].json().toObject().keys().size(), 6);
    EXPECT_EQ(requests[2].method, QByteArray("DELETE"));
    EXPECT_EQ(requests[2].queryValue("id"), QStringLiteral("eq.") + canonicalUuidText(project.id));
}
