// Compression of one full day of samples, and one sample insert into a store holding 30 days.
#include "collect/Compression.h"
#include "collect/LocalStore.h"
#include "collect/StoredTime.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include "RunBenchmarks.h"

using namespace corvel;

namespace {

const QDateTime dayStart(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC);

QString screenText(QRandomGenerator& random, int lines)
{
    static const QStringList words{
        "회의록", "프로젝트", "일정", "검토", "배포", "릴리스", "문서", "코드", "리뷰", "테스트", "함수", "오류",
        "const", "return", "QString", "struct", "include", "namespace", "build", "merge", "commit", "issue",
    };
    QStringList text;
    for (int line = 0; line < lines; ++line) {
        QStringList sentence;
        const int count = 3 + int(random.bounded(8));
        for (int i = 0; i < count; ++i)
            sentence << words[int(random.bounded(words.size()))];
        text << sentence.join(QLatin1Char(' '));
    }
    return text.join(QLatin1Char('\n'));
}

// A working day: windows change every few minutes, OCR on window change or every fifth tick,
// and the user is away now and then.
QList<Sample> oneDay(const QDateTime& start, int count = 2880)
{
    static const QStringList apps{"Google Chrome", "Xcode", "Slack", "Notion", "Terminal", "Figma"};
    QRandomGenerator random(42);
    QList<Sample> samples;
    samples.reserve(count);
    QString app = apps[0];
    QString key = QStringLiteral("0,0,1440,900");
    int tab = 0;
    for (int i = 0; i < count; ++i) {
        Sample sample;
        bool changed = false;
        if (random.bounded(10) == 0) {
            app = apps[int(random.bounded(apps.size()))];
            key = QStringLiteral("%1,%2,1200,800").arg(random.bounded(200)).arg(random.bounded(200));
            tab = int(random.bounded(30));
            changed = true;
        }
        sample.capturedAt = start.addSecs(30LL * i);
        sample.appName = app;
        sample.windowTitle = app == QLatin1String("Google Chrome")
            ? QStringLiteral("이슈 #%1 · 저장소 - GitHub - Google Chrome").arg(tab)
            : QStringLiteral("문서 %1 — %2").arg(tab).arg(app);
        if (app == QLatin1String("Google Chrome"))
            sample.url = QStringLiteral("https://github.com/corvel/focus/issues/%1").arg(tab);
        if (changed || i % 5 == 0)
            sample.ocrText = screenText(random, 40);
        sample.isIdle = random.bounded(40) == 0;
        sample.hadInput = !sample.isIdle && random.bounded(3) != 0;
        sample.windowKey = key;
        sample.workContext = QStringLiteral("claude:/home/me/src/focus");
        samples.append(sample);
    }
    return samples;
}

void BM_CompressOneDay(benchmark::State& state)
{
    const QList<Sample> samples = oneDay(dayStart);
    qsizetype blocks = 0;
    for (auto _ : state) {
        const QList<ActivityBlock> made = compressSamples(samples, 30);
        blocks = made.size();
        benchmark::DoNotOptimize(made);
    }
    state.counters["blocks"] = double(blocks);
}
BENCHMARK(BM_CompressOneDay)->Unit(benchmark::kMillisecond);

void BM_InsertSampleInto30Days(benchmark::State& state)
{
    QTemporaryDir dir;
    LocalStore store(dir.filePath(QStringLiteral("focus.sqlite")));
    // Filling goes in one transaction per day; the measured insert is the store's own write.
    for (int day = 0; day < 30; ++day) {
        const QList<Sample> samples = oneDay(dayStart.addDays(day - 30));
        store.dbQueue().write([&](SQLite::Database& db) {
            SQLite::Statement insert(db, "INSERT INTO samples (captured_at, app_name, window_title, url, ocr_text,"
                                         " is_idle, had_input, window_key, work_context) VALUES (?,?,?,?,?,?,?,?,?)");
            for (const Sample& sample : samples) {
                insert.bind(1, storedTimeText(sample.capturedAt).toStdString());
                insert.bind(2, sample.appName.toStdString());
                insert.bind(3, sample.windowTitle.value_or(QString()).toStdString());
                insert.bind(4, sample.url.value_or(QString()).toStdString());
                insert.bind(5, sample.ocrText.value_or(QString()).toStdString());
                insert.bind(6, int(sample.isIdle));
                insert.bind(7, int(sample.hadInput));
                insert.bind(8, sample.windowKey.value_or(QString()).toStdString());
                insert.bind(9, sample.workContext.value_or(QString()).toStdString());
                insert.exec();
                insert.reset();
            }
        });
        store.saveBlocks(compressSamples(samples, 30));
    }
    Sample next = oneDay(dayStart, 1).first();
    for (auto _ : state) {
        next.id.reset();
        next.capturedAt = next.capturedAt.addSecs(30);
        store.insertSample(next);
    }
}
BENCHMARK(BM_InsertSampleInto30Days)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    return runBenchmarks<QCoreApplication>(argc, argv);
}
