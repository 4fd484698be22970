// One step of a block drag on a busy day: 60 events and 60 planned blocks, the gesture state
// set, the lanes laid out again and the changed rows reported.
#include "calendar/data/ScheduleEvent.h"
#include "core/UuidText.h"
#include "dayplan/DayPlanTimelineModel.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace corvel;

namespace {

const QDateTime dayStart(QDate(2026, 3, 4), QTime(0, 0), QTimeZone(9 * 3600));

void BM_TimelineDragStep(benchmark::State& state)
{
    int argc = 0;
    static QCoreApplication* app = new QCoreApplication(argc, nullptr);
    Q_UNUSED(app);

    DayPlanTimelineModel model;
    model.setNow(dayStart.addSecs(9 * 3600).toUTC());
    model.setAreaWidth(900);
    model.setShowActual(true);
    model.setCalendarConnected(true);
    QList<ScheduleEvent> events;
    QList<DayPlanBlock> blocks;
    for (int i = 0; i < 60; ++i) {
        // Every 20 minutes from 02:00, an hour long: clusters of three lanes.
        const QDateTime start = dayStart.addSecs(qint64(120 + i * 20) * 60).toUTC();
        events.append({ QStringLiteral("event-%1").arg(i), QStringLiteral("회의 %1").arg(i), start, start.addSecs(3600),
                        std::nullopt });
        const int blockStart = 120 + i * 20 + 10;
        blocks.append({ QUuid::createUuid(), QStringLiteral("2026-03-04"), blockStart, blockStart + 30, QUuid::createUuid(),
                        QStringLiteral("할일 %1").arg(i), std::nullopt, std::nullopt });
    }
    model.setEvents(events);
    model.setPlannedBlocks(blocks);
    const QString dragged = canonicalUuidText(blocks[30].id);

    qreal dy = 0;
    for (auto _ : state) {
        // Alternate between two half hours, so each step really moves the block.
        dy = dy == 0 ? 30 : 0;
        model.moveChanged(dragged, dy);
        benchmark::DoNotOptimize(model.blockRows()->rows().data());
    }
    model.moveEnded(dragged);
}
BENCHMARK(BM_TimelineDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
