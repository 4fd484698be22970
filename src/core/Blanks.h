#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace corvel {

// White space that does not break a line: the tab and every space separator.
bool isBlank(QChar c);
// `text` without the blanks at either end; line breaks stay.
QStringView trimmedBlanks(QStringView text);

// A line break of any kind: LF, CR, vertical tab, form feed, NEL and the Unicode line and
// paragraph separators.
bool isLineBreak(QChar c);
// Each line break, with the blanks around it, as one space; the rest as it stands. What a
// one-line field holds while the user types: a pasted paragraph becomes one line, and blanks
// typed at the end stay for the next word.
QString withoutLineBreaks(const QString& text);
// A title as it is stored: one line, every run of blanks and line breaks one space, none at
// either end.
QString oneLine(const QString& text);

} // namespace corvel
