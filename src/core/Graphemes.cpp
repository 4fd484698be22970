#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvel {

namespace {

// Characters that never join a neighbour of the same set into one cluster: printable ASCII,
// line feed and precomposed Hangul syllables. Between two of them there is always a boundary,
// and none of them is a regional indicator, pictograph or joiner whose context reaches further.
// Most text is made of them, so the full (costly) analysis runs only where it is needed.
bool standsAlone(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || u == u'\n' || (u >= 0xAC00 && u <= 0xD7A3);
}

// Length of the leading run of one-character clusters whose end is a sure boundary, at most `max`.
qsizetype simplePrefix(QStringView text, qsizetype max)
{
    qsizetype i = 0;
    const qsizetype end = std::min(max, text.size());
    while (i < end && standsAlone(text[i]) && (i + 1 == text.size() || standsAlone(text[i + 1])))
        ++i;
    return i;
}

} // namespace

qsizetype graphemeCount(QStringView text)
{
    const qsizetype simple = simplePrefix(text, text.size());
    const QStringView rest = text.mid(simple);
    if (rest.isEmpty()) return simple;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest.data(), rest.size());
    qsizetype count = simple;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

QString truncateGraphemes(const QString& text, qsizetype limit)
{
    if (limit <= 0) return {};
    if (text.size() <= limit) return text; // every grapheme is at least one code unit
    const qsizetype simple = simplePrefix(text, limit);
    if (simple >= limit) return text.left(limit);
    const QStringView rest = QStringView(text).mid(simple);
    const qsizetype wanted = limit - simple;
    // Analyse growing prefixes of the rest: a boundary before a prefix's end is the same as in
    // the whole text, so a long text costs no more than the part that is kept.
    for (qsizetype window = 2 * wanted + 16;; window *= 2) {
        const qsizetype length = std::min(window, rest.size());
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest.data(), length);
        qsizetype count = 0;
        qsizetype pos = 0;
        while ((pos = finder.toNextBoundary()) != -1) {
            if (++count == wanted && (pos < length || length == rest.size())) return text.left(simple + pos);
        }
        if (length == rest.size()) return text;
    }
}

} // namespace corvel
