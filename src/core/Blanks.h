#pragma once

#include <QChar>
#include <QStringView>

namespace corvel {

// White space that does not break a line: the tab and every space separator.
bool isBlank(QChar c);
// `text` without the blanks at either end; line breaks stay.
QStringView trimmedBlanks(QStringView text);

} // namespace corvel
