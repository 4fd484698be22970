#include "platform/ocr/ScreenOCR.h"

#include "core/ControlCharacters.h"
#include "core/Graphemes.h"
#include "core/ScreenTextSummary.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvel {

namespace {

size_t hashOfPixels(const QImage& image)
{
    size_t hash = qHashMulti(0, image.width(), image.height(), int(image.format()));
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) hash = qHashBits(image.constScanLine(y), size_t(rowBytes), hash);
    return hash;
}

} // namespace

ScreenOCR::ScreenOCR(ScreenCapture& capture, TextRecognizer& recognizer, int maxLines, int maxCharacters,
                     ScreenTextThread* thread)
    : m_capture(capture)
    , m_recognizer(recognizer)
    , m_thread(thread)
    , m_maxLines(maxLines)
    , m_maxCharacters(maxCharacters)
{
}

ScreenOCR::ScreenOCR()
    : ScreenOCR(ScreenCapture::system(), TextRecognizer::system(), 60, 3000, &ScreenTextThread::system())
{
}

const QSet<QString>& ScreenOCR::alwaysExcludedBundleIds()
{
    static const QSet<QString> ids{
        QStringLiteral("org.gnome.Settings"), // system settings
        QStringLiteral("systemsettings"),
        QStringLiteral("org.gnome.seahorse.Application"), // keyrings
        QStringLiteral("org.kde.kwalletmanager5"),
        QStringLiteral("1password"), // password managers
        QStringLiteral("com.onepassword.OnePassword"),
        QStringLiteral("bitwarden"),
        QStringLiteral("com.bitwarden.desktop"),
        QStringLiteral("enpass"),
        QStringLiteral("org.keepassxc.KeePassXC"),
    };
    return ids;
}

QCoro::Task<std::optional<QString>> ScreenOCR::recognizeText(std::optional<FrontmostApp> app,
                                                             std::optional<QRectF> windowFrame,
                                                             QSet<QString> excluding) const
{
    if (!app) co_return std::nullopt;
    // Named futures: GCC 12 destroys a lambda temporary inside co_await twice.
    if (m_thread) {
        auto read = m_thread->run([this, app = *app, windowFrame, excluding](const std::function<bool()>& stopping) {
            return captureAndRecognize(app, windowFrame, excluding, stopping);
        });
        co_return co_await read;
    }
    auto recognized = QtConcurrent::run([this, app = *app, windowFrame, excluding] {
        return captureAndRecognize(app, windowFrame, excluding, {});
    });
    co_return co_await recognized;
}

std::optional<QString> ScreenOCR::captureAndRecognize(const FrontmostApp& app, std::optional<QRectF> windowFrame,
                                                      const QSet<QString>& excluding,
                                                      const std::function<bool()>& stopping) const
{
    const auto content = m_capture.shareableContent();
    if (!content) return std::nullopt;

    std::optional<QImage> image;
    LinePlan plan = linePlan(m_maxLines, m_maxCharacters);
    const auto target = targetWindow(app.pid, content->windows, windowFrame);
    if (target) {
        plan.page = QStringLiteral("window %1").arg(target->windowID);
        // Excluded windows stacked above the target are blacked out of its capture.
        QList<quint32> covering;
        const auto at = std::find(content->windows.begin(), content->windows.end(), *target);
        const QList<WindowGeometry> above(at + 1, content->windows.end());
        for (const auto& w : windows(above, excluding)) covering << w.windowID;
        const QSize size(int(target->frame.width()), int(target->frame.height()));
        image = m_capture.captureWindow(target->windowID, covering, size);
    } else {
        const auto displayId = displayOfLargestWindow(app.pid, content->windows, content->displays);
        if (!displayId) return std::nullopt;
        const auto display = std::find_if(content->displays.begin(), content->displays.end(),
                                          [&](const DisplayGeometry& d) { return d.displayID == *displayId; });
        if (display == content->displays.end()) return std::nullopt;
        QList<quint32> hidden;
        for (const auto& w : windows(content->windows, excluding)) hidden << w.windowID;
        const QSize size(int(display->frame.width()), int(display->frame.height()));
        plan.page = QStringLiteral("display %1").arg(*displayId);
        image = m_capture.captureDisplay(*displayId, hidden, size);
    }
    if (!image || image->isNull()) return std::nullopt;

    // Reading would give the same text again: it is a function of the pixels alone.
    const size_t pixels = hashOfPixels(*image);
    {
        QMutexLocker lock(&m_lastMutex);
        if (m_last && m_last->page == plan.page && m_last->pixels == pixels) return m_last->text;
    }
    // Whether the read takes every line the plan asks for, or stops where the plan has enough:
    // a read the budget cut short goes on with the next capture, same pixels or not.
    struct Progress {
        qsizetype asked = -1;
        bool enough = false;
    };
    const auto progress = std::make_shared<Progress>();
    plan.order = [order = plan.order, progress](const QList<QRectF>& boxes) {
        QList<qsizetype> indices = order(boxes);
        progress->asked = indices.size();
        return indices;
    };
    plan.enough = [enough = plan.enough, progress](const QList<RecognizedLine>& read) {
        return progress->enough = enough(read);
    };

    if (stopping) {
        // The program is ending: the read stops after the line at hand.
        plan.enough = [stopping, enough = plan.enough](const QList<RecognizedLine>& read) {
            return stopping() || enough(read);
        };
    }
    try {
        const QList<RecognizedLine> lines = m_recognizer.recognize(*image, plan);
        std::optional<QString> text = assembleLines(lines, m_maxLines, m_maxCharacters);
        const bool whole = progress->enough || (progress->asked >= 0 && lines.size() >= progress->asked);
        QMutexLocker lock(&m_lastMutex);
        if (whole) m_last = LastRead{plan.page, pixels, text};
        else m_last.reset();
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> ScreenOCR::recognizeText(const QImage& image, int maxLines, int maxCharacters) const
{
    return assembleLines(m_recognizer.recognize(image, linePlan(maxLines, maxCharacters)), maxLines, maxCharacters);
}

LinePlan ScreenOCR::linePlan(int maxLines, int maxCharacters)
{
    LinePlan plan;
    // The order in which assembleLines takes lines, so the lines read are the ones it keeps.
    plan.order = [](const QList<QRectF>& boxes) {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < boxes.size(); ++i)
            if (!(boxes[i].right() < 0.25)) order << i;
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return boxes[a].top() < boxes[b].top(); });
        return order;
    };
    // Counted as the lines come, one call's growing list at a time; a shorter list is a new call.
    struct Count {
        qsizetype seen = 0;
        qsizetype kept = 0;
        qsizetype characters = 0;
        ScreenTextSummary summary;
    };
    plan.enough = [maxLines, maxCharacters, count = std::make_shared<Count>()](const QList<RecognizedLine>& read) {
        if (read.size() <= count->seen) *count = Count{};
        for (; count->seen < read.size(); ++count->seen) {
            const QString text = read[count->seen].text.trimmed();
            const qsizetype characters = graphemeCount(text);
            if (characters < 2) continue;
            count->characters += characters + (count->kept > 0 ? 1 : 0);
            ++count->kept;
            // The summary sees the line as the sample stores it.
            count->summary.add(withoutControlCharacters(text));
        }
        // Lines past a full summary would change no block made of this sample.
        return count->kept >= maxLines || count->characters >= maxCharacters || count->summary.isFull();
    };
    // What a capture leaves unread, the next ones fill in.
    plan.budget = ReadBudget{};
    return plan;
}

std::optional<QString> ScreenOCR::assembleLines(QList<RecognizedLine> lines, int maxLines, int maxCharacters)
{
    lines.removeIf([](const RecognizedLine& l) { return l.box.right() < 0.25; });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RecognizedLine& a, const RecognizedLine& b) { return a.box.top() < b.box.top(); });
    QStringList kept;
    for (const auto& line : std::as_const(lines)) {
        if (kept.size() >= maxLines) break;
        const QString text = line.text.trimmed();
        if (graphemeCount(text) > 1) kept << text;
    }
    if (kept.isEmpty()) return std::nullopt;
    return truncateGraphemes(kept.join(QLatin1Char('\n')), maxCharacters);
}

std::optional<WindowGeometry> ScreenOCR::targetWindow(qint32 pid, const QList<WindowGeometry>& windows,
                                                      std::optional<QRectF> preferredFrame)
{
    QList<WindowGeometry> candidates;
    for (const auto& w : windows)
        if (w.ownerPID == pid) candidates << w;
    if (candidates.isEmpty()) return std::nullopt;

    if (preferredFrame) {
        const auto close = [](double a, double b) { return std::abs(a - b) <= 3.0; };
        for (const auto& w : std::as_const(candidates)) {
            if (close(w.frame.x(), preferredFrame->x()) && close(w.frame.y(), preferredFrame->y())
                && close(w.frame.width(), preferredFrame->width())
                && close(w.frame.height(), preferredFrame->height()))
                return w;
        }
    }
    const WindowGeometry* largest = &candidates.front();
    for (const auto& w : std::as_const(candidates))
        if (w.frame.width() * w.frame.height() > largest->frame.width() * largest->frame.height()) largest = &w;
    return *largest;
}

std::optional<quint32> ScreenOCR::displayOfLargestWindow(qint32 pid, const QList<WindowGeometry>& windows,
                                                         const QList<DisplayGeometry>& displays)
{
    const auto largest = targetWindow(pid, windows, std::nullopt);
    if (!largest) return std::nullopt;
    const QPointF centre = largest->frame.center();
    for (const auto& d : displays) {
        const QRectF& f = d.frame;
        if (centre.x() >= f.left() && centre.x() < f.left() + f.width() && centre.y() >= f.top()
            && centre.y() < f.top() + f.height())
            return d.displayID;
    }
    return std::nullopt;
}

QList<WindowGeometry> ScreenOCR::windows(const QList<WindowGeometry>& windows, const QSet<QString>& ownedByAnyOf)
{
    QList<WindowGeometry> owned;
    for (const auto& w : windows)
        if (w.ownerBundleID && ownedByAnyOf.contains(*w.ownerBundleID)) owned << w;
    return owned;
}

} // namespace corvel
