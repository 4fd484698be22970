#include "core/Blanks.h"

namespace corvel {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

QString withoutLineBreaks(const QString& text)
{
    qsizetype firstBreak = 0;
    while (firstBreak < text.size() && !isLineBreak(text[firstBreak])) ++firstBreak;
    if (firstBreak == text.size()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isLineBreak(text[i]) && !isBlank(text[i])) {
            out.append(text[i++]);
            continue;
        }
        // A run of blanks and breaks: one space if it holds a break, else as typed.
        qsizetype end = i;
        bool breaks = false;
        while (end < text.size() && (isLineBreak(text[end]) || isBlank(text[end]))) breaks |= isLineBreak(text[end++]);
        if (!breaks) out.append(QStringView(text).mid(i, end - i));
        else if (!out.isEmpty() && end < text.size()) out.append(u' ');
        i = end;
    }
    return out;
}

QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (isBlank(c) || isLineBreak(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) out.append(u' ');
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

} // namespace corvel
