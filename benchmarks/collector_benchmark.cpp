// CPU time of one sampling tick (no screen text) and of one block cycle over five minutes,
// and the peak memory of a collector after a simulated full day.

#include "CollectorHarness.h"
#include "RunSync.h"

#include "collect/LocalStore.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <benchmark/benchmark.h>
#include "RunBenchmarks.h"

using namespace corvel;
using namespace corvel::test;

namespace {

void prepare(CollectorHarness& h)
{
    h.windows.app = FrontmostApp{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), 1};
    h.windows.window = FocusedWindow{QStringLiteral("notes.txt - Editor"), QRectF(0, 0, 1440, 900)};
    h.windows.workContexts.insert(QStringLiteral("org.example.Editor"), QStringLiteral("claude:/home/me/project"));
    h.input.seconds = 2;
    h.ocrAnswer = std::nullopt;
    FocusProject p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("집필");
    p.colorHex = QStringLiteral("#123456");
    for (int i = 0; i < 10; ++i)
        p.mappingRules.append(MappingRule{QUuid::createUuid(), QStringLiteral("title"), QStringLiteral("rule%1").arg(i)});
    h.projects->projects = {p};
    runSync(h.collector().refreshProjects());
}

// A memory figure of this process from /proc (VmHWM: peak, VmRSS: now), in kB.
qint64 memoryKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void SamplingTick(benchmark::State& state)
{
    CollectorHarness h;
    prepare(h);
    for (auto _ : state) h.tick();
}
BENCHMARK(SamplingTick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BlockCycleOverFiveMinutes(benchmark::State& state)
{
    CollectorHarness h;
    prepare(h);
    for (auto _ : state) {
        state.PauseTiming();
        h.ticks(10); // five minutes of samples
        state.ResumeTiming();
        h.blockCycle();
    }
}
BENCHMARK(BlockCycleOverFiveMinutes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A day of ticks every 30 s and a cycle every 300 s, with the window changing now and then.
void FullDayPeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const qint64 before = memoryKb("VmRSS:");
        CollectorHarness h;
        prepare(h);
        for (int cycle = 0; cycle < 288; ++cycle) {
            h.windows.window.title = QStringLiteral("document %1.txt").arg(cycle % 7);
            h.ticks(10);
            h.blockCycle();
        }
        // Run it alone (--benchmark_filter=FullDay) for a peak of its own.
        state.counters["peak_rss_kB"] = double(memoryKb("VmHWM:"));
        state.counters["rss_growth_kB"] = double(memoryKb("VmRSS:") - before);
        state.counters["samples"] = double(h.samples().size());
    }
}
BENCHMARK(FullDayPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    return runBenchmarks<QApplication>(argc, argv);
}
