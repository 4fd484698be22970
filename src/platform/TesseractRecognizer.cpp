#include "platform/TesseractRecognizer.h"

#include "core/Error.h"

#include <QMutexLocker>

#include <tesseract/baseapi.h>

#include <dlfcn.h>
#include <malloc.h>

#include <memory>

namespace corvel {

TesseractRecognizer::TesseractRecognizer(QString languages, QString dataPath)
    : m_languages(std::move(languages))
    , m_dataPath(std::move(dataPath))
    , m_reader([this](const QImage& line) { return readLine(line); }, [this] { ensureLoaded(); })
{
}

TesseractRecognizer::~TesseractRecognizer()
{
    if (m_api) m_api->End();
}

void TesseractRecognizer::release()
{
    QMutexLocker lock(&m_mutex);
    if (!m_api) return;
    m_api->End();
    m_api.reset();
    // The engine's tens of megabytes went back to malloc, which keeps them unless asked.
    malloc_trim(0);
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
// runtime reads OMP_THREAD_LIMIT only when it loads, before any code of ours runs, so the
// limit is set through its API instead: with no active parallel levels every parallel region
// runs on the calling thread alone.
void limitToOneThread()
{
    using SetInt = void (*)(int);
    if (auto set = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
    if (auto set = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

} // namespace

void TesseractRecognizer::load()
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray path = m_dataPath.toLocal8Bit();
    if (api->Init(path.isEmpty() ? nullptr : path.constData(), m_languages.toUtf8().constData(),
                  tesseract::OEM_LSTM_ONLY)
        != 0) {
        m_loadFailed = true;
        return;
    }
    api->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    // Lines arrive dark on light already; the engine's own inverted retry would only cost.
    api->SetVariable("tessedit_do_invert", "0");
    m_api = std::move(api);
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
    m_api->SetImage(line.constBits(), line.width(), line.height(), 1, int(line.bytesPerLine()));
    m_api->SetSourceResolution(96);
    std::unique_ptr<char[]> text(m_api->GetUTF8Text());
    m_api->Clear();
    if (!text) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
    return QString::fromUtf8(text.get());
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image, const LinePlan& plan)
{
    QMutexLocker lock(&m_mutex);
    limitToOneThread();
    if (m_loadFailed) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
    return m_reader.recognize(image, plan);
}

} // namespace corvel
