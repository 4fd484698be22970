#pragma once

#include "backend/DateHelpers.h"

namespace corvel {

// The shared formatter of a page header's date, "M월 d일 EEEE" in Korean time whatever the
// machine's zone: 20:00 UTC on 12 December 2026 reads "12월 13일 일요일".
const DatePatternFormatter& headerDateFormatter();

} // namespace corvel
