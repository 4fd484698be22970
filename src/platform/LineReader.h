#pragma once

#include "platform/TextRecognizer.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRect>

#include <functional>

namespace corvel {

// Reads a screen one text line at a time. The lines are found from the pixels (a recursive cut
// along empty rows and wide empty columns of the glyph edges), each line is turned dark on light,
// and only lines whose pixels were not read before go to the engine: a screen that barely
// changed between captures costs almost nothing.
class LineReader final : public TextRecognizer {
public:
    // Reads one line image (dark text on light, a margin around it); throws corvel::Error.
    using ReadLine = std::function<QString(const QImage& line)>;

    struct Stats {
        qsizetype lines = 0; // found on the page
        qsizetype reused = 0; // taken from earlier reads
        qsizetype read = 0; // sent to the engine
        qsizetype newCharacters = 0;
        std::chrono::nanoseconds cpu{0}; // spent reading, on the calling thread
    };

    explicit LineReader(ReadLine read);

    using TextRecognizer::recognize;
    QList<RecognizedLine> recognize(const QImage& image, const LinePlan& plan) override;

    Stats lastStats() const;
    void forget();

    // The text lines of an 8-bit grey image, in pixels, top to bottom and left to right
    // within a band.
    static QList<QRect> findLines(const QImage& gray);
    // The line with a margin, as dark text on a light ground whatever the screen's theme.
    static QImage lineImage(const QImage& gray, const QRect& line);

private:
    struct Known {
        QString text;
        quint64 capture = 0;
    };

    ReadLine m_read;
    mutable QMutex m_mutex;
    QHash<size_t, Known> m_known;
    quint64 m_capture = 0;
    Stats m_stats;
};

} // namespace corvel
