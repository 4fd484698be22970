#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace corvel {

// One recognised line; box in image fractions, origin at the top left.
struct RecognizedLine {
    QString text;
    QRectF box;

    bool operator==(const RecognizedLine&) const = default;
};

// How much new reading one call may do. The check comes after each line, so a call ends at most
// one line past either limit; what is left unread is read by later calls.
struct ReadBudget {
    qsizetype newCharacters = 700;
    std::chrono::nanoseconds cpu = std::chrono::milliseconds(800);
};

// Which of the lines of a page the caller will keep, and when it has enough. Reading is the
// costly part, so a recognizer may leave unread what the caller would drop; without a budget it
// returns at least every line the plan takes before it says enough.
struct LinePlan {
    // The indices of the boxes to read, in reading order; all of them, as found, when empty.
    std::function<QList<qsizetype>(const QList<QRectF>& boxes)> order;
    // Asked after each line read; true ends the reading.
    std::function<bool(const QList<RecognizedLine>& read)> enough;
    // None: every line the plan asks for is read now.
    std::optional<ReadBudget> budget;
    // Which window the image shows: the next capture of the same page is compared with this one.
    QString page;
};

// Recognises Korean and English text in an image. Synchronous and slow: run it off the main
// thread. Throws corvel::Error when recognition cannot run.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual QList<RecognizedLine> recognize(const QImage& image, const LinePlan& plan) = 0;
    QList<RecognizedLine> recognize(const QImage& image) { return recognize(image, LinePlan{}); }
    // Gives back what the engine holds; the next read that needs it loads it again.
    virtual void release() {}

    static TextRecognizer& system();

protected:
    // The plan's reading order for `boxes` (all, in order, without a plan).
    static QList<qsizetype> readingOrder(const LinePlan& plan, const QList<QRectF>& boxes);
};

} // namespace corvel
