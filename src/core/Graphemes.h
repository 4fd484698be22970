#pragma once

#include <QString>
#include <QStringView>

namespace corvel {

// Text limits count user-perceived characters (extended grapheme clusters), not code units.
qsizetype graphemeCount(QStringView text);
// The first `limit` user-perceived characters of `text`; the whole text when it is shorter.
QString truncateGraphemes(const QString& text, qsizetype limit);

} // namespace corvel
