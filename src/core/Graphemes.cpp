#include "core/Graphemes.h"

#include <QTextBoundaryFinder>

namespace corvel {

qsizetype graphemeCount(QStringView text)
{
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

QString truncateGraphemes(const QString& text, qsizetype limit)
{
    if (limit <= 0) return {};
    if (text.size() <= limit) return text; // every grapheme is at least one code unit
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype pos = 0;
    while ((pos = finder.toNextBoundary()) != -1) {
        if (++count == limit) return text.left(pos);
    }
    return text;
}

} // namespace corvel
