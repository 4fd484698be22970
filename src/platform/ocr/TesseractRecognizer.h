#pragma once

#include "platform/ocr/LineReader.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace corvel {

// Korean and English recognition with Tesseract, one line image at a time through a
// LineReader. The engine is loaded when a line first needs reading and kept until released;
// calls take turns on it. What was read stays known across a release. The library itself (and
// the thirty-odd libraries it needs) is opened at the first load, so a process that never reads
// the screen never maps it.
class TesseractRecognizer final : public TextRecognizer {
public:
    // The Hangul script model reads Korean faster and better than "kor"; English words set
    // among Korean ones it often misreads, so English backs it up where it is unsure.
    inline static const QString defaultLanguages = QStringLiteral("Hangul+eng");

    // Empty data path: the installed models.
    explicit TesseractRecognizer(QString languages = defaultLanguages, QString dataPath = {});
    ~TesseractRecognizer() override;

    using TextRecognizer::recognize;
    QList<RecognizedLine> recognize(const QImage& image, const LinePlan& plan) override;
    // Ends the engine and hands the memory malloc kept back to the system.
    void release() override;
    bool engineLoaded() const;

    // The column spans of a line image (dark on light, as LineReader cuts it) whose ink shows
    // Hangul syllables, left to right; none when its ink is too faint or too small to judge.
    static std::optional<QList<std::pair<int, int>>> hangulColumns(const QImage& line);
    // Whether a line may hold Hangul: a line that may not is read by English first.
    static bool mayHoldHangul(const QImage& line);

    LineReader::Stats lastStats() const { return m_reader.lastStats(); }
    void forget() { m_reader.forget(); }

private:
    void load();
    void ensureLoaded();
    QString readLine(const QImage& line);

    QString m_languages;
    QString m_dataPath;
    mutable QMutex m_mutex;
    struct Engine;
    std::unique_ptr<Engine> m_api;
    bool m_loadFailed = false;
    // Where one call's reading went, for the debug log.
    struct ReadSplit {
        qsizetype englishFirst = 0;
        qsizetype spansAgain = 0;
        double spansAgainMs = 0;
        qsizetype nothingKept = 0;
    };
    ReadSplit m_split;
    LineReader m_reader;
};

} // namespace corvel
