#include "platform/LineReader.h"

#include "core/Graphemes.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace corvel {

namespace {

// Glyph edges: a step of this much grey to the right or below. Panels a shade apart stay
// background; anti-aliased strokes of small text still count.
constexpr int edgeStep = 36;
// Columns at least this wide and empty split a band: word gaps of screen fonts are narrower,
// gaps between columns, table cells and panels wider.
constexpr int minColumnGap = 14;
// A line is at most this tall (headings included); taller leftovers are pictures.
constexpr int maxLineHeight = 80;
constexpr int minLineHeight = 5;
// Keeps the remembered lines of earlier captures bounded (a few hundred bytes each).
constexpr qsizetype maxKnownLines = 4096;

class EdgeMask {
public:
    explicit EdgeMask(const QImage& gray) : m_width(gray.width()), m_height(gray.height()), m_bits(size_t(m_width) * m_height)
    {
        for (int y = 0; y < m_height; ++y) {
            const uchar* row = gray.constScanLine(y);
            const uchar* below = y + 1 < m_height ? gray.constScanLine(y + 1) : nullptr;
            uchar* out = m_bits.data() + size_t(y) * m_width;
            for (int x = 0; x < m_width; ++x) {
                const int here = row[x];
                if (x + 1 < m_width && std::abs(row[x + 1] - here) >= edgeStep) out[x] = out[x + 1] = 1;
                if (below && std::abs(below[x] - here) >= edgeStep) out[x] = 1;
            }
        }
    }

    // Ink per row and per column of `r`.
    void profiles(const QRect& r, std::vector<int>& rows, std::vector<int>& columns) const
    {
        rows.assign(size_t(r.height()), 0);
        columns.assign(size_t(r.width()), 0);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* row = m_bits.data() + size_t(y) * m_width;
            int n = 0;
            for (int x = r.left(); x <= r.right(); ++x) {
                if (row[x]) {
                    ++n;
                    ++columns[size_t(x - r.left())];
                }
            }
            rows[size_t(y - r.top())] = n;
        }
    }

    QRect rect() const { return QRect(0, 0, m_width, m_height); }

private:
    int m_width;
    int m_height;
    std::vector<uchar> m_bits;
};

struct Run {
    int first;
    int last;
};

// Stretches of non-empty entries, split where at least `gap` empty entries lie between.
std::vector<Run> runs(const std::vector<int>& profile, int gap)
{
    std::vector<Run> out;
    int start = -1;
    int lastInk = -1;
    for (int i = 0; i < int(profile.size()); ++i) {
        if (!profile[size_t(i)]) continue;
        if (start < 0) {
            start = i;
        } else if (i - lastInk - 1 >= gap) {
            out.push_back({start, lastInk});
            start = i;
        }
        lastInk = i;
    }
    if (start >= 0) out.push_back({start, lastInk});
    return out;
}

void cut(const EdgeMask& mask, QRect r, QList<QRect>& lines, int depth)
{
    std::vector<int> rows;
    std::vector<int> columns;
    mask.profiles(r, rows, columns);
    const auto bands = runs(rows, 1);
    if (bands.empty()) return;
    const auto pieces = runs(columns, minColumnGap);
    // Trimmed to its ink.
    r = QRect(QPoint(r.left() + pieces.front().first, r.top() + bands.front().first),
              QPoint(r.left() + pieces.back().last, r.top() + bands.back().last));
    if (depth > 64) return; // cannot happen with real cuts; a guard against a degenerate loop

    if (bands.size() > 1) {
        for (const auto& b : bands)
            cut(mask, QRect(r.left(), r.top() + b.first - bands.front().first, r.width(), b.last - b.first + 1), lines,
                depth + 1);
        return;
    }
    if (pieces.size() > 1) {
        for (const auto& p : pieces)
            cut(mask, QRect(r.left() + p.first - pieces.front().first, r.top(), p.last - p.first + 1, r.height()),
                lines, depth + 1);
        return;
    }
    if (r.height() < minLineHeight || r.height() > maxLineHeight || r.width() < 3) return;
    lines << r;
}

std::chrono::nanoseconds threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

size_t pixelKey(const QImage& line)
{
    size_t seed = qHashMulti(0, line.width(), line.height());
    for (int y = 0; y < line.height(); ++y) seed = qHashBits(line.constScanLine(y), size_t(line.width()), seed);
    return seed;
}

} // namespace

LineReader::LineReader(ReadLine read) : m_read(std::move(read)) {}

QList<QRect> LineReader::findLines(const QImage& gray)
{
    QList<QRect> lines;
    if (gray.isNull()) return lines;
    const EdgeMask mask(gray.format() == QImage::Format_Grayscale8 ? gray
                                                                   : gray.convertToFormat(QImage::Format_Grayscale8));
    cut(mask, mask.rect(), lines, 0);
    return lines;
}

QImage LineReader::lineImage(const QImage& gray, const QRect& line)
{
    const int margin = std::max(3, line.height() / 3);
    const QRect padded = line.adjusted(-margin, -margin, margin, margin).intersected(gray.rect());
    QImage image = gray.copy(padded);
    // The ground is what surrounds the glyphs: the median of the margin's pixels.
    std::vector<uchar> ring;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const bool edgeRow = y < line.top() - padded.top() || y > line.bottom() - padded.top();
        for (int x = 0; x < image.width(); ++x)
            if (edgeRow || x < line.left() - padded.left() || x > line.right() - padded.left()) ring.push_back(row[x]);
    }
    if (ring.empty()) {
        for (int y = 0; y < image.height(); ++y) ring.push_back(image.constScanLine(y)[0]);
    }
    std::nth_element(ring.begin(), ring.begin() + qsizetype(ring.size() / 2), ring.end());
    if (ring[ring.size() / 2] < 128) image.invertPixels();
    return image;
}

QList<RecognizedLine> LineReader::recognize(const QImage& image, const LinePlan& plan)
{
    QMutexLocker lock(&m_mutex);
    m_stats = {};
    ++m_capture;
    if (image.isNull() || image.width() < 3 || image.height() < 3) return {};

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const QList<QRect> found = findLines(gray);
    m_stats.lines = found.size();
    const double w = gray.width();
    const double h = gray.height();
    QList<QRectF> boxes;
    for (const QRect& r : found) boxes << QRectF(r.x() / w, r.y() / h, r.width() / w, r.height() / h);

    const auto started = threadCpu();
    const auto budgetLeft = [&] {
        if (!plan.budget) return true;
        return m_stats.newCharacters < plan.budget->newCharacters && threadCpu() - started < plan.budget->cpu;
    };

    QList<RecognizedLine> known;
    for (qsizetype index : readingOrder(plan, boxes)) {
        if (index < 0 || index >= found.size()) continue;
        const QImage line = lineImage(gray, found[index]);
        const size_t key = pixelKey(line);
        auto at = m_known.find(key);
        if (at != m_known.end()) {
            at->capture = m_capture;
            ++m_stats.reused;
        } else {
            if (!budgetLeft()) continue; // read by a later capture
            const QString text = m_read(line).trimmed();
            ++m_stats.read;
            m_stats.newCharacters += graphemeCount(text);
            at = m_known.insert(key, Known{text, m_capture});
        }
        known << RecognizedLine{at->text, boxes[index]};
        if (plan.enough && plan.enough(known)) break;
    }
    m_stats.cpu = threadCpu() - started;

    if (m_known.size() > maxKnownLines) m_known.removeIf([&](const auto& it) { return it.value().capture != m_capture; });
    return known;
}

LineReader::Stats LineReader::lastStats() const
{
    QMutexLocker lock(&m_mutex);
    return m_stats;
}

void LineReader::forget()
{
    QMutexLocker lock(&m_mutex);
    m_known.clear();
}

} // namespace corvel
