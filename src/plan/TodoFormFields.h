#pragma once

#include "todos/Todo.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace corvel {

// What the add and edit forms share: their pickers hand in calendar numbers of Korean time,
// never a Date of the machine's zone, and their menus stand for optional values by index.
namespace TodoFormFields {

// The instant moved to another Korean-time day, its time of day kept; unchanged for an
// impossible day.
QDateTime withKoreanDay(const QDateTime& instant, int year, int month, int day);
// The instant moved to another Korean-time hour and minute on its day; unchanged when out of range.
QDateTime withKoreanTime(const QDateTime& instant, int hour, int minute);

// Segments "없음", "긴급", "중요".
inline const QStringList urgencyLabels{QStringLiteral("없음"), QStringLiteral("긴급"), QStringLiteral("중요")};
int urgencyIndex(std::optional<TodoUrgency> urgency);
std::optional<TodoUrgency> urgencyAt(int index);

// Menu items "없음" then the names; -1 for a name the menu does not hold.
QStringList menuItems(const QStringList& names);
int menuIndex(const QStringList& names, const std::optional<QString>& name);

} // namespace TodoFormFields

} // namespace corvel
