#include "platform/TesseractRecognizer.h"

#include "core/Error.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <tesseract/capi.h>

#include <dlfcn.h>
#include <malloc.h>

#include <ctime>
#include <memory>
#include <optional>

namespace corvel {

namespace {

// What each read cost, for measuring the running app: QT_LOGGING_RULES="corvel.screentext.debug=true".
Q_LOGGING_CATEGORY(screenTextLog, "corvel.screentext", QtWarningMsg)

double engineThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The library's C interface, looked up when the engine first loads. The types come from its
// header, so a changed signature fails the build rather than the call.
struct Library {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIGetUTF8Text) text = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    void (*setMaxActiveLevels)(int) = nullptr;
    void (*setNumThreads)(int) = nullptr;
};

template<typename F>
bool resolve(void* handle, F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

// Opened once and kept: the engine's release gives its memory back, but the library cannot go
// (it has unique C++ symbols, so the loader never unloads it).
const Library* library()
{
    static const std::optional<Library> opened = []() -> std::optional<Library> {
        void* handle = nullptr;
        for (const char* name : {"libtesseract.so.5", "libtesseract.so"})
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!handle) return std::nullopt;
        Library l;
        resolve(handle, l.setMaxActiveLevels, "omp_set_max_active_levels");
        resolve(handle, l.setNumThreads, "omp_set_num_threads");
        const bool all = resolve(handle, l.create, "TessBaseAPICreate") && resolve(handle, l.destroy, "TessBaseAPIDelete")
            && resolve(handle, l.init, "TessBaseAPIInit2") && resolve(handle, l.end, "TessBaseAPIEnd")
            && resolve(handle, l.setPageSegMode, "TessBaseAPISetPageSegMode")
            && resolve(handle, l.setVariable, "TessBaseAPISetVariable")
            && resolve(handle, l.setImage, "TessBaseAPISetImage")
            && resolve(handle, l.setSourceResolution, "TessBaseAPISetSourceResolution")
            && resolve(handle, l.text, "TessBaseAPIGetUTF8Text") && resolve(handle, l.deleteText, "TessDeleteText")
            && resolve(handle, l.clear, "TessBaseAPIClear");
        if (!all) return std::nullopt;
        return l;
    }();
    return opened ? &*opened : nullptr;
}

} // namespace

struct TesseractRecognizer::Engine {
    const Library& library;
    TessBaseAPI* api;

    explicit Engine(const Library& l) : library(l), api(l.create()) {}
    ~Engine()
    {
        library.end(api);
        library.destroy(api);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

TesseractRecognizer::TesseractRecognizer(QString languages, QString dataPath)
    : m_languages(std::move(languages))
    , m_dataPath(std::move(dataPath))
    , m_reader([this](const QImage& line) { return readLine(line); }, [this] { ensureLoaded(); })
{
}

TesseractRecognizer::~TesseractRecognizer() = default;

void TesseractRecognizer::release()
{
    QMutexLocker lock(&m_mutex);
    if (!m_api) return;
    m_api.reset();
    m_reader.releaseBuffers();
    // The engine's tens of megabytes went back to malloc, which keeps them unless asked.
    malloc_trim(0);
    qCDebug(screenTextLog) << "engine ended";
}

bool TesseractRecognizer::engineLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_api);
}

TextRecognizer& TextRecognizer::system()
{
    static TesseractRecognizer recognizer;
    return recognizer;
}

QList<qsizetype> TextRecognizer::readingOrder(const LinePlan& plan, const QList<QRectF>& boxes)
{
    if (plan.order) return plan.order(boxes);
    QList<qsizetype> all;
    for (qsizetype i = 0; i < boxes.size(); ++i) all << i;
    return all;
}

namespace {

// One core per recognition. Tesseract's parallel loops cost more than they gain on screen
// text, and their spinning threads starve everything else on a busy machine. The OpenMP
// runtime reads OMP_THREAD_LIMIT only when it loads, so the limit is set through its API
// instead: with no active parallel levels every parallel region runs on the calling thread
// alone. The thread count is the calling thread's own setting, so each read sets it.
void limitToOneThread(const Library& l)
{
    if (l.setMaxActiveLevels) l.setMaxActiveLevels(0);
    if (l.setNumThreads) l.setNumThreads(1);
}

} // namespace

// The engine's OpenMP regions, run on the calling thread. With one thread per read libgomp still
// ends each region with a wake-up system call for helpers that do not exist, thousands of regions
// a line: a third of a line's CPU where system calls are dear (a virtual machine). A program that
// exports these under libgomp's versions (corvel_run_engine_regions_inline in CMake) binds the
// engine's calls here. Inside a region the engine asks libgomp its thread's number and count,
// which are 0 and 1 outside a team: every iteration and section runs here, in order, as on one
// thread.
namespace {

thread_local unsigned nextSection = 0;
thread_local unsigned lastSection = 0;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GOMP_parallel(void (*region)(void*), void* data, unsigned, unsigned)
{
    region(data);
}

__attribute__((visibility("default"))) void GOMP_parallel_sections(void (*region)(void*), void* data, unsigned,
                                                                   unsigned count, unsigned)
{
    const unsigned outerNext = nextSection;
    const unsigned outerLast = lastSection;
    nextSection = 1;
    lastSection = count;
    region(data);
    nextSection = outerNext;
    lastSection = outerLast;
}

// The next section of the region at hand, 1 to its count; 0 when all ran.
__attribute__((visibility("default"))) unsigned GOMP_sections_next()
{
    return nextSection <= lastSection ? nextSection++ : 0;
}

__attribute__((visibility("default"))) void GOMP_sections_end_nowait() {}

} // extern "C"

void TesseractRecognizer::load()
{
    const Library* l = library();
    if (!l) {
        m_loadFailed = true;
        return;
    }
    limitToOneThread(*l);
    const double started = engineThreadCpuMs();
    auto engine = std::make_unique<Engine>(*l);
    const QByteArray path = m_dataPath.toLocal8Bit();
    if (l->init(engine->api, path.isEmpty() ? nullptr : path.constData(), m_languages.toUtf8().constData(),
                tesseract::OEM_LSTM_ONLY)
        != 0) {
        m_loadFailed = true;
        return;
    }
    l->setPageSegMode(engine->api, tesseract::PSM_SINGLE_LINE);
    // Lines arrive dark on light already; the engine's own inverted retry would only cost.
    l->setVariable(engine->api, "tessedit_do_invert", "0");
    m_api = std::move(engine);
    qCDebug(screenTextLog, "engine started: %.0f ms CPU", engineThreadCpuMs() - started);
}

void TesseractRecognizer::ensureLoaded()
{
    // Loaded only when a line needs reading: a capture that changed nothing never loads it.
    if (!m_api && !m_loadFailed) load();
    if (!m_api) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
}

QString TesseractRecognizer::readLine(const QImage& line)
{
    ensureLoaded();
    const Library& l = m_api->library;
    limitToOneThread(l);
    l.setImage(m_api->api, line.constBits(), line.width(), line.height(), 1, int(line.bytesPerLine()));
    l.setSourceResolution(m_api->api, 96);
    char* text = l.text(m_api->api);
    l.clear(m_api->api);
    if (!text) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
    const QString read = QString::fromUtf8(text);
    l.deleteText(text);
    return read;
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image, const LinePlan& plan)
{
    QMutexLocker lock(&m_mutex);
    if (m_loadFailed) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
    auto lines = m_reader.recognize(image, plan);
    if (screenTextLog().isDebugEnabled()) {
        const auto stats = m_reader.lastStats();
        using Ms = std::chrono::duration<double, std::milli>;
        qCDebug(screenTextLog, "read: %lld lines, %lld known, %lld read (%lld characters), %.0f ms CPU, engine start %.0f ms, page %s",
                qlonglong(stats.lines), qlonglong(stats.reused), qlonglong(stats.read), qlonglong(stats.newCharacters),
                Ms(stats.cpu).count(), Ms(stats.prepareCpu).count(), qPrintable(plan.page));
    }
    return lines;
}

} // namespace corvel
