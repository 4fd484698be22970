#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvel {

// The form stored locally and sent to the backend: 36 characters, upper-case, no braces.
QString canonicalUuidText(const QUuid& id);
// Reads only the 8-4-4-4-12 form (either case); braces, blanks or other lengths are no UUID.
// Unlike QUuid::fromString this tells the nil UUID from unreadable text.
std::optional<QUuid> parseUuidText(QStringView text);
// The same for a row's optional id column: no text is no UUID either.
std::optional<QUuid> parseOptionalUuidText(const std::optional<QString>& text);

} // namespace corvel
