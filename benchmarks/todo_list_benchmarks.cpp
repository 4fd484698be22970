// A to-do list of 10,000 open to-dos: the load over the wire from the local backend, a page per
// request, and the plan model's main-thread work on all of them (decode, merge, sections).
#include "../tests/plan/PlanFakes.h"

#include "FakeBackend.h"
#include "RunSync.h"

#include "backend/AuthStorage.h"
#include "backend/BackendClient.h"
#include "backend/SupabaseSync.h"
#include "todos/SupabaseTodoListRepository.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include "RunBenchmarks.h"

using namespace corvel;
using namespace corvel::test;

namespace {

constexpr int openCount = 10'000;
const QDateTime created(QDate(2025, 1, 5), QTime(0, 0), Qt::UTC);

// Row i: every 100th a focus item, the rest over 250 categories, every tenth due.
QJsonObject row(int i, const QUuid& user)
{
    QJsonObject json{
        {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {"user_id", user.toString(QUuid::WithoutBraces)},
        {"title", QStringLiteral("할일 %1 · 보고서 초안 정리").arg(i)},
        {"is_completed", false},
        {"created_at", created.addSecs(60LL * i).toString(Qt::ISODateWithMs)},
        {"updated_at", created.addSecs(60LL * i).toString(Qt::ISODateWithMs)},
        {"is_active", i % 100 == 0},
    };
    if (i % 100 == 0) json.insert("position", double(i / 100 + 1));
    else json.insert("category", QStringLiteral("카테고리 %1").arg(i % 250));
    if (i % 10 == 3) json.insert("due_date", created.addDays(400 + i % 20).toString(Qt::ISODateWithMs));
    return json;
}

struct Backend {
    ManualClock clock;
    FakeBackend backend { &clock };
    std::shared_ptr<MemoryAuthStorage> storage = std::make_shared<MemoryAuthStorage>();
    UserDefaults defaults;
    std::unique_ptr<SupabaseSync> sync;

    Backend()
    {
        clock.set(created.addDays(400));
        (void)backend.listen();
        const QUuid user = backend.addUser(QStringLiteral("me@example.com"), QStringLiteral("secret"));
        QJsonArray rows;
        for (int i = 0; i < openCount; ++i) rows.append(row(i, user));
        backend.insertRows(QStringLiteral("todos"), rows);
        const auto session = backend.issueSession(user, 3600);
        storage->store(BackendClient::sessionStorageKey(backend.url()), session.toStorage());
        SupabaseSync::Environment env;
        env.storage = storage;
        env.clock = &clock;
        env.defaults = &defaults;
        env.timeout = std::chrono::milliseconds(60'000);
        sync = std::make_unique<SupabaseSync>(backend.url(), backend.anonKey(), SupabaseSync::SessionUserIdProvider {},
                                              SupabaseSync::BlockUploader {}, env);
    }
};

// Everything the page asks for at a load, over loopback HTTP from the in-process backend.
void BM_FetchTenThousandOpenTodos(benchmark::State& state)
{
    Backend b;
    SupabaseTodoListRepository repository(*b.sync);
    qsizetype got = 0;
    for (auto _ : state) got = runSync(repository.fetchTodos(20)).size();
    state.counters["todos"] = double(got);
}
BENCHMARK(BM_FetchTenThousandOpenTodos)->Unit(benchmark::kMillisecond);

// The plan model's share of a load on the main thread: merge, sections and board columns.
void BM_PlanModelOfTenThousand(benchmark::State& state)
{
    QList<Todo> all;
    const QUuid user = QUuid::createUuid();
    for (int i = 0; i < openCount; ++i) all.append(*Todo::fromRow(*TodoRow::fromJson(row(i, user))));
    PlanHarness h;
    PlanViewModel::Dependencies d{h.repository, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
    PlanViewModel model(std::move(d));
    QStringList names;
    for (int i = 0; i < 250; ++i) names << QStringLiteral("카테고리 %1").arg(i);
    model.setCategories(names);
    for (auto _ : state) {
        model.mergeFetched(all);
        benchmark::DoNotOptimize(model.makeSections());
    }
    state.counters["todos"] = double(model.todos().size());
}
BENCHMARK(BM_PlanModelOfTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
