#pragma once

#include "platform/TextRecognizer.h"

#include <QMutex>
#include <QString>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace corvel {

// Korean and English recognition with Tesseract. One engine is loaded on first use and kept;
// calls take turns on it.
class TesseractRecognizer final : public TextRecognizer {
public:
    // Empty data path: the installed models.
    explicit TesseractRecognizer(QString languages = QStringLiteral("kor+eng"), QString dataPath = {});
    ~TesseractRecognizer() override;

    using TextRecognizer::recognize;
    QList<RecognizedLine> recognize(const QImage& image, const LinePlan& plan) override;

private:
    void load();

    QString m_languages;
    QString m_dataPath;
    QMutex m_mutex;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_loadFailed = false;
};

} // namespace corvel
