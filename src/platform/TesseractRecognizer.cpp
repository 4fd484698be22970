#include "platform/TesseractRecognizer.h"

#include "core/Error.h"

#include <QMutexLocker>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <algorithm>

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

QList<qsizetype> TextRecognizer::readingOrder(const LinePlan& plan, const QList<QRectF>& boxes)
{
    if (plan.order) return plan.order(boxes);
    QList<qsizetype> all;
    for (qsizetype i = 0; i < boxes.size(); ++i) all << i;
    return all;
}

// Reading is what costs, so the page's layout is looked at first: the lines the plan will
// take, with each line's length guessed from its box (glyphs 0.6 of the line height wide, between
// Hangul's square and Latin's narrow ones), mark how far down the page the
// reading must go. Only that band is read, as a page, so lines keep the quality of a full
// read. Should the band come out short of the plan's caps, the whole page is read after all.
QList<RecognizedLine> TesseractRecognizer::recognize(const QImage& image, const LinePlan& plan)
{
    QMutexLocker lock(&m_mutex);
    limitToOneThread();
    if (!m_api && !m_loadFailed) load();
    if (!m_api) throw Error(QStringLiteral("글자 인식 엔진을 불러오지 못했어요"));
    if (image.isNull() || image.width() < 3 || image.height() < 3) return {};

    struct Clear {
        tesseract::TessBaseAPI* api;
        ~Clear() { api->Clear(); }
    } clearAfterwards{m_api.get()};

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    m_api->SetSourceResolution(96);
    const double w = gray.width();
    const double h = gray.height();

    int bandBottom = gray.height();
    if (plan.enough) {
        QList<QRect> pixels;
        QList<QRectF> boxes;
        std::unique_ptr<tesseract::PageIterator> layout(m_api->AnalyseLayout());
        if (layout) {
            do {
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!layout->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
                pixels << QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
                boxes << QRectF(left / w, top / h, (right - left) / w, (bottom - top) / h);
            } while (layout->Next(tesseract::RIL_TEXTLINE));
        }
        QList<RecognizedLine> guessed;
        int reach = 0;
        for (qsizetype index : readingOrder(plan, boxes)) {
            if (index < 0 || index >= pixels.size()) continue;
            const QRect& box = pixels[index];
            const qsizetype length = std::max(2, (box.width() * 5) / std::max(1, box.height() * 3));
            guessed << RecognizedLine{QString(length, QLatin1Char('x')), boxes[index]};
            reach = std::max(reach, box.bottom() + 1);
            if (plan.enough(guessed)) {
                bandBottom = std::min(gray.height(), reach + box.height());
                break;
            }
        }
    }

    auto readBand = [&](int bottom) {
        // The band as an image of its own (the first rows of the same buffer): the engine's
        // line reader takes its pixels from the whole image and misreads within a rectangle.
        m_api->SetImage(gray.constBits(), gray.width(), bottom, 1, int(gray.bytesPerLine()));
        m_api->SetSourceResolution(96);
        if (m_api->Recognize(nullptr) != 0) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
        QList<RecognizedLine> lines;
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (!it) return lines;
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
            lines << RecognizedLine{QString::fromUtf8(text.get()),
                                    QRectF(left / w, top / h, (right - left) / w, (bottom - top) / h)};
        } while (it->Next(tesseract::RIL_TEXTLINE));
        return lines;
    };

    QList<RecognizedLine> lines = readBand(bandBottom);
    if (bandBottom < gray.height() && plan.enough) {
        QList<QRectF> boxes;
        for (const auto& line : std::as_const(lines)) boxes << line.box;
        QList<RecognizedLine> taken;
        for (qsizetype index : readingOrder(plan, boxes)) taken << lines[index];
        if (!plan.enough(taken)) lines = readBand(gray.height());
    }
    return lines;
}

} // namespace corvel
