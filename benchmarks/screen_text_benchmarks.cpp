// Screen text on rendered full-HD screens with known text: the CPU of one capture as the
// collector makes it (fresh, unchanged, three lines typed, scrolled by 120 px, back to a window
// read before) with the character error rate of what that capture read, how many captures a
// fresh screen needs until it is read, what the reader gets right on a whole page (character
// error rate against the drawn text, spaces left out) with the engine's memory, and what ending
// and loading the engine again costs. Where a capture reads new lines, floor_ms is what reading
// just those lines costs the loaded engine, one at a time: the least the capture can cost.
#include "platform/ocr/ScreenOCR.h"
#include "platform/ocr/TesseractRecognizer.h"

#include "FakeScreenCapture.h"
#include "RenderedScreens.h"
#include "RunSync.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace corvel;
using test::ScreenKind;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const auto fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

const QImage& oneLine()
{
    static const QImage line = test::renderLines({QStringLiteral("프로젝트 일정 확인 및 공유 Quarterly report")}, false).image;
    return line;
}

struct Reader {
    test::FakeScreenCapture unused;
    TesseractRecognizer recognizer;
    ScreenOCR ocr{unused, recognizer};
    double engineMegabytes = 0;

    explicit Reader(const char* model = nullptr)
        : recognizer(model ? QString::fromLatin1(model) : TesseractRecognizer::defaultLanguages)
    {
        const double before = residentMegabytes();
        recognizer.recognize(oneLine()); // loads the engine
        engineMegabytes = residentMegabytes() - before;
        recognizer.forget();
    }
    // Ended and trimmed, so the next reader's engine is measured from a heap without it.
    ~Reader() { recognizer.release(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    QList<RecognizedLine> lastLines;

    // As the collector's capture reads: the lines it keeps, within the budget.
    std::optional<QString> capture(const QImage& image, const QString& page = {})
    {
        LinePlan plan = ScreenOCR::linePlan(ocr.maxLines(), ocr.maxCharacters());
        plan.page = page;
        lastLines = recognizer.recognize(image, plan);
        return ScreenOCR::assembleLines(lastLines, ocr.maxLines(), ocr.maxCharacters());
    }

    // Captures until one reads nothing new; the number of captures that read something.
    int fillIn(const QImage& image, const QString& page = {})
    {
        int captures = 0;
        for (;;) {
            capture(image, page);
            if (recognizer.lastStats().read == 0) return captures;
            ++captures;
        }
    }
};

enum class Change { Fresh, Unchanged, ThreeLinesTyped, Scrolled120, BackFromAnotherWindow, BackFromTenWindows };

// The error rate of what one capture read, against the drawn lines it read over.
double readCer(const test::RenderedScreen& screen, const QList<RecognizedLine>& read)
{
    test::RenderedScreen covered{screen.image, {}};
    const double w = screen.image.width();
    const double h = screen.image.height();
    for (const auto& truth : screen.lines) {
        for (const auto& line : read) {
            if (QRectF(truth.rect).adjusted(-2, -2, 2, 2).contains(QPointF(line.box.center().x() * w, line.box.center().y() * h))) {
                covered.lines << truth;
                break;
            }
        }
    }
    return test::scoreReading(covered, read).cer() * 100;
}

// The same captures through a reader whose engine reads each new line on its own, loaded and
// with nothing else to do: the CPU of the lines the last capture read, and nothing more.
struct Floor {
    TesseractRecognizer engine;
    double lastMs = 0;
    LineReader reader{[this](const QImage& line) {
        engine.forget();
        const double started = cpuSeconds();
        const auto read = engine.recognize(line);
        lastMs += (cpuSeconds() - started) * 1000;
        return read.isEmpty() ? QString() : read.front().text;
    }};

    Floor() { engine.recognize(oneLine()); }

    void capture(const QImage& image, const QString& page)
    {
        LinePlan plan = ScreenOCR::linePlan(60, 3000);
        plan.budget->cpu = std::chrono::hours(1); // the character budget alone: the same lines each run
        plan.page = page;
        lastMs = 0;
        reader.recognize(image, plan);
    }
};

void BM_ScreenTextCapture(benchmark::State& state, ScreenKind kind, Change change)
{
    Reader reader;
    const QImage before = test::renderScreen(kind).image;
    const test::RenderedScreen afterScreen = change == Change::ThreeLinesTyped ? test::renderScreen(kind, 0, 3)
                                             : change == Change::Scrolled120   ? test::renderScreen(kind, 120)
                                                                               : test::renderScreen(kind);
    const QImage& after = afterScreen.image;
    // Other windows read in between, for the captures that come back to this one.
    QList<QImage> between;
    if (change == Change::BackFromAnotherWindow) between << test::renderScreen(ScreenKind::DarkEditor).image;
    if (change == Change::BackFromTenWindows)
        for (int i = 0; i < 10; ++i) between << test::renderScreen(i % 2 ? ScreenKind::DarkEditor : ScreenKind::DenseWebPage, 40 * (i + 1)).image;
    const auto pageOf = [](qsizetype i) { return QStringLiteral("window %1").arg(i + 2); };

    const bool measuresFloor = change == Change::ThreeLinesTyped || change == Change::Scrolled120;
    std::optional<Floor> floor;
    if (measuresFloor) floor.emplace();

    std::optional<QString> first;
    bool stable = true;
    qsizetype read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (change != Change::Unchanged || first == std::nullopt) {
            reader.recognizer.forget();
            if (change != Change::Fresh) reader.fillIn(before);
            for (qsizetype i = 0; i < between.size(); ++i) reader.fillIn(between[i], pageOf(i));
        }
        if (floor) {
            floor->reader.forget();
            for (int i = 0; i < 20; ++i) {
                floor->capture(before, {});
                if (floor->reader.lastStats().read == 0) break;
            }
            floor->capture(after, {});
        }
        state.ResumeTiming();
        const auto text = reader.capture(after);
        read = reader.recognizer.lastStats().read;
        if (change == Change::Unchanged) {
            if (first && text != first) stable = false;
            first = text;
        }
    }
    state.counters["lines_read"] = double(read);
    state.counters["cer_pct"] = readCer(afterScreen, reader.lastLines);
    if (floor) {
        state.counters["floor_ms"] = floor->lastMs;
        state.counters["floor_lines"] = double(floor->reader.lastStats().read);
    }
    if (change == Change::Unchanged) state.counters["same_summary"] = stable ? 1 : 0;
}

BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_fresh, ScreenKind::DenseWebPage, Change::Fresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_unchanged, ScreenKind::DenseWebPage, Change::Unchanged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_typed3, ScreenKind::DenseWebPage, Change::ThreeLinesTyped)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_scroll120, ScreenKind::DenseWebPage, Change::Scrolled120)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_back_from_another_window, ScreenKind::DenseWebPage, Change::BackFromAnotherWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, web_back_from_ten_windows, ScreenKind::DenseWebPage, Change::BackFromTenWindows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, dark_fresh, ScreenKind::DarkEditor, Change::Fresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, dark_unchanged, ScreenKind::DarkEditor, Change::Unchanged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, dark_typed3, ScreenKind::DarkEditor, Change::ThreeLinesTyped)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, dark_scroll120, ScreenKind::DarkEditor, Change::Scrolled120)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, dark_back_from_another_window, ScreenKind::DarkEditor, Change::BackFromAnotherWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, sparse_fresh, ScreenKind::Sparse, Change::Fresh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScreenTextCapture, sparse_unchanged, ScreenKind::Sparse, Change::Unchanged)->Unit(benchmark::kMillisecond)->Iterations(5);

// A window read whole and captured again with the same pixels, the whole way the collector
// takes it (capture, then the comparison that finds nothing to read); process CPU, as the read
// runs on another thread. Compare web_unchanged, which goes through the line reader.
void BM_ScreenTextUnchangedWindow(benchmark::State& state)
{
    test::FakeScreenCapture capture;
    TesseractRecognizer recognizer;
    capture.image = test::renderScreen(ScreenKind::DenseWebPage).image;
    capture.content = ShareableContent{{WindowGeometry{2, 7, std::nullopt, QRectF(QPointF(0, 0), capture.image->size())}},
                                       {{0, QRectF(QPointF(0, 0), capture.image->size())}}};
    ScreenOCR ocr(capture, recognizer);
    const FrontmostApp app{QStringLiteral("브라우저"), QStringLiteral("browser"), 7};
    // Read whole first: a capture the budget cut short is read again.
    for (int i = 0; i < 20; ++i) {
        test::runSync(ocr.recognizeText(app, std::nullopt, {}), 600'000);
        if (recognizer.lastStats().read == 0) break;
    }
    const int callsBefore = int(capture.requests.size());
    for (auto _ : state) benchmark::DoNotOptimize(test::runSync(ocr.recognizeText(app, std::nullopt, {})));
    state.counters["captures"] = double(capture.requests.size() - callsBefore);
    recognizer.release();
}
BENCHMARK(BM_ScreenTextUnchangedWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20);

// The engine ended after a quiet spell and loaded again by the next line that needs reading:
// the CPU of that line with the start, of the start alone, and the memory the end gave back.
void BM_ScreenTextEngineRestart(benchmark::State& state)
{
    Reader reader;
    double releasedMb = 0;
    double startMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader.recognizer.recognize(oneLine()); // loaded
        const double before = residentMegabytes();
        reader.recognizer.release();
        releasedMb = before - residentMegabytes();
        reader.recognizer.forget();
        state.ResumeTiming();
        reader.recognizer.recognize(oneLine());
        startMs = std::chrono::duration<double, std::milli>(reader.recognizer.lastStats().prepareCpu).count();
    }
    state.counters["released_mb"] = releasedMb;
    state.counters["start_ms"] = startMs;
}
BENCHMARK(BM_ScreenTextEngineRestart)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same line read by a loaded engine, for comparison.
void BM_ScreenTextOneLineLoaded(benchmark::State& state)
{
    Reader reader;
    for (auto _ : state) {
        state.PauseTiming();
        reader.recognizer.forget();
        state.ResumeTiming();
        reader.recognizer.recognize(oneLine());
    }
}
BENCHMARK(BM_ScreenTextOneLineLoaded)->Unit(benchmark::kMillisecond)->Iterations(5);

// A fresh screen read capture after capture until nothing is new: how many captures, and the
// CPU of the first and of the costliest later one.
void BM_ScreenTextFillIn(benchmark::State& state, ScreenKind kind)
{
    Reader reader;
    const QImage image = test::renderScreen(kind).image;
    double firstMs = 0;
    double laterMs = 0;
    int captures = 0;
    for (auto _ : state) {
        reader.recognizer.forget();
        captures = 0;
        laterMs = 0;
        for (;;) {
            const double started = cpuSeconds();
            reader.capture(image);
            const double ms = (cpuSeconds() - started) * 1000;
            if (reader.recognizer.lastStats().read == 0) break;
            if (captures == 0)
                firstMs = ms;
            else
                laterMs = std::max(laterMs, ms);
            ++captures;
        }
    }
    state.counters["captures"] = captures;
    state.counters["first_ms"] = firstMs;
    state.counters["later_max_ms"] = laterMs;
}
BENCHMARK_CAPTURE(BM_ScreenTextFillIn, web, ScreenKind::DenseWebPage)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ScreenTextFillIn, dark, ScreenKind::DarkEditor)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every line of the screen read at once, scored against what was drawn.
void BM_ScreenTextWholePage(benchmark::State& state, ScreenKind kind, const char* model)
{
    Reader reader(model);
    const auto screen = test::renderScreen(kind);
    QList<RecognizedLine> lines;
    for (auto _ : state) {
        reader.recognizer.forget();
        lines = reader.recognizer.recognize(screen.image);
    }
    const auto score = test::scoreReading(screen, lines);
    state.counters["cer_pct"] = score.cer() * 100;
    state.counters["lines_found_pct"] = 100.0 * double(score.linesFound) / double(std::max<qsizetype>(1, screen.lines.size()));
    state.counters["characters"] = double(screen.characters());
    state.counters["engine_mb"] = reader.engineMegabytes;
}
BENCHMARK_CAPTURE(BM_ScreenTextWholePage, web, ScreenKind::DenseWebPage, nullptr)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ScreenTextWholePage, dark, ScreenKind::DarkEditor, nullptr)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ScreenTextWholePage, sparse, ScreenKind::Sparse, nullptr)->Unit(benchmark::kMillisecond)->Iterations(1);
// The models not chosen, for comparison: the script model alone misreads Latin words set among
// Korean ones; the language pair costs more.
BENCHMARK_CAPTURE(BM_ScreenTextWholePage, web_hangul_only, ScreenKind::DenseWebPage, "Hangul")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ScreenTextWholePage, web_kor_eng, ScreenKind::DenseWebPage, "kor+eng")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
