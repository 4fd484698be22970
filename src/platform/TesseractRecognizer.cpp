#include "platform/TesseractRecognizer.h"

#include "core/Error.h"

#include <QMutexLocker>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <memory>

namespace corvel {

TesseractRecognizer::TesseractRecognizer(QString languages, QString dataPath)
    : m_languages(std::move(languages)), m_dataPath(std::move(dataPath))
{
}

TesseractRecognizer::~TesseractRecognizer()
{
    if (m_api) m_api->End();
}

TextRecognizer& TextRecognizer::system()
{
    static TesseractRecognizer recognizer;
    return recognizer;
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
    api->SetPageSegMode(tesseract::PSM_AUTO);
    // Screens hold dark-on-light and light-on-dark text in separate regions; the extra pass
    // that retries every word inverted costs much and rarely helps there.
    api->SetVariable("tessedit_do_invert", "0");
    m_api = std::move(api);
}

QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image)
{
    QMutexLocker lock(&m_mutex);
    limitToOneThread();
    if (!m_api && !m_loadFailed) load();
    if (!m_api) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
    if (image.isNull() || image.width() < 3 || image.height() < 3) return {};

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    m_api->SetSourceResolution(96);
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
    }

    QList<RecognizedLine> lines;
    const double w = gray.width();
    const double h = gray.height();
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
            lines << RecognizedLine{QString::fromUtf8(text.get()),
                                    QRectF(left / w, top / h, (right - left) / w, (bottom - top) / h)};
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    m_api->Clear();
    return lines;
}

} // namespace corvel
