#pragma once

#include "platform/TextRecognizer.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace corvel::test {

// A screen drawn with real fonts, with the text of every line and where it was drawn.
struct RenderedScreen {
    struct Line {
        QString text;
        QRect rect;
    };
    QImage image;
    QList<Line> lines;

    qsizetype characters() const;
};

enum class ScreenKind {
    DenseWebPage, // light: navigation, an article column and a side column, Pretendard 14 px
    DarkEditor, // dark: line numbers, code with Korean comments, a light-on-dark file tree, Noto CJK 13 px
    Sparse, // a dialog's worth of text
};

// `scroll` moves the content up by that many pixels; `typedLines` lengthens that many lines
// of the main column as if the user had typed them.
RenderedScreen renderScreen(ScreenKind kind, int scroll = 0, int typedLines = 0);

// Light, dark and mixed-polarity lines drawn in a small image, each line a known string.
RenderedScreen renderLines(const QStringList& lines, bool dark, int pixelSize = 16, QSize size = {});

struct ReadingScore {
    qsizetype truthCharacters = 0;
    qsizetype errors = 0; // edit distance, spaces left out on both sides
    qsizetype linesFound = 0; // truth lines with something read over them
    double cer() const { return truthCharacters ? double(errors) / double(truthCharacters) : 0.0; }
};

// Scores recognised lines against the truth: each truth line against the text of the lines
// whose centres lie in its rectangle (boxes are image fractions).
ReadingScore scoreReading(const RenderedScreen& screen, const QList<RecognizedLine>& read);

} // namespace corvel::test
