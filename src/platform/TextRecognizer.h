#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace corvel {

// One recognised line; box in image fractions, origin at the top left.
struct RecognizedLine {
    QString text;
    QRectF box;

    bool operator==(const RecognizedLine&) const = default;
};

// Recognises Korean and English text in an image. Synchronous and slow: run it off the main
// thread. Throws corvel::Error when recognition cannot run.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual QList<RecognizedLine> recognize(const QImage& image) = 0;

    static TextRecognizer& system();
};

} // namespace corvel
