#include "BackendTest.h"
#include "RunSync.h"

#include "projects/SupabaseFocusProjectsRepository.h"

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
    QJsonObject broken = row(QStringLiteral("깨진 행"), QStringLiteral("2026-01-02T00:00:00Z"));
    broken.remove("name");
    backend.insertRows(QStringLiteral("focus_projects"),
                       QJsonArray{row(QStringLiteral("나중"), QStringLiteral("2026-01-03T00:00:00Z")), broken,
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
    EXPECT_EQ(requests[0].queryValue(QStringLiteral("order")), QStringLiteral("created_at.asc"));
    EXPECT_FALSE(requests[0].header("Authorization").isEmpty());
}

TEST_F(SupabaseFocusProjects, FailedRequest_FailsTheCall)
{
    storeSession();
    auto sync = makeSync();
    backend.fail(FakeBackend::Failure::ServerError, QStringLiteral("/rest/v1/focus_projects"));
    SupabaseFocusProjectsRepository repository(*sync);
    EXPECT_ANY_THROW(runSync(repository.fetchProjects()));
}
