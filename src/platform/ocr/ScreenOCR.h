#pragma once

#include "platform/FrontmostApp.h"
#include "platform/ScreenCapture.h"
#include "platform/ocr/ScreenTextThread.h"
#include "platform/TextRecognizer.h"

#include <QCoroTask>
#include <QMutex>
#include <QSet>

#include <optional>

namespace corvel {

// Turns what the frontmost application shows into a short text: its window is captured (else
// the display, with the windows of excluded applications blacked out) and recognised. A capture
// of the same window with the same pixels as the last one read whole is not read again.
class ScreenOCR {
public:
    // Without a reading thread the reads run on the shared pool.
    ScreenOCR(ScreenCapture& capture, TextRecognizer& recognizer, int maxLines = 60, int maxCharacters = 3000,
              ScreenTextThread* thread = nullptr);
    // Over this session's display, the shared recognition engine and its idle reading thread.
    ScreenOCR();

    int maxLines() const { return m_maxLines; }
    int maxCharacters() const { return m_maxCharacters; }

    // Applications whose screens are never read: password managers, keyrings, system settings.
    static const QSet<QString>& alwaysExcludedBundleIds();

    // Never throws; every failure is none. Capture and recognition run off the calling thread,
    // on the reading thread when there is one.
    QCoro::Task<std::optional<QString>> recognizeText(std::optional<FrontmostApp> app,
                                                      std::optional<QRectF> windowFrame,
                                                      QSet<QString> excluding) const;
    // Throws when recognition fails.
    std::optional<QString> recognizeText(const QImage& image, int maxLines, int maxCharacters) const;

    // Keeps lines that reach a quarter of the width, top to bottom, trimmed, two characters or
    // longer, at most maxLines of them, joined and cut to maxCharacters; none when none is left.
    static std::optional<QString> assembleLines(QList<RecognizedLine> lines, int maxLines, int maxCharacters);
    // Reads only the lines assembleLines would keep, in its order, until its caps are met or the
    // lines read fill a block's screen text summary.
    static LinePlan linePlan(int maxLines, int maxCharacters);
    static std::optional<WindowGeometry> targetWindow(qint32 pid, const QList<WindowGeometry>& windows,
                                                      std::optional<QRectF> preferredFrame);
    static std::optional<quint32> displayOfLargestWindow(qint32 pid, const QList<WindowGeometry>& windows,
                                                         const QList<DisplayGeometry>& displays);
    static QList<WindowGeometry> windows(const QList<WindowGeometry>& windows, const QSet<QString>& ownedByAnyOf);

private:
    std::optional<QString> captureAndRecognize(const FrontmostApp& app, std::optional<QRectF> windowFrame,
                                               const QSet<QString>& excluding,
                                               const std::function<bool()>& stopping) const;

    // The last capture read whole: its window or display, a hash of its pixels and its text.
    struct LastRead {
        QString page;
        size_t pixels = 0;
        std::optional<QString> text;
    };

    ScreenCapture& m_capture;
    TextRecognizer& m_recognizer;
    ScreenTextThread* m_thread;
    int m_maxLines;
    int m_maxCharacters;
    mutable QMutex m_lastMutex;
    mutable std::optional<LastRead> m_last;
};

} // namespace corvel
