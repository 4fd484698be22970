// 2,500 completion requests of the desktop widgets carried out by the app's request passes, each
// one written to the journal of carried-out requests before its file goes. The backend answers
// at once: what is measured is the app's own work per request, the journal's above all.
#include "core/Clock.h"
#include "menubar/MenuBarFocusSource.h"
#include "widget/bridge/WidgetCompletionProcessor.h"
#include "widget/bridge/WidgetRequestContext.h"
#include "widget/bridge/WidgetRequestJournal.h"
#include "widget/exchange/WidgetFiles.h"

#include "RunSync.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include "RunBenchmarks.h"

using namespace corvel;

namespace {

class InstantSource final : public MenuBarFocusSource {
public:
    QCoro::Task<Todo> createFocusTodo(QString, double) override { co_return Todo{}; }
    QCoro::Task<QList<Todo>> fetchFocusTodos() override { co_return QList<Todo>{}; }
    QCoro::Task<void> setCompleted(QUuid, bool) override { co_return; }
    QCoro::Task<void> setPosition(QUuid, double) override { co_return; }
};

void BM_CarryOutWidgetRequests(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const std::optional<WidgetFiles> files = WidgetFiles::locate();
        if (!files || !files->ensureRequestsDirectory().ok()) {
            state.SkipWithError("no shared folder");
            return;
        }
        const QDateTime now = Clock::system().now();
        for (int i = 0; i < count; ++i) {
            WidgetRequest request;
            request.id = QUuid::createUuid();
            request.todoId = QUuid::createUuid();
            request.createdAt = now.addMSecs(-count + i);
            request.action = WidgetRequestAction::complete;
            files->writeRequest(request);
        }
        auto journal = std::make_shared<WidgetRequestJournal>(files->root() + QStringLiteral("/carried-out.log"),
                                                              Clock::system());
        const WidgetRequestContext context{*files, std::make_shared<InstantSource>(), journal,
                                           [files](const QString& path) { return files->removeRequestFile(path); }};
        state.ResumeTiming();

        // A listing holds at most a thousand requests: passes follow until the folder is empty.
        int done = 0;
        while (done < count) {
            const auto outcomes = test::runSync(WidgetCompletionProcessor(context).process(true, now));
            if (outcomes.isEmpty())
                break;
            done += int(outcomes.size());
        }
        state.PauseTiming();
        if (done != count)
            state.SkipWithError("not every request was carried out");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CarryOutWidgetRequests)->Arg(2'500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
