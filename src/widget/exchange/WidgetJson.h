#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <optional>

namespace corvel::widgetjson {

QByteArray compact(const QJsonObject& object);

// Dates travel as float seconds since 1970 UTC and read back to the nearest millisecond;
// anything not a finite number in QDateTime's range is unreadable.
std::optional<QDateTime> dateFromJson(const QJsonValue& v);
QJsonValue dateToJson(const QDateTime& at);

// Whole numbers over the full 64-bit range (the parser keeps integer literals exact); a
// fraction or any other kind is unreadable.
std::optional<qint64> integerFromJson(const QJsonValue& v);

// UUIDs: written upper-case canonical, read in either case through the strict form.
std::optional<QUuid> uuidFromJson(const QJsonValue& v);
QJsonValue uuidToJson(const QUuid& id);

} // namespace corvel::widgetjson
