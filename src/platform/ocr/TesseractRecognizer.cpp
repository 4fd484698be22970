#include "platform/ocr/TesseractRecognizer.h"

#include "core/Error.h"
#include "core/Graphemes.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <tesseract/capi.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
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
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) wordText = nullptr;
    decltype(&TessResultIteratorConfidence) confidence = nullptr;
    decltype(&TessResultIteratorGetPageIteratorConst) pageIterator = nullptr;
    decltype(&TessPageIteratorBoundingBox) box = nullptr;
    decltype(&TessPageIteratorIsAtBeginningOf) startsA = nullptr;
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
        // First the same version built with full optimisation by scripts/build-tesseract (a
        // fifth cheaper per line read): the package's, in the program's own prefix, then a
        // developer machine's; else Debian's.
        QByteArrayList names;
        if (QCoreApplication::instance())
            names << QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/corvelfocus/libtesseract.so.5"));
        names << "/usr/local/lib/corvelfocus/libtesseract.so.5" << "libtesseract.so.5" << "libtesseract.so";
        void* handle = nullptr;
        for (const QByteArray& name : names)
            if ((handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL))) break;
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
            && resolve(handle, l.deleteText, "TessDeleteText")
            && resolve(handle, l.clear, "TessBaseAPIClear") && resolve(handle, l.recognize, "TessBaseAPIRecognize")
            && resolve(handle, l.iterator, "TessBaseAPIGetIterator")
            && resolve(handle, l.deleteIterator, "TessResultIteratorDelete")
            && resolve(handle, l.next, "TessResultIteratorNext")
            && resolve(handle, l.wordText, "TessResultIteratorGetUTF8Text")
            && resolve(handle, l.confidence, "TessResultIteratorConfidence")
            && resolve(handle, l.pageIterator, "TessResultIteratorGetPageIteratorConst")
            && resolve(handle, l.box, "TessPageIteratorBoundingBox")
            && resolve(handle, l.startsA, "TessPageIteratorIsAtBeginningOf");
        if (!all) return std::nullopt;
        return l;
    }();
    return opened ? &*opened : nullptr;
}

} // namespace

// The first language reads every line; the others only the words it is unsure of.
struct TesseractRecognizer::Engine {
    const Library& library;
    TessBaseAPI* api;
    TessBaseAPI* backup = nullptr;

    explicit Engine(const Library& l) : library(l), api(l.create()) {}
    ~Engine()
    {
        for (TessBaseAPI* a : {api, backup}) {
            if (!a) continue;
            library.end(a);
            library.destroy(a);
        }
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

namespace {

// A word as an engine read it, where it sits in the image it read, and how sure it was (0–100).
struct Word {
    QString text;
    float confidence = 0;
    QRect box;
    bool startsLine = false;
};

// The engine's own bar for trying its other languages: a word certainty of -2.5.
constexpr float unsureBelow = 87.5f;

std::optional<QList<Word>> readWords(const Library& l, TessBaseAPI* api, const QImage& image)
{
    l.setImage(api, image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    l.setSourceResolution(api, 96);
    if (l.recognize(api, nullptr) != 0) {
        l.clear(api);
        return std::nullopt;
    }
    QList<Word> words;
    if (TessResultIterator* it = l.iterator(api)) {
        do {
            char* text = l.wordText(it, tesseract::RIL_WORD);
            if (!text) continue;
            Word word;
            word.text = QString::fromUtf8(text);
            word.confidence = l.confidence(it, tesseract::RIL_WORD);
            l.deleteText(text);
            const TessPageIterator* page = l.pageIterator(it);
            int left = 0, top = 0, right = 0, bottom = 0;
            if (l.box(page, tesseract::RIL_WORD, &left, &top, &right, &bottom)) word.box = QRect(left, top, right - left, bottom - top);
            word.startsLine = l.startsA(page, tesseract::RIL_TEXTLINE);
            words << word;
        } while (l.next(it, tesseract::RIL_WORD));
        l.deleteIterator(it);
    }
    l.clear(api);
    return words;
}

bool containsHangul(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// The columns of `span` alone, on the line's ground with a margin, so no part of a neighbour
// is read with them.
QImage spanImage(const QImage& line, const QRect& span, int* offset)
{
    const int margin = std::max(3, line.height() / 3);
    const int left = std::max(0, span.left() - 1);
    const int right = std::min(line.width() - 1, span.right() + 1);
    QImage image(right - left + 1 + 2 * margin, line.height(), QImage::Format_Grayscale8);
    image.fill(QColor::fromRgb(line.pixel(0, 0)));
    for (int y = 0; y < line.height(); ++y)
        std::memcpy(image.scanLine(y) + margin, line.constScanLine(y) + left, size_t(right - left + 1));
    *offset = left - margin;
    return image;
}

// Of two readings of the same words, left to right in the same coordinates, the surer one of
// each stretch where both put a break between words at the same place. The others cannot read
// Hangul: over words read as Hangul only a sure reading of theirs is taken, not one merely less
// unsure (a garbled Korean word).
QList<Word> surerWords(const QList<Word>& first, const QList<Word>& other)
{
    constexpr int none = std::numeric_limits<int>::min();
    constexpr int open = std::numeric_limits<int>::max();
    const auto rightOf = [](const QList<Word>& w, qsizetype i) { return i < w.size() ? w[i].box.right() : none; };
    const auto nextLeftOf = [](const QList<Word>& w, qsizetype i) { return i + 1 < w.size() ? w[i + 1].box.left() : open; };
    const auto least = [](const QList<Word>& w, qsizetype from, qsizetype to) {
        float l = 100;
        for (qsizetype k = from; k < to; ++k) l = std::min(l, w[k].confidence);
        return l;
    };
    QList<Word> kept;
    qsizetype f = 0;
    qsizetype o = 0;
    while (f < first.size() || o < other.size()) {
        const qsizetype fromF = f;
        const qsizetype fromO = o;
        while (std::max(rightOf(first, f), rightOf(other, o)) >= std::min(nextLeftOf(first, f), nextLeftOf(other, o))) {
            if ((f < first.size() && rightOf(first, f) < rightOf(other, o)) || o == other.size())
                ++f;
            else
                ++o;
        }
        const qsizetype toF = std::min(f + 1, first.size());
        const qsizetype toO = std::min(o + 1, other.size());
        bool hangul = false;
        for (qsizetype k = fromF; k < toF && !hangul; ++k) hangul = containsHangul(first[k].text);
        const float firstLeast = least(first, fromF, toF);
        const float otherLeast = least(other, fromO, toO);
        const bool takeOther = toF > fromF && toO > fromO && otherLeast > firstLeast && (!hangul || otherLeast >= unsureBelow);
        const bool startsLine = toF > fromF && first[fromF].startsLine;
        for (qsizetype k = takeOther ? fromO : fromF; k < (takeOther ? toO : toF); ++k) {
            kept << (takeOther ? other[k] : first[k]);
            if (k == (takeOther ? fromO : fromF)) kept.back().startsLine = startsLine;
        }
        f = toF;
        o = toO;
    }
    return kept;
}

} // namespace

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
    const QStringList languages = m_languages.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    const auto init = [&](TessBaseAPI* api, const QString& language) {
        // The library's own reports (a missing model, its caches' counts at exit) go nowhere:
        // the program's terminal is the user's, and failures reach the program as errors.
        l->setVariable(api, "debug_file", "/dev/null");
        if (l->init(api, path.isEmpty() ? nullptr : path.constData(), language.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
            return false;
        l->setPageSegMode(api, tesseract::PSM_SINGLE_LINE);
        // Lines arrive dark on light already; the engine's own inverted retry would only cost.
        l->setVariable(api, "tessedit_do_invert", "0");
        return true;
    };
    if (languages.isEmpty() || !init(engine->api, languages.front())) {
        m_loadFailed = true;
        return;
    }
    if (languages.size() > 1) {
        engine->backup = l->create();
        if (!init(engine->backup, languages.mid(1).join(QLatin1Char('+')))) {
            m_loadFailed = true;
            return;
        }
    }
    m_api = std::move(engine);
    qCDebug(screenTextLog, "engine started: %.0f ms CPU", engineThreadCpuMs() - started);
}

void TesseractRecognizer::ensureLoaded()
{
    // Loaded only when a line needs reading: a capture that changed nothing never loads it.
    if (!m_api && !m_loadFailed) load();
    if (!m_api) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
}

// Where a line shows Hangul, from its ink alone: a Hangul syllable sets one jamo above another
// within one square (한, 글, 를), which Latin letters do only with a dot or an accent too small
// or too narrow to count. A line with no such pair is Latin, digits or signs.
std::optional<QList<std::pair<int, int>>> TesseractRecognizer::hangulColumns(const QImage& line)
{
    const int w = line.width();
    const int h = line.height();
    if (w < 2 || h < 2) return std::nullopt;
    uchar darkest = 255;
    uchar lightest = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* row = line.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            darkest = std::min(darkest, row[x]);
            lightest = std::max(lightest, row[x]);
        }
    }
    if (lightest - darkest < 48) return std::nullopt;
    const int threshold = (int(darkest) + int(lightest)) / 2;

    // Eight-connected pieces of ink, by union-find over the pixels.
    std::vector<int> parent(size_t(w) * size_t(h), -1);
    const auto root = [&](int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    const auto join = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
    };
    for (int y = 0; y < h; ++y) {
        const uchar* row = line.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (row[x] >= threshold) continue;
            const int i = y * w + x;
            parent[size_t(i)] = i;
            if (x > 0 && parent[size_t(i - 1)] >= 0) join(i, i - 1);
            if (y > 0) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    if (nx >= 0 && nx < w && parent[size_t(i - w + dx)] >= 0) join(i, i - w + dx);
                }
            }
        }
    }
    struct Piece {
        int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max(), right = -1, bottom = -1, area = 0;
    };
    std::vector<int> pieceOf(parent.size(), -1);
    std::vector<Piece> pieces;
    for (int i = 0; i < w * h; ++i) {
        if (parent[size_t(i)] < 0) continue;
        const int r = root(i);
        if (pieceOf[size_t(r)] < 0) {
            pieceOf[size_t(r)] = int(pieces.size());
            pieces.emplace_back();
        }
        Piece& p = pieces[size_t(pieceOf[size_t(r)])];
        const int x = i % w;
        const int y = i / w;
        p.left = std::min(p.left, x);
        p.right = std::max(p.right, x);
        p.top = std::min(p.top, y);
        p.bottom = std::max(p.bottom, y);
        ++p.area;
    }
    // Ink at the image's top or bottom edge is a neighbouring line's, reaching into the margin.
    std::erase_if(pieces, [h](const Piece& p) { return p.top == 0 || p.bottom == h - 1; });
    int inkTop = h;
    int inkBottom = -1;
    for (const Piece& p : pieces) {
        inkTop = std::min(inkTop, p.top);
        inkBottom = std::max(inkBottom, p.bottom);
    }
    const int ink = inkBottom - inkTop + 1;
    if (ink < 6) return std::nullopt;
    // A jamo: not a dot, an accent or a comma.
    const auto jamo = [&](const Piece& p) { return p.area * 25 >= ink * ink && (p.right - p.left + 1) * 10 >= ink * 3; };
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.left < b.left; });
    QList<std::pair<int, int>> columns;
    for (size_t a = 0; a < pieces.size(); ++a) {
        if (!jamo(pieces[a])) continue;
        for (size_t b = a + 1; b < pieces.size() && pieces[b].left <= pieces[a].right; ++b) {
            if (!jamo(pieces[b])) continue;
            const Piece& upper = pieces[a].bottom < pieces[b].bottom ? pieces[a] : pieces[b];
            const Piece& lower = &upper == &pieces[a] ? pieces[b] : pieces[a];
            // Apart, or joined to the vowel beside it and reaching well below: a descender
            // reaches a quarter of the line below its neighbour at most.
            if (upper.bottom >= lower.top && (lower.bottom - upper.bottom) * 3 < ink) continue;
            const int overlap = std::min(upper.right, lower.right) - std::max(upper.left, lower.left) + 1;
            const int narrower = std::min(upper.right - upper.left, lower.right - lower.left) + 1;
            const int width = std::max(upper.right, lower.right) - std::min(upper.left, lower.left) + 1;
            const int height = lower.bottom - upper.top + 1;
            if (overlap * 3 >= narrower && height * 10 >= ink * 6 && width * 10 >= height * 4) {
                const int left = std::min(upper.left, lower.left);
                const int right = std::max(upper.right, lower.right);
                if (!columns.isEmpty() && left <= columns.back().second)
                    columns.back().second = std::max(columns.back().second, right);
                else
                    columns.append({left, right});
            }
        }
    }
    return columns;
}

bool TesseractRecognizer::mayHoldHangul(const QImage& line)
{
    const auto columns = hangulColumns(line);
    return !columns || !columns->isEmpty();
}

QString TesseractRecognizer::readLine(const QImage& line)
{
    ensureLoaded();
    const Library& l = m_api->library;
    limitToOneThread(l);
    const auto hangul = hangulColumns(line);
    // English cannot read a word whose shapes show Hangul, however unsure the Hangul model is.
    const auto showsHangul = [&](const QRect& box) {
        return hangul && std::any_of(hangul->begin(), hangul->end(), [&](const std::pair<int, int>& c) {
                   return c.first <= box.right() && c.second >= box.left();
               });
    };
    // A run of words the first model is unsure of goes to the other alone, not the whole line
    // again: a Latin word among Korean ones costs its own width. Empty when English came first
    // and the Hangul model found Hangul after all.
    const auto read = [&](TessBaseAPI* first, TessBaseAPI* other, bool latinFirst) -> std::optional<QList<Word>> {
        auto words = readWords(l, first, line);
        if (!words) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
        if (!other) return words;
        const auto settled = [&](const Word& w) { return w.confidence >= unsureBelow || (!latinFirst && showsHangul(w.box)); };
        QList<Word> kept;
        for (qsizetype i = 0; i < words->size();) {
            if (settled((*words)[i])) {
                kept << (*words)[i++];
                continue;
            }
            qsizetype end = i + 1;
            while (end < words->size() && !settled((*words)[end]) && !(*words)[end].startsLine) ++end;
            QRect span;
            for (qsizetype k = i; k < end; ++k) span |= (*words)[k].box;
            int offset = 0;
            QList<Word> again;
            if (!span.isEmpty()) {
                const QImage image = spanImage(line, span, &offset);
                const double before = engineThreadCpuMs();
                again = readWords(l, other, image).value_or(QList<Word>{});
                ++m_split.spansAgain;
                m_split.spansAgainMs += engineThreadCpuMs() - before;
                for (Word& w : again) w.box.translate(offset, 0);
            }
            if (latinFirst && std::any_of(again.begin(), again.end(), [](const Word& w) { return containsHangul(w.text); }))
                return std::nullopt;
            kept << surerWords(QList<Word>(words->begin() + i, words->begin() + end), again);
            i = end;
        }
        return kept;
    };
    // English reads a line for about half what the Hangul model costs, so a line with no Hangul
    // goes to it first. Hangul the shapes did not show sends the line to the Hangul model, where
    // English may have misread other Korean words of it with confidence.
    std::optional<QList<Word>> words;
    if (m_api->backup && hangul && hangul->isEmpty()) {
        ++m_split.englishFirst;
        words = read(m_api->backup, m_api->api, true);
    }
    if (!words) words = read(m_api->api, m_api->backup, false);
    QString text;
    for (const Word& w : std::as_const(*words)) {
        if (!text.isEmpty()) text += w.startsLine ? QLatin1Char('\n') : QLatin1Char(' ');
        text += w.text;
    }
    if (graphemeCount(text.trimmed()) < 2) ++m_split.nothingKept;
    return text;
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image, const LinePlan& plan)
{
    QMutexLocker lock(&m_mutex);
    if (m_loadFailed) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
    m_split = {};
    auto lines = m_reader.recognize(image, plan);
    if (screenTextLog().isDebugEnabled()) {
        const auto stats = m_reader.lastStats();
        using Ms = std::chrono::duration<double, std::milli>;
        qCDebug(screenTextLog,
                "read: %lld lines, %lld known, %lld read (%lld characters), %.0f ms CPU, engine start %.0f ms, "
                "English first %lld, nothing kept %lld, spans again %lld (%.0f ms CPU), page %s",
                qlonglong(stats.lines), qlonglong(stats.reused), qlonglong(stats.read), qlonglong(stats.newCharacters),
                Ms(stats.cpu).count(), Ms(stats.prepareCpu).count(), qlonglong(m_split.englishFirst),
                qlonglong(m_split.nothingKept), qlonglong(m_split.spansAgain), m_split.spansAgainMs, qPrintable(plan.page));
    }
    return lines;
}

} // namespace corvel
