#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// Lower-case browser names that titles end with.
const QSet<QString>& browserTitleSuffixes();
// " - ", " – ", " — "; the first is the canonical one.
const QStringList& titleSeparators();

// The non-empty, trimmed parts of a title split at any of `separators`.
QStringList splitTitle(const QString& title, const QStringList& separators);
// Without a trailing browser name (and the segment after one); none when nothing beyond the
// application's own name remains.
std::optional<QString> cleanWindowTitle(const QString& title, const QString& appName);
// The same over a " | "-joined list, keeping each cleaned title once.
std::optional<QString> cleanWindowTitles(const QString& titles, const QString& appName);

} // namespace corvel
