#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// Times in the local database are "yyyy-MM-dd HH:mm:ss.SSS" in UTC: whole milliseconds, and
// text order equals time order, so range tests compare the texts.
QString storedTimeText(const QDateTime& time);
// Reads only that exact form; anything else is none.
std::optional<QDateTime> parseStoredTime(QStringView text);

} // namespace corvel
