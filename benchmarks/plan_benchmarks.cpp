// The plan model's main-thread work on a large list: one load (decode, merge, sections, board
// columns), sections and columns of 2,000 to-dos, and one optimistic completion.
#include "../tests/plan/PlanFakes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include "RunBenchmarks.h"

using namespace corvel;
using namespace corvel::test;

namespace {

const QDateTime created(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);

QStringList categoryNames()
{
    QStringList names;
    for (int i = 0; i < 30; ++i) names << QStringLiteral("카테고리 %1").arg(i);
    return names;
}

// Row i of the table: every tenth open row due, every 50th focus (40 of the first 2,000), the rest
// spread over the 30 categories; rows from 1,980 on are completed.
QJsonObject row(int i)
{
    QJsonObject json{
        {"id", QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))).toString(QUuid::WithoutBraces).toUpper()},
        {"title", QStringLiteral("할일 %1 · 보고서 초안 정리").arg(i)},
        {"memo", QStringLiteral("메모 %1").arg(i)},
        {"is_completed", i >= 1980},
        {"source", QStringLiteral("app")},
        {"status", QStringLiteral("active")},
        {"created_at", created.addSecs(60LL * i).toString(Qt::ISODateWithMs)},
        {"updated_at", created.addSecs(90LL * i).toString(Qt::ISODateWithMs)},
        {"is_active", i % 50 == 0},
    };
    if (i % 50 == 0) json.insert("position", double(i / 50 + 1));
    else json.insert("category", QStringLiteral("카테고리 %1").arg(i % 30));
    if (i % 10 == 3) json.insert("due_date", created.addDays(70 + i % 20).toString(Qt::ISODateWithMs));
    if (i % 7 == 0) json.insert("urgency", QStringLiteral("important"));
    return json;
}

// The load's answer: 1,000 open rows and 20 completed ones, decoded on every fetch.
class JsonTodoRepository final : public ScriptedTodoRepository {
public:
    QJsonArray page;
    QCoro::Task<QList<Todo>> fetchTodos(int) override
    {
        QList<Todo> out;
        out.reserve(page.size());
        for (const QJsonValue& value : std::as_const(page))
            if (const auto r = TodoRow::fromJson(value.toObject())) out.append(*Todo::fromRow(*r));
        co_return QList<Todo>(out);
    }
};

Briefing briefingFor(const QStringList& titles)
{
    Briefing b;
    b.id = QUuid::createUuid();
    b.date = QStringLiteral("2026-03-15");
    b.content.opening = QStringLiteral("좋은 아침이에요");
    for (const QString& title : titles) {
        BriefingPlanItem item;
        item.title = title;
        b.content.plan.append(item);
    }
    return b;
}

struct Rig {
    PlanHarness h;
    JsonTodoRepository json;
    std::unique_ptr<PlanViewModel> model;

    Rig()
    {
        for (int i = 0; i < 1000; ++i) json.page.append(row(i));
        for (int i = 1980; i < 2000; ++i) json.page.append(row(i));
        PlanViewModel::Dependencies d{json, h.categories, h.briefings, h.analyze, h.logger, h.session, h.defaults, h.clock};
        d.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        model = std::make_unique<PlanViewModel>(std::move(d));
        model->setCategories(categoryNames());
        model->setBriefing(briefingFor({QStringLiteral("할일 11 · 보고서 초안 정리"), QStringLiteral("할일 12 · 보고서 초안 정리")}));
    }
};

void BM_PlanLoad(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        runSync(rig.model->load());
        benchmark::DoNotOptimize(rig.model->boardColumns());
    }
    state.counters["todos"] = double(rig.model->todos().size());
}
BENCHMARK(BM_PlanLoad)->Unit(benchmark::kMillisecond);

void BM_SectionsAndColumnsOf2000(benchmark::State& state)
{
    Rig rig;
    QList<Todo> all;
    for (int i = 0; i < 2000; ++i) all.append(*Todo::fromRow(*TodoRow::fromJson(row(i))));
    rig.model->mergeFetched(all);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.model->makeSections());
        benchmark::DoNotOptimize(rig.model->boardColumns());
    }
}
BENCHMARK(BM_SectionsAndColumnsOf2000)->Unit(benchmark::kMillisecond);

// The local patch and its one state change, without the backend.
void BM_OptimisticToggle(benchmark::State& state)
{
    Rig rig;
    runSync(rig.model->refresh(PlanRefreshTrigger::Appeared));
    const QUuid id = rig.model->todos()[500].id;
    bool done = false;
    for (auto _ : state) {
        done = !done;
        rig.model->applyOptimistic(PlanViewModel::PendingWrite::completed(done), id);
    }
}
BENCHMARK(BM_OptimisticToggle)->Unit(benchmark::kMicrosecond);

// The whole write path with a backend that answers at once: patch, send, replace, toast.
void BM_ToggleRoundTrip(benchmark::State& state)
{
    Rig rig;
    runSync(rig.model->refresh(PlanRefreshTrigger::Appeared));
    for (const QJsonValue& value : std::as_const(rig.json.page))
        rig.json.rows.append(*Todo::fromRow(*TodoRow::fromJson(value.toObject())));
    const QUuid id = rig.model->todos()[500].id;
    for (auto _ : state) {
        Todo current;
        for (const Todo& t : rig.model->todos())
            if (t.id == id) current = t;
        const auto write = PlanViewModel::PendingWrite::completed(!current.isCompleted);
        runSync(rig.model->performWrite(write, current));
    }
}
BENCHMARK(BM_ToggleRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
