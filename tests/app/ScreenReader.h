#pragma once

#include "platform/ocr/TesseractRecognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <functional>
#include <optional>

namespace corvel::test {

// The screen read back through the OCR; each picture is saved for a person to look at when
// CORVEL_SCREENSHOT_DIR names a folder.
class ScreenReader {
public:
    // `grab`: the pixels of an area of the screen; by default the test's own display's.
    explicit ScreenReader(std::function<QImage(const QRect&)> grab = {}) : m_grab(std::move(grab))
    {
        if (!m_grab)
            m_grab = [](const QRect& area) {
                QCoreApplication::processEvents();
                return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
            };
    }

    // The lines the OCR reads in `area` (in screen coordinates).
    QList<RecognizedLine> read(const QRect& area, const QString& name, int enlarge = 1)
    {
        const QImage image = m_grab(area);
        if (const QString dir = qEnvironmentVariable("CORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
            image.save(QDir(dir).filePath(name + ".png"));
        // Small text reads better enlarged.
        QList<RecognizedLine> lines = m_recognizer.recognize(
            enlarge == 1 ? image : image.scaled(image.size() * enlarge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // From fractions of the picture to the screen.
        for (RecognizedLine& line : lines)
            line.box = QRectF(area.x() + line.box.x() * area.width(), area.y() + line.box.y() * area.height(),
                              line.box.width() * area.width(), line.box.height() * area.height());
        return lines;
    }

    static QString joined(const QList<RecognizedLine>& lines)
    {
        QStringList texts;
        for (const RecognizedLine& line : lines) texts << line.text;
        return texts.join('\n');
    }

    // The middle of the first line the OCR reads containing `text` (blanks aside); `lastMiss`
    // keeps what it read when it found none. Enlarged three times, the word gaps of a small
    // line can pass for column gaps and split it into words.
    std::optional<QPoint> find(const QRect& area, const QString& text, const QString& name, int enlarge = 3)
    {
        return findLine(area, name, enlarge, [&](const QString& line) { return line.contains(bare(text)); });
    }

    // The same for a line that reads `text` and nothing else, as a button's label does: a hint
    // beside the button that quotes its label is no place to click.
    std::optional<QPoint> findWhole(const QRect& area, const QString& text, const QString& name, int enlarge = 3)
    {
        return findLine(area, name, enlarge, [&](const QString& line) { return line == bare(text); });
    }

    QString lastMiss;

private:
    static QString bare(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

    std::optional<QPoint> findLine(const QRect& area, const QString& name, int enlarge, const std::function<bool(const QString&)>& matches)
    {
        const QList<RecognizedLine> lines = read(area, name, enlarge);
        for (const RecognizedLine& line : lines)
            if (matches(bare(line.text))) return line.box.center().toPoint();
        lastMiss = joined(lines);
        return std::nullopt;
    }

    std::function<QImage(const QRect&)> m_grab;
    TesseractRecognizer m_recognizer;
};

} // namespace corvel::test
