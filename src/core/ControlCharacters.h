#pragma once

#include <QString>

namespace corvel {

// `text` without the control characters other than tab and line breaks: text read from other
// programs is stored and sent without them (PostgreSQL refuses a NUL in text).
QString withoutControlCharacters(const QString& text);

} // namespace corvel
