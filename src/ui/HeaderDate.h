#pragma once

#include <QDateTime>
#include <QString>

namespace corvel {

// A page header's date, "M월 d일 EEEE" in Korean time whatever the machine's zone:
// 20:00 UTC on 12 December 2026 reads "12월 13일 일요일".
QString headerDateText(const QDateTime& instant);

} // namespace corvel
